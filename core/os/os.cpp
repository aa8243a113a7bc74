#include "core/os/os.h"

#include "core/io/logger.h"
#include "core/os/memory.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

OS *OS::singleton = nullptr;

OS *OS::get_singleton() {
	return singleton;
}

void OS::set_logger(CompositeLogger *p_logger) {
	if (logger) {
		memdelete(logger);
	}
	logger = p_logger;
}

void OS::print(const char *p_format, ...) {
	if (!stdout_enabled || !logger) {
		return;
	}
	va_list list;
	va_start(list, p_format);
	logger->log_formatted(p_format, list, false);
	va_end(list);
}

void OS::printerr(const char *p_format, ...) {
	if (!stderr_enabled || !logger) {
		return;
	}
	va_list list;
	va_start(list, p_format);
	logger->log_formatted(p_format, list, true);
	va_end(list);
}

void OS::print_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
					 const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!stderr_enabled || !logger) {
		return;
	}
	logger->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
}

void OS::add_logger(Logger *p_logger) {
	if (!logger) {
		Vector<Logger *> loggers;
		loggers.push_back(p_logger);
		logger = memnew(CompositeLogger(loggers));
		return;
	}
	logger->add_logger(p_logger);
}

String OS::get_locale() const {
	return "en";
}

Vector<uint8_t> OS::string_to_multibyte(const String &p_encoding, const String &p_string) const {
	(void)p_encoding;
	(void)p_string;
	return Vector<uint8_t>();
}

OS::OS() {
	singleton = this;
	Vector<Logger *> loggers;
	loggers.push_back(memnew(StdLogger));
	set_logger(memnew(CompositeLogger(loggers)));
}

OS::~OS() {
	set_logger(nullptr);
	singleton = nullptr;
}
