#include "core/io/logger.h"

#include "core/object/script_backtrace.h"
#include "core/os/memory.h"
#include "core/string/print_string.h"

#include <cstdio>

bool Logger::flush_on_print = true;

bool Logger::should_log(bool p_err) {
	return p_err ? print_error_messages : print_to_stdout;
}

void Logger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
					   const char *p_rationale, bool p_editor_notify, ErrorType p_type,
					   const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) {
	(void)p_editor_notify;
	if (!print_error_messages) {
		return;
	}
	const char *shown = (p_rationale && p_rationale[0]) ? p_rationale : p_code;
	log_formatted_error("%s: %s\n", error_type_label(p_type), shown ? shown : "");
	log_formatted_error("   at: %s (%s:%i)\n", p_function ? p_function : "", p_file ? p_file : "", p_line);
	for (const Ref<ScriptBacktrace> &backtrace : p_script_backtraces) {
		if (backtrace.is_valid() && !backtrace->is_empty()) {
			log_formatted_error("%s\n", backtrace->format(3, 4).utf8().get_data());
		}
	}
}

void Logger::log_formatted_error(const char *p_format, ...) {
	if (!print_error_messages) {
		return;
	}
	va_list list;
	va_start(list, p_format);
	log_formatted(p_format, list, true);
	va_end(list);
}

void StdLogger::log_formatted(const char *p_format, va_list p_list, bool p_err) {
	if (p_err) {
		if (print_error_messages) {
			vfprintf(stderr, p_format, p_list);
		}
		return;
	}
	if (print_to_stdout) {
		vfprintf(stdout, p_format, p_list);
		if (is_flush_on_print()) {
			fflush(stdout);
		}
	}
}

void CompositeLogger::log_formatted(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err)) {
		return;
	}
	for (Logger *logger : loggers) {
		va_list list_copy;
		va_copy(list_copy, p_list);
		logger->log_formatted(p_format, list_copy, p_err);
		va_end(list_copy);
	}
}

void CompositeLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
								const char *p_rationale, bool p_editor_notify, ErrorType p_type,
								const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) {
	if (!print_error_messages) {
		return;
	}
	for (Logger *logger : loggers) {
		logger->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type,
						  p_script_backtraces);
	}
}

void CompositeLogger::remove_logger(Logger *p_logger) {
	const int64_t index = loggers.find(p_logger);
	if (index != -1) {
		loggers.remove_at(index);
		memdelete(p_logger);
	}
}

void CompositeLogger::add_logger(Logger *p_logger) {
	loggers.push_back(p_logger);
}

CompositeLogger::CompositeLogger(const Vector<Logger *> &p_loggers) : loggers(p_loggers) {}

CompositeLogger::~CompositeLogger() {
	for (Logger *logger : loggers) {
		memdelete(logger);
	}
}
