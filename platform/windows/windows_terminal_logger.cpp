#include "platform/windows/windows_terminal_logger.h"

#include "core/object/script_backtrace.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

#include "platform/windows/windows_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace windows_terminal_logger_local {

constexpr int FIXED_BUFFER = 1024;
constexpr WORD GREY = 0x08;

struct ErrorStyle {
	const char *name;
	WORD bright;
	const char *indent;
};

ErrorStyle style_of(ErrorType p_type) {
	switch (p_type) {
		case ERROR_TYPE_ERROR:
			return {"ERROR", 0x0C, "   "};
		case ERROR_TYPE_WARNING:
			return {"WARNING", 0x0E, "     "};
		case ERROR_TYPE_SCRIPT:
			return {"SCRIPT ERROR", 0x0D, "          "};
		case ERROR_TYPE_SHADER:
			return {"SHADER ERROR", 0x0B, "          "};
		default:
			return {"UNKNOWN ERROR", 0x0C, "           "};
	}
}

} // namespace windows_terminal_logger_local

void WindowsTerminalLogger::log_formatted(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err)) {
		return;
	}
	char fixed[windows_terminal_logger_local::FIXED_BUFFER];
	char *text = fixed;
	va_list copy;
	va_copy(copy, p_list);
	int length = vsnprintf(fixed, windows_terminal_logger_local::FIXED_BUFFER, p_format, p_list);
	if (length >= windows_terminal_logger_local::FIXED_BUFFER) {
		text = static_cast<char *>(malloc(size_t(length) + 1));
		vsnprintf(text, size_t(length) + 1, p_format, copy);
	}
	va_end(copy);
	if (length > 0) {
		String decoded;
		decoded.append_utf8(text, length);
		CharString utf8 = decoded.replace("\r\n", "\n").replace("\n", "\r\n").utf8();
		if (utf8.length() > 0) {
			DWORD written = 0;
			WriteFile(GetStdHandle(p_err ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), utf8.get_data(), DWORD(utf8.length()),
					  &written, nullptr);
		}
	}
	if (text != fixed) {
		free(text);
	}
}

void WindowsTerminalLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
									  const char *p_rationale, bool p_editor_notify, ErrorType p_type,
									  const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) {
	if (!should_log(true)) {
		return;
	}
	HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
	bool coloured = OS::get_singleton() && OS::get_singleton()->get_stdout_type() == OS::STD_HANDLE_CONSOLE &&
					console != nullptr && console != INVALID_HANDLE_VALUE;
	if (!coloured) {
		StdLogger::log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type,
							 p_script_backtraces);
		return;
	}
	windows_terminal_logger_local::ErrorStyle style = windows_terminal_logger_local::style_of(p_type);
	CONSOLE_SCREEN_BUFFER_INFO info = {};
	GetConsoleScreenBufferInfo(console, &info);
	WORD kept = info.wAttributes;
	WORD background = kept & 0xF0;
	bool has_rationale = p_rationale && p_rationale[0];

	SetConsoleTextAttribute(console, style.bright | background);
	log_formatted_error("%s:", style.name);
	SetConsoleTextAttribute(console, WORD(style.bright & ~FOREGROUND_INTENSITY) | background);
	log_formatted_error(" %s\n", has_rationale ? p_rationale : p_code);
	SetConsoleTextAttribute(console, windows_terminal_logger_local::GREY);
	if (has_rationale) {
		log_formatted_error("%sat: (%s:%i)\n", style.indent, p_file, p_line);
	} else {
		log_formatted_error("%sat: %s (%s:%i)\n", style.indent, p_function, p_file, p_line);
	}
	for (const Ref<ScriptBacktrace> &backtrace : p_script_backtraces) {
		if (backtrace.is_valid() && !backtrace->is_empty()) {
			log_formatted_error("%s\n", backtrace->format(int(strlen(style.indent)), 4).utf8().get_data());
		}
	}
	SetConsoleTextAttribute(console, kept);
}
