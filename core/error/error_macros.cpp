#include "core/error/error_macros.h"

#include "core/error/handler_list.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/string/ustring.h"

#include <cstdio>

bool printing_ready = false;

namespace {

HandlerList<ErrorHandlerRecord> error_handlers;

// Set while this thread is inside the error printer, so a report raised by a logger
// or a handler goes straight to standard error instead of recursing.
thread_local bool reporting_error = false;

const char *shown_text(const char *p_error, const char *p_message) {
	if (p_message && p_message[0]) {
		return p_message;
	}
	return p_error ? p_error : "";
}

void write_report_to_stderr(const char *p_function, const char *p_file, int p_line, const char *p_error,
							const char *p_message, ErrorType p_type) {
	fprintf(stderr, "%s: %s\n", error_type_label(p_type), shown_text(p_error, p_message));
	if (p_function && p_file) {
		fprintf(stderr, "   at: %s (%s:%i)\n", p_function, p_file, p_line);
	}
}

void call_error_handlers(const char *p_function, const char *p_file, int p_line, const char *p_error,
						 const char *p_message, bool p_editor_notify, ErrorType p_type) {
	error_handlers.call_each([&](const ErrorHandlerRecord &p_handler) {
		p_handler.errfunc(p_handler.userdata, p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
	});
}

} // namespace

const char *error_type_label(ErrorType p_type) {
	switch (p_type) {
		case ERROR_TYPE_ERROR:
			return "ERROR";
		case ERROR_TYPE_WARNING:
			return "WARNING";
		case ERROR_TYPE_SCRIPT:
			return "SCRIPT ERROR";
		case ERROR_TYPE_SHADER:
			return "SHADER ERROR";
	}
	return "UNKNOWN ERROR";
}

void add_error_handler(ErrorHandlerRecord *p_handler) {
	error_handlers.add(p_handler);
}

// A record that is not in the list is ignored silently.
void remove_error_handler(const ErrorHandlerRecord *p_handler) {
	error_handlers.remove(p_handler);
}

void err_print_error_with_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
								  const char *p_message, bool p_editor_notify, ErrorType p_type) {
	if (!printing_ready) {
		write_report_to_stderr(p_function, p_file, p_line, p_error, p_message, p_type);
		return;
	}
	if (reporting_error) {
		fprintf(stderr, "While attempting to print an error, another error was printed:\n");
		write_report_to_stderr(p_function, p_file, p_line, p_error, p_message, p_type);
		return;
	}
	reporting_error = true;
	OS *os = OS::get_singleton();
	if (os && os->has_logger()) {
		const Vector<Ref<ScriptBacktrace>> backtraces = ScriptServer::capture_script_backtraces(false);
		os->print_error(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type, backtraces);
	} else {
		write_report_to_stderr(p_function, p_file, p_line, p_error, p_message, p_type);
	}
	call_error_handlers(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
	reporting_error = false;
}

void err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error, bool p_editor_notify,
					 ErrorType p_type) {
	err_print_error_with_message(p_function, p_file, p_line, p_error, "", p_editor_notify, p_type);
}

void err_print_error_string(const char *p_function, const char *p_file, int p_line, const String &p_error,
							bool p_editor_notify, ErrorType p_type) {
	err_print_error_with_message(p_function, p_file, p_line, p_error.utf8().get_data(), "", p_editor_notify, p_type);
}

void err_print_error_with_string_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
										 const String &p_message, bool p_editor_notify, ErrorType p_type) {
	err_print_error_with_message(p_function, p_file, p_line, p_error, p_message.utf8().get_data(), p_editor_notify,
								 p_type);
}

void err_print_error_strings(const char *p_function, const char *p_file, int p_line, const String &p_error,
							 const String &p_message, bool p_editor_notify, ErrorType p_type) {
	err_print_error_with_message(p_function, p_file, p_line, p_error.utf8().get_data(), p_message.utf8().get_data(),
								 p_editor_notify, p_type);
}

void err_print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
						   const char *p_index_str, const char *p_size_str, const char *p_message, bool p_editor_notify,
						   bool p_fatal) {
	(void)p_editor_notify;
	String error = String(p_fatal ? "FATAL: " : "") + "Index " + String::from_utf8(p_index_str) + " = " +
				   itos(p_index) + " is out of bounds (" + String::from_utf8(p_size_str) + " = " + itos(p_size) + ").";
	err_print_error_with_message(p_function, p_file, p_line, error.utf8().get_data(), p_message, false,
								 ERROR_TYPE_ERROR);
}

void err_print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
						   const char *p_index_str, const char *p_size_str, const String &p_message,
						   bool p_editor_notify, bool p_fatal) {
	err_print_index_error(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str,
						  p_message.utf8().get_data(), p_editor_notify, p_fatal);
}

void err_print_index_error_with_string_message(const char *p_function, const char *p_file, int p_line, int64_t p_index,
											   int64_t p_size, const char *p_index_str, const char *p_size_str,
											   const String &p_message, bool p_editor_notify) {
	err_print_index_error(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str, p_message,
						  p_editor_notify, false);
}

void err_flush_stdout() {
	fflush(stdout);
}
