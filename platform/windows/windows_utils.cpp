#include "platform/windows/windows_utils.h"

#include <cstring>

namespace WindowsUtils {

String strip_long_prefix(const String &p_path) {
	String path = p_path.begins_with("\\\\?\\") ? p_path.substr(4) : p_path;
	return path.replace_char('\\', '/');
}

bool is_windows_absolute(const String &p_path) {
	return p_path.begins_with("/") || p_path.begins_with("\\") || p_path.find(":/") != -1 || p_path.find(":\\") != -1;
}

String get_current_directory() {
	DWORD size = GetCurrentDirectoryW(0, nullptr);
	Char16String buffer;
	buffer.resize(int64_t(size) + 1);
	DWORD length = GetCurrentDirectoryW(size + 1, wide_w(buffer.ptrw()));
	return length ? from_wide(reinterpret_cast<const WCHAR *>(buffer.get_data()), int(length)) : String();
}

String fix_path(const String &p_path) {
	String path = p_path;
	if (!is_windows_absolute(path)) {
		path = strip_long_prefix(get_current_directory()).path_join(path);
	}
	path = path.simplify_path().replace_char('/', '\\');
	if (path.length() >= 259 && !path.begins_with("\\\\")) {
		path = "\\\\?\\" + path;
	}
	return path;
}

String quote_argument(const String &p_argument) {
	// The characters that need quotes: white space and the quote itself, and the
	// shell's special characters, which some programs re-parse.
	static const char *special = " \t\n\v\"!&'()+,;=[]^`{}~";
	bool needs_quotes = p_argument.is_empty();
	for (int i = 0; i < p_argument.length() && !needs_quotes; i++) {
		for (const char *c = special; *c && !needs_quotes; c++) {
			needs_quotes = p_argument[i] == char32_t(*c);
		}
	}
	if (!needs_quotes) {
		return p_argument;
	}
	String quoted = "\"";
	int backslashes = 0;
	for (int i = 0; i < p_argument.length(); i++) {
		char32_t c = p_argument[i];
		if (c == '\\') {
			backslashes++;
			continue;
		}
		// Backslashes before a quote are doubled and the quote escaped; elsewhere they stand as they are.
		int count = c == '"' ? backslashes * 2 + 1 : backslashes;
		for (int k = 0; k < count; k++) {
			quoted += "\\";
		}
		quoted += String::chr(c);
		backslashes = 0;
	}
	for (int k = 0; k < backslashes * 2; k++) {
		quoted += "\\";
	}
	return quoted + "\"";
}

String read_registry_string(HKEY p_key, const char16_t *p_name, DWORD p_buffer_bytes) {
	Char16String buffer;
	buffer.resize(int64_t(p_buffer_bytes / sizeof(WCHAR)) + 1);
	memset(buffer.ptrw(), 0, size_t(buffer.size()) * sizeof(char16_t));
	DWORD size = p_buffer_bytes;
	Char16String name(p_name);
	if (RegQueryValueExW(p_key, wide(name), nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer.ptrw()), &size) !=
		ERROR_SUCCESS) {
		return String();
	}
	// The stored text need not end in a terminator: stop at the first one or at the size read.
	const WCHAR *text = reinterpret_cast<const WCHAR *>(buffer.get_data());
	int length = 0;
	while (length < int(size / sizeof(WCHAR)) && text[length] != 0) {
		length++;
	}
	return from_wide(text, length).strip_edges();
}

String get_system_error_text(DWORD p_code) {
	WCHAR *text = nullptr;
	DWORD length = FormatMessageW(
			FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
			p_code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0, nullptr);
	String message = length ? from_wide(text, int(length)) : String();
	if (text) {
		LocalFree(text);
	}
	return "Error " + itos(p_code) + ": " + message.replace("\r", "").replace("\n", "");
}

} // namespace WindowsUtils
