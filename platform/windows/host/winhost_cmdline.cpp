// The process command line: built once from the host's own argument list
// (/proc/self/cmdline), quoted so that CommandLineToArgvW gives back exactly
// the original arguments, and the splitter itself.

#include "winhost.h"

#include <shellapi.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace winhost_cmdline_local {

std::u16string widen(const std::string &p_utf8) {
	std::u16string wide;
	const int count = MultiByteToWideChar(CP_UTF8, 0, p_utf8.data(), int(p_utf8.size()), nullptr, 0);
	wide.resize(size_t(count));
	MultiByteToWideChar(CP_UTF8, 0, p_utf8.data(), int(p_utf8.size()), reinterpret_cast<LPWSTR>(wide.data()), count);
	return wide;
}

// One argument in the quoting the splitter reverses: backslashes before a
// quote (or the closing quote) doubled, quotes escaped.
std::u16string quote(const std::u16string &p_argument) {
	if (!p_argument.empty() && p_argument.find_first_of(u" \t\"") == std::u16string::npos) {
		return p_argument;
	}
	std::u16string quoted = u"\"";
	size_t backslashes = 0;
	for (char16_t c : p_argument) {
		if (c == u'\\') {
			backslashes++;
			continue;
		}
		quoted.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
		backslashes = 0;
		quoted += c;
	}
	quoted.append(backslashes * 2, u'\\');
	return quoted + u"\"";
}

std::u16string build_command_line() {
	std::ifstream file("/proc/self/cmdline", std::ios::binary);
	const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	std::u16string line;
	size_t start = 0;
	while (start < raw.size()) {
		const size_t end = raw.find('\0', start);
		const size_t stop = end == std::string::npos ? raw.size() : end;
		if (!line.empty()) {
			line += u' ';
		}
		line += quote(widen(raw.substr(start, stop - start)));
		start = stop + 1;
	}
	return line;
}

// Splits by the start-up code's rules: 2n backslashes and a quote give n
// backslashes and toggle quoting; 2n+1 give n and a literal quote; a doubled
// quote inside quotes is a literal quote.
std::vector<std::u16string> split(const char16_t *p_line) {
	std::vector<std::u16string> args;
	const char16_t *c = p_line;
	while (*c) {
		while (*c == u' ' || *c == u'\t') {
			c++;
		}
		if (!*c) {
			break;
		}
		std::u16string arg;
		bool quoted = false;
		while (*c && (quoted || (*c != u' ' && *c != u'\t'))) {
			size_t backslashes = 0;
			while (*c == u'\\') {
				backslashes++;
				c++;
			}
			if (*c == u'"') {
				arg.append(backslashes / 2, u'\\');
				if (backslashes % 2) {
					arg += u'"';
				} else if (quoted && c[1] == u'"') {
					arg += u'"';
					c++;
				} else {
					quoted = !quoted;
				}
				c++;
			} else {
				arg.append(backslashes, u'\\');
				if (*c && (quoted || (*c != u' ' && *c != u'\t'))) {
					arg += *c++;
				}
			}
		}
		args.push_back(arg);
	}
	return args;
}

} // namespace winhost_cmdline_local

LPWSTR GetCommandLineW() {
	static std::u16string line = winhost_cmdline_local::build_command_line();
	return reinterpret_cast<LPWSTR>(line.data());
}

void DisableProcessWindowsGhosting() {}

LPWSTR *CommandLineToArgvW(LPCWSTR lpCmdLine, int *pNumArgs) {
	if (!lpCmdLine || !pNumArgs) {
		return nullptr;
	}
	const std::vector<std::u16string> args =
			winhost_cmdline_local::split(reinterpret_cast<const char16_t *>(lpCmdLine));
	// One block as LocalFree expects: the pointer table, then the texts.
	const size_t table_chars = (args.size() + 1) * sizeof(LPWSTR) / sizeof(WCHAR);
	size_t total = table_chars;
	for (const std::u16string &arg : args) {
		total += arg.size() + 1;
	}
	WCHAR *block = new WCHAR[total];
	LPWSTR *table = reinterpret_cast<LPWSTR *>(block);
	WCHAR *text = block + table_chars;
	for (size_t i = 0; i < args.size(); i++) {
		table[i] = text;
		text = std::copy(args[i].begin(), args[i].end(), text);
		*text++ = 0;
	}
	table[args.size()] = nullptr;
	*pNumArgs = int(args.size());
	return table;
}
