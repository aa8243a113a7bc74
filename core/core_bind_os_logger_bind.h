#pragma once

// The engine logger that carries output to the script loggers. The script-facing
// OS creates it with its first script logger and hands it to the engine OS, which
// owns it from then on. The list is copied under a lock before each delivery, so
// a logger added or removed while another thread logs is neither skipped into
// after release nor missed by later lines.

#include "core/core_bind_logger.h"
#include "core/core_bind_os.h"
#include "core/io/logger.h"

class CoreBind::OS::LoggerBind : public ::Logger {
	mutable ::Mutex mutex;
	Vector<Ref<CoreBind::Logger>> loggers;

public:
	// False when p_logger is there already.
	bool add(const Ref<CoreBind::Logger> &p_logger);
	// False when p_logger is not there.
	bool remove(const Ref<CoreBind::Logger> &p_logger);
	void clear();
	// A copy of the list, safe to walk while others change it.
	Vector<Ref<CoreBind::Logger>> get_loggers() const;

	void log_formatted(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale,
				   bool p_editor_notify, ErrorType p_type,
				   const Vector<Ref<ScriptBacktrace>> &p_script_backtraces) override;
};
