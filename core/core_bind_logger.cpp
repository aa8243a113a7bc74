#include "core/core_bind_logger.h"

#include "core/core_bind_os_logger_bind.h"
#include "core/extension/zvextension_virtual.h"
#include "core/object/method_bind_templates.h"
#include "core/object/script_backtrace.h"

#include <cstdio>

namespace core_bind_logger_local {

// Texts of up to this many bytes are formatted without allocating.
constexpr int STACK_BUFFER_SIZE = 1024;

MethodInfo log_message_info() {
	return MethodInfo("_log_message", PropertyInfo(Variant::STRING, "message"), PropertyInfo(Variant::BOOL, "error"));
}

MethodInfo log_error_info() {
	return MethodInfo("_log_error", PropertyInfo(Variant::STRING, "function"), PropertyInfo(Variant::STRING, "file"),
					  PropertyInfo(Variant::INT, "line"), PropertyInfo(Variant::STRING, "code"),
					  PropertyInfo(Variant::STRING, "rationale"), PropertyInfo(Variant::BOOL, "editor_notify"),
					  PropertyInfo(Variant::INT, "error_type"),
					  PropertyInfo(Variant::ARRAY, "script_backtraces", PROPERTY_HINT_ARRAY_TYPE, "ScriptBacktrace"));
}

} // namespace core_bind_logger_local

namespace CoreBind {

void Logger::_bind_methods() {
	ClassDB::add_virtual_method(get_class_static(), core_bind_logger_local::log_message_info());
	ClassDB::add_virtual_method(get_class_static(), core_bind_logger_local::log_error_info());
	BIND_ENUM_CONSTANT(ERROR_TYPE_ERROR);
	BIND_ENUM_CONSTANT(ERROR_TYPE_WARNING);
	BIND_ENUM_CONSTANT(ERROR_TYPE_SCRIPT);
	BIND_ENUM_CONSTANT(ERROR_TYPE_SHADER);
}

void Logger::deliver_message(const String &p_message, bool p_error) {
	static const StringName name("_log_message");
	static const uint32_t hash = core_bind_logger_local::log_message_info().get_signature_hash();
	const void *args[] = {&p_message, &p_error};
	zvextension_call_virtual(this, name, hash, log_message_cache, args, nullptr);
}

void Logger::deliver_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
						   const char *p_rationale, bool p_editor_notify, ErrorType p_type,
						   const TypedArray<ScriptBacktrace> &p_script_backtraces) {
	static const StringName name("_log_error");
	static const uint32_t hash = core_bind_logger_local::log_error_info().get_signature_hash();
	const String function = String::from_utf8(p_function);
	const String file = String::from_utf8(p_file);
	const String code = String::from_utf8(p_code);
	const String rationale = String::from_utf8(p_rationale);
	const int64_t line = p_line;
	const int64_t type = p_type;
	const void *args[] = {&function, &file, &line, &code, &rationale, &p_editor_notify, &type, &p_script_backtraces};
	zvextension_call_virtual(this, name, hash, log_error_cache, args, nullptr);
}

bool OS::LoggerBind::add(const Ref<CoreBind::Logger> &p_logger) {
	MutexLock lock(mutex);
	if (loggers.find(p_logger) != -1) {
		return false;
	}
	loggers.push_back(p_logger);
	return true;
}

bool OS::LoggerBind::remove(const Ref<CoreBind::Logger> &p_logger) {
	MutexLock lock(mutex);
	const int64_t index = loggers.find(p_logger);
	if (index == -1) {
		return false;
	}
	loggers.remove_at(index);
	return true;
}

void OS::LoggerBind::clear() {
	MutexLock lock(mutex);
	loggers.clear();
}

Vector<Ref<CoreBind::Logger>> OS::LoggerBind::get_loggers() const {
	MutexLock lock(mutex);
	return loggers;
}

void OS::LoggerBind::log_formatted(const char *p_format, va_list p_list, bool p_err) {
	using core_bind_logger_local::STACK_BUFFER_SIZE;
	if (!should_log(p_err)) {
		return;
	}
	char buffer[STACK_BUFFER_SIZE] = {};
	va_list list_copy;
	va_copy(list_copy, p_list);
	int length = vsnprintf(buffer, STACK_BUFFER_SIZE, p_format, list_copy);
	va_end(list_copy);
	char *text = buffer;
	if (length < 0) {
		length = -1;
	} else if (length >= STACK_BUFFER_SIZE) {
		text = static_cast<char *>(Memory::alloc_static(size_t(length) + 1));
		ERR_FAIL_NULL(text);
		va_copy(list_copy, p_list);
		vsnprintf(text, size_t(length) + 1, p_format, list_copy);
		va_end(list_copy);
	}
	const String message = String::from_utf8(text, length);
	for (const Ref<CoreBind::Logger> &logger : get_loggers()) {
		logger->deliver_message(message, p_err);
	}
	if (text != buffer) {
		Memory::free_static(text);
	}
}

void OS::LoggerBind::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
							   const char *p_rationale, bool p_editor_notify, ErrorType p_type,
							   const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) {
	if (!should_log(true)) {
		return;
	}
	TypedArray<ScriptBacktrace> backtraces;
	backtraces.resize(p_script_backtraces.size());
	for (int64_t i = 0; i < p_script_backtraces.size(); i++) {
		backtraces[i] = Variant(static_cast<const Object *>(p_script_backtraces[i].ptr()));
	}
	const CoreBind::Logger::ErrorType type = CoreBind::Logger::ErrorType(int(p_type));
	for (const Ref<CoreBind::Logger> &logger : get_loggers()) {
		logger->deliver_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, type, backtraces);
	}
}

} // namespace CoreBind
