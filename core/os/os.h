#pragma once

// The platform layer's singleton: for now the logging side of it (the logger chain
// and the output flags) and the few queries the core needs. Platforms derive from
// it. The flags are written during start-up on the main thread and read from any
// thread afterwards without locking.

#include "core/error/error_macros.h"

#include <cstdint>

class CompositeLogger;
class Logger;
class String;
template <typename T>
class Vector;

class OS {
	static OS *singleton;

	bool verbose_stdout = false;
	bool stdout_enabled = true;
	bool stderr_enabled = true;
	CompositeLogger *logger = nullptr;

protected:
	// Destroys the current composite and keeps p_logger (owned from now on).
	void set_logger(CompositeLogger *p_logger);

public:
	// Null before the OS object is constructed and after it is destroyed.
	static OS *get_singleton();

	// Output line through the logger when standard output is enabled; adds no line end.
	void print(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	// Error-side line through the logger when standard error is enabled.
	void printerr(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	// An error report for the logger, when standard error is enabled.
	void print_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
					 const char *p_rationale, bool p_editor_notify, ErrorType p_type);
	// Takes ownership of p_logger and appends it to the logger chain.
	void add_logger(Logger *p_logger);

	bool is_stdout_verbose() const { return verbose_stdout; }
	void set_stdout_verbose(bool p_enabled) { verbose_stdout = p_enabled; }
	bool is_stdout_enabled() const { return stdout_enabled; }
	void set_stdout_enabled(bool p_enabled) { stdout_enabled = p_enabled; }
	bool is_stderr_enabled() const { return stderr_enabled; }
	void set_stderr_enabled(bool p_enabled) { stderr_enabled = p_enabled; }

	// The host's locale with "_" between its parts; the base answers "en".
	virtual String get_locale() const;
	// The text's bytes in the named code page; the base has no code pages and answers empty.
	virtual Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const;

	// Sets the singleton and installs a composite holding a standard-stream logger.
	OS();
	virtual ~OS();
	OS(const OS &) = delete;
	OS &operator=(const OS &) = delete;
};
