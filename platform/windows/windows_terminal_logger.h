#pragma once

// The logger of the Windows OS layer: writes straight to the process's standard
// output and error handles as UTF-8 with every line ending in CR LF, and on a
// console prints errors and warnings in colour (the type in a bright colour,
// the message in the matching dark one, the place in grey).
//
// It holds no state and takes no lock; each formatted piece is one write, so
// lines of different threads may interleave but a line is never torn.

#include "core/io/logger.h"

class WindowsTerminalLogger : public StdLogger {
public:
	void log_formatted(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale,
				   bool p_editor_notify, ErrorType p_type,
				   const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) override;
};
