#pragma once

#include "core/io/logger.h"
#include "tests/support/test_os.h"

#include <mutex>
#include <string>
#include <vector>

// A logger that keeps what it is given instead of writing it anywhere.
class CaptureLogger : public Logger {
public:
	struct Line {
		std::string text;
		bool error = false;
	};
	struct Report {
		std::string function;
		std::string file;
		int line = 0;
		std::string code;
		std::string rationale;
		ErrorType type = ERROR_TYPE_ERROR;
	};

	void log_formatted(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
	// Records the report, then formats it as every logger does by default.
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale,
				   bool p_editor_notify, ErrorType p_type,
				   const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) override;

	std::vector<Line> get_lines() const;
	std::vector<Report> get_reports() const;
	// The texts of the lines of one side, in order.
	std::vector<std::string> get_texts(bool p_error) const;

private:
	mutable std::mutex mutex;
	std::vector<Line> lines;
	std::vector<Report> reports;
};

// An OS singleton whose only logger is a CaptureLogger, so tests see exactly what
// the printers hand to the logger chain and nothing reaches the terminal.
class CaptureOS : public TestOS {
public:
	CaptureLogger *const logger;

	CaptureOS();
};
