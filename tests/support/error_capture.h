#pragma once

#include "core/error/error_macros.h"
#include "core/string/print_string.h"

#include <mutex>
#include <string>
#include <vector>

// One report received by the error handler.
struct CapturedError {
	std::string function;
	std::string file;
	int line = 0;
	std::string error;
	std::string message;
	bool editor_notify = false;
	ErrorType type = ERROR_TYPE_ERROR;

	// What the report shows: the message when there is one, else the error text.
	const std::string &shown() const { return message.empty() ? error : message; }
};

// One line received by the print handler.
struct CapturedPrint {
	std::string text;
	bool error = false;
	bool rich = false;
};

// Sets `printing_ready` for a scope and restores the previous value afterwards.
class PrintingReadyScope {
	const bool previous;

public:
	explicit PrintingReadyScope(bool p_ready) : previous(printing_ready) { printing_ready = p_ready; }
	~PrintingReadyScope() { printing_ready = previous; }
	PrintingReadyScope(const PrintingReadyScope &) = delete;
	PrintingReadyScope &operator=(const PrintingReadyScope &) = delete;
};

class OS;

// Records every error report and printed line while it lives, so tests can assert
// the exact words. It registers an error handler and a print handler and sets
// `printing_ready` (handlers are only called while it is set); the destructor
// removes both and restores the flag. Safe to feed from several threads.
//
// What it records is not also written to the terminal: while no OS singleton
// exists it installs one whose output streams are switched off (unless made with
// p_quiet false, for tests of the path without an OS). An OS a test makes itself
// takes over the singleton and decides what reaches the terminal.
class ErrorCapture {
	ErrorHandlerRecord error_handler;
	PrintHandlerRecord print_handler;
	PrintingReadyScope ready{true};
	OS *quiet_os = nullptr;

	mutable std::mutex mutex;
	std::vector<CapturedError> errors;
	std::vector<CapturedPrint> prints;

	static void on_error(void *p_self, const char *p_function, const char *p_file, int p_line, const char *p_error,
						 const char *p_message, bool p_editor_notify, ErrorType p_type);
	static void on_print(void *p_self, const String &p_string, bool p_error, bool p_rich);

public:
	std::vector<CapturedError> get_errors() const;
	std::vector<CapturedPrint> get_prints() const;
	// The shown text of every report, in order.
	std::vector<std::string> get_shown_errors() const;
	// The text of every printed line, in order.
	std::vector<std::string> get_printed_texts() const;
	// The text of every line printed as an error, in order.
	std::vector<std::string> get_printed_errors() const;
	void clear();

	explicit ErrorCapture(bool p_quiet = true);
	~ErrorCapture();
	ErrorCapture(const ErrorCapture &) = delete;
	ErrorCapture &operator=(const ErrorCapture &) = delete;
};
