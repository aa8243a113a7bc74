#include "tests/support/error_capture.h"

#include "core/os/memory.h"
#include "core/string/ustring.h"
#include "tests/support/test_os.h"

void ErrorCapture::on_error(void *p_self, const char *p_function, const char *p_file, int p_line, const char *p_error,
							const char *p_message, bool p_editor_notify, ErrorType p_type) {
	ErrorCapture *self = static_cast<ErrorCapture *>(p_self);
	std::lock_guard lock(self->mutex);
	self->errors.push_back({p_function ? p_function : "", p_file ? p_file : "", p_line, p_error ? p_error : "",
							p_message ? p_message : "", p_editor_notify, p_type});
}

void ErrorCapture::on_print(void *p_self, const String &p_string, bool p_error, bool p_rich) {
	ErrorCapture *self = static_cast<ErrorCapture *>(p_self);
	std::lock_guard lock(self->mutex);
	self->prints.push_back({p_string.utf8().get_data(), p_error, p_rich});
}

std::vector<CapturedError> ErrorCapture::get_errors() const {
	std::lock_guard lock(mutex);
	return errors;
}

std::vector<CapturedPrint> ErrorCapture::get_prints() const {
	std::lock_guard lock(mutex);
	return prints;
}

std::vector<std::string> ErrorCapture::get_shown_errors() const {
	std::vector<std::string> texts;
	for (const CapturedError &error : get_errors()) {
		texts.push_back(error.shown());
	}
	return texts;
}

std::vector<std::string> ErrorCapture::get_printed_texts() const {
	std::vector<std::string> texts;
	for (const CapturedPrint &print : get_prints()) {
		texts.push_back(print.text);
	}
	return texts;
}

std::vector<std::string> ErrorCapture::get_printed_errors() const {
	std::vector<std::string> texts;
	for (const CapturedPrint &print : get_prints()) {
		if (print.error) {
			texts.push_back(print.text);
		}
	}
	return texts;
}

void ErrorCapture::clear() {
	std::lock_guard lock(mutex);
	errors.clear();
	prints.clear();
}

ErrorCapture::ErrorCapture(bool p_quiet) {
	if (p_quiet && OS::get_singleton() == nullptr) {
		quiet_os = memnew(TestOS);
		quiet_os->set_stdout_enabled(false);
		quiet_os->set_stderr_enabled(false);
	}
	error_handler.errfunc = on_error;
	error_handler.userdata = this;
	print_handler.printfunc = on_print;
	print_handler.userdata = this;
	add_error_handler(&error_handler);
	add_print_handler(&print_handler);
}

ErrorCapture::~ErrorCapture() {
	remove_print_handler(&print_handler);
	remove_error_handler(&error_handler);
	if (quiet_os) {
		memdelete(quiet_os);
	}
}
