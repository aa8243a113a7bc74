#include "core/core_bind_os.h"

#include "core/core_bind_os_logger_bind.h"
#include "core/io/file_access.h"
#include "core/os/os.h"
#include "core/os/thread.h"

#include <cstdio>

namespace CoreBind {

void OS::delay_usec(int p_usec) const {
	ERR_FAIL_COND_MSG(p_usec < 0,
					  vformat("Can't sleep for %d microseconds. The delay provided must be greater than or equal to 0 "
							  "microseconds.",
							  p_usec));
	::OS::get_singleton()->delay_usec(uint32_t(p_usec));
}

void OS::delay_msec(int p_msec) const {
	ERR_FAIL_COND_MSG(p_msec < 0,
					  vformat("Can't sleep for %d milliseconds. The delay provided must be greater than or equal to 0 "
							  "milliseconds.",
							  p_msec));
	// Long delays exceed a 32-bit count of microseconds: sleep in whole seconds
	// first so that no delay wraps around to a short one.
	uint64_t remaining = uint64_t(p_msec) * 1000;
	constexpr uint64_t CHUNK_USEC = 1000000;
	while (remaining > CHUNK_USEC) {
		::OS::get_singleton()->delay_usec(uint32_t(CHUNK_USEC));
		remaining -= CHUNK_USEC;
	}
	::OS::get_singleton()->delay_usec(uint32_t(remaining));
}

void OS::set_low_processor_usage_mode(bool p_enabled) {
	::OS::get_singleton()->set_low_processor_usage_mode(p_enabled);
}

bool OS::is_in_low_processor_usage_mode() const {
	return ::OS::get_singleton()->is_in_low_processor_usage_mode();
}

void OS::set_low_processor_usage_mode_sleep_usec(int p_usec) {
	::OS::get_singleton()->set_low_processor_usage_mode_sleep_usec(p_usec);
}

int OS::get_low_processor_usage_mode_sleep_usec() const {
	return ::OS::get_singleton()->get_low_processor_usage_mode_sleep_usec();
}

void OS::set_delta_smoothing(bool p_enabled) {
	::OS::get_singleton()->set_delta_smoothing(p_enabled);
}

bool OS::is_delta_smoothing_enabled() const {
	return ::OS::get_singleton()->is_delta_smoothing_enabled();
}

void OS::set_use_file_access_save_and_swap(bool p_enabled) {
	::FileAccess::set_save_and_swap(p_enabled);
}

void OS::alert(const String &p_alert, const String &p_title) {
	::OS::get_singleton()->alert(p_alert, p_title);
}

void OS::crash(const String &p_message) {
	err_print_error_with_message("CoreBind::OS::crash", __FILE__, __LINE__, "FATAL: Method/function failed.",
								 p_message);
	fflush(stdout);
	GENERATE_TRAP();
}

Error OS::set_thread_name(const String &p_name) {
	return ::Thread::set_name(p_name);
}

uint64_t OS::get_thread_caller_id() const {
	return ::Thread::get_caller_id();
}

uint64_t OS::get_main_thread_id() const {
	return ::Thread::get_main_id();
}

void OS::set_restart_on_exit(bool p_restart, const Vector<String> &p_restart_arguments) {
	List<String> arguments;
	for (const String &argument : p_restart_arguments) {
		arguments.push_back(argument);
	}
	::OS::get_singleton()->set_restart_on_exit(p_restart, arguments);
}

bool OS::is_restart_on_exit_set() const {
	return ::OS::get_singleton()->is_restart_on_exit_set();
}

Vector<String> OS::get_restart_on_exit_arguments() const {
	Vector<String> result;
	for (const String &argument : ::OS::get_singleton()->get_restart_on_exit_arguments()) {
		result.push_back(argument);
	}
	return result;
}

void OS::add_logger(const Ref<Logger> &p_logger) {
	if (p_logger.is_null()) {
		ERR_PRINT("Required object \"rp_logger\" is null.");
		return;
	}
	if (logger_bind == nullptr) {
		logger_bind = memnew(LoggerBind);
		::OS::get_singleton()->add_logger(logger_bind);
	}
	if (!logger_bind->add(p_logger)) {
		ERR_REPORT_MSG_("Condition \"logger_bind->loggers.find(p_logger) != -1\" is true.",
						"Could not add logger, as it has already been added.");
	}
}

void OS::remove_logger(const Ref<Logger> &p_logger) {
	if (p_logger.is_null()) {
		ERR_PRINT("Required object \"rp_logger\" is null.");
		return;
	}
	if (!logger_bind || !logger_bind->remove(p_logger)) {
		ERR_REPORT_MSG_("Condition \"!logger_bind || logger_bind->loggers.find(p_logger) == -1\" is true.",
						"Could not remove logger, as it hasn't been added.");
	}
}

Vector<Ref<Logger>> OS::get_loggers() const {
	return logger_bind ? logger_bind->get_loggers() : Vector<Ref<Logger>>();
}

} // namespace CoreBind
