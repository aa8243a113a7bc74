#pragma once

// Log sinks. The OS singleton owns exactly one `CompositeLogger`, which fans out to
// the loggers added to it; the line printers reach it through the OS print
// operations and the error printers through its error operation.
//
// Whether a logger writes at all is decided per call by `print_to_stdout` (output
// lines) and `print_error_messages` (error lines). Loggers take no lock: they are
// called from any thread that prints, so concurrent lines may interleave.

#include "core/error/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdarg>

class FileAccess;
class ScriptBacktrace;
template <typename T>
class Ref;

class Logger {
	static bool flush_on_print;

protected:
	// True when lines of this side (error or output) may be written now.
	static bool should_log(bool p_err);

public:
	// Whether output lines are pushed out of the buffers after each line (on
	// at start; start-up sets it from the project). A plain process-wide flag.
	static void set_flush_on_print(bool p_flush) { flush_on_print = p_flush; }
	static bool is_flush_on_print() { return flush_on_print; }

	virtual void log_formatted(const char *p_format, va_list p_list, bool p_err)
			__attribute__((format(printf, 2, 0))) = 0;
	// Writes the type label with the shown text (the message, or the error text when
	// the message is null or empty), the "   at:" line, then each script backtrace
	// that has frames.
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
						   const char *p_rationale, bool p_editor_notify, ErrorType p_type,
						   const Vector<Ref<ScriptBacktrace>> &p_script_backtraces);

	// Writes an error line when error messages are enabled.
	void log_formatted_error(const char *p_format, ...) __attribute__((format(printf, 2, 3)));

	virtual ~Logger() = default;
};

// The process's standard output and error streams.
class StdLogger : public Logger {
public:
	void log_formatted(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
};

// Forwards every line and report to its loggers in the order they were added. It
// owns them and destroys them with itself.
class CompositeLogger : public Logger {
	Vector<Logger *> loggers;

public:
	void log_formatted(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale,
				   bool p_editor_notify, ErrorType p_type,
				   const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) override;

	// Takes ownership of p_logger.
	void add_logger(Logger *p_logger);
	// Deletes p_logger when it is one of this composite's.
	void remove_logger(Logger *p_logger);

	explicit CompositeLogger(const Vector<Logger *> &p_loggers);
	~CompositeLogger() override;
};

// A log file with a rotating set of dated backups beside it. When the logger is
// made, an existing log is copied to a backup named after the log with the local
// date and time inserted before the extension (zorva2026-01-02T14.03.07.log), the
// oldest backups beyond the kept count are removed, and the log starts afresh.
// Terminal colour sequences are stripped from the lines written to the file.
class RotatedFileLogger : public Logger {
	String log_path;
	// Files kept, the current log included; at least 1.
	int max_log_files = 1;
	// One counted reference to the open log, or null.
	FileAccess *file = nullptr;

	void release_file();
	void rotate_file();
	void clear_old_backups();
	// Whether a file name is one of this log's backups: the base name, a date-time
	// stamp and the log's extension, exactly.
	bool is_backup_name(const String &p_file_name) const;

public:
	void log_formatted(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));

	// The text without its ANSI escape sequences (ESC, '[', digits and ';', a letter).
	static String strip_ansi_sequences(const String &p_text);

	// p_max_log_files below 1 keeps no backup.
	RotatedFileLogger(const String &p_log_path, int p_max_log_files);
	~RotatedFileLogger() override;
};
