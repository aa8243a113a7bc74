#pragma once

// The script-facing logger: scripts and extensions extend `Logger`, override
// `_log_message` and `_log_error`, and register an instance with the OS
// singleton's add_logger. The engine then hands every printed line and error
// report to the overrides, on the thread that produced it. Neither method takes
// a lock; several threads may be inside one logger at once.

#include "core/object/ref_counted.h"

template <typename T>
class TypedArray;
class ScriptBacktrace;

namespace CoreBind {

class Logger : public RefCounted {
	ZVCLASS(Logger, RefCounted);

	// Extension override caches, filled on first use: null, the library's
	// function, or the "not provided" marker.
	void *log_message_cache = nullptr;
	void *log_error_cache = nullptr;

protected:
	static void _bind_methods();

public:
	// The engine error printer's report types, passed through unchanged.
	enum ErrorType {
		ERROR_TYPE_ERROR,
		ERROR_TYPE_WARNING,
		ERROR_TYPE_SCRIPT,
		ERROR_TYPE_SHADER,
	};

	// Calls `_log_error`; the byte strings are UTF-8.
	virtual void deliver_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
							   const char *p_rationale, bool p_editor_notify, ErrorType p_type,
							   const TypedArray<ScriptBacktrace> &p_script_backtraces);
	// Calls `_log_message`; p_error is true for a line printed to the error stream.
	virtual void deliver_message(const String &p_message, bool p_error);
};

} // namespace CoreBind

VARIANT_ENUM_CAST(CoreBind::Logger::ErrorType)
