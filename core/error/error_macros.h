#pragma once

// Error printers and the check macros built on them.
//
// Every failed check in the engine reports through this family and then returns,
// continues or breaks; nothing is thrown. A check builds no text unless it fails:
// the error texts are string literals assembled by the preprocessor.
//
// Fatal checks (CRASH_*) guard internal invariants: they print a text starting
// with "FATAL: ", flush standard output and stop the process at a trap.
//
// The _MSG forms accept a message as `const char *` or as `String`; this header
// only forward-declares `String` so that it stays cheap to include everywhere.

#include <cstdint>

class String;

// Kind of a report; any value outside the named ones is printed as "UNKNOWN ERROR".
enum ErrorType : int32_t {
	ERROR_TYPE_ERROR,
	ERROR_TYPE_WARNING,
	ERROR_TYPE_SCRIPT,
	ERROR_TYPE_SHADER,
};

// Texts are NUL-terminated UTF-8; p_message may be null or empty.
typedef void (*ErrorHandlerFunc)(void *p_userdata, const char *p_function, const char *p_file, int p_line,
								 const char *p_error, const char *p_message, bool p_editor_notify, ErrorType p_type);

// Owned by whoever registers it; the handler list links records in place and
// never allocates or frees them. Keep the record alive while it is registered.
struct ErrorHandlerRecord {
	ErrorHandlerFunc errfunc = nullptr;
	void *userdata = nullptr;
	ErrorHandlerRecord *next = nullptr;
};

// Handlers are called most recently added first, under the global lock (recursive,
// so a handler may report, print or change the handler lists on its own thread).
// A record is linked at most once: adding it again moves it to the head.
void add_error_handler(ErrorHandlerRecord *p_handler);
void remove_error_handler(const ErrorHandlerRecord *p_handler);

// False until start-up has initialised the OS singleton, and again after clean-up:
// while false, reports go straight to standard error and bypass loggers and handlers.
// Written only at start-up and clean-up, while no other thread reports.
extern bool printing_ready;

const char *error_type_label(ErrorType p_type);

void err_print_error(const char *p_function, const char *p_file, int p_line, const char *p_error,
					 bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error_string(const char *p_function, const char *p_file, int p_line, const String &p_error,
							bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error_with_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
								  const char *p_message, bool p_editor_notify = false,
								  ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error_with_string_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
										 const String &p_message, bool p_editor_notify = false,
										 ErrorType p_type = ERROR_TYPE_ERROR);
void err_print_error_strings(const char *p_function, const char *p_file, int p_line, const String &p_error,
							 const String &p_message, bool p_editor_notify = false,
							 ErrorType p_type = ERROR_TYPE_ERROR);
// Prints "Index <index text> = <index> is out of bounds (<size text> = <size>).", with
// "FATAL: " in front when p_fatal is set; stopping the process is the caller's duty.
void err_print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
						   const char *p_index_str, const char *p_size_str, const char *p_message = "",
						   bool p_editor_notify = false, bool p_fatal = false);
void err_print_index_error(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
						   const char *p_index_str, const char *p_size_str, const String &p_message,
						   bool p_editor_notify = false, bool p_fatal = false);
void err_print_index_error_with_string_message(const char *p_function, const char *p_file, int p_line, int64_t p_index,
											   int64_t p_size, const char *p_index_str, const char *p_size_str,
											   const String &p_message, bool p_editor_notify = false);
void err_flush_stdout();

// Overloads that let the check macros take a `String` wherever they take a raw text.
inline void err_print_error(const char *p_function, const char *p_file, int p_line, const String &p_error,
							bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR) {
	err_print_error_string(p_function, p_file, p_line, p_error, p_editor_notify, p_type);
}
inline void err_print_error_with_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
										 const String &p_message, bool p_editor_notify = false,
										 ErrorType p_type = ERROR_TYPE_ERROR) {
	err_print_error_with_string_message(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
}

// True when verbose output is on (the OS singleton's verbose flag).
bool is_print_verbose_enabled();

// Function name printed with every report: this compiler's plain name of the function.
#define FUNCTION_STR __FUNCTION__

// Stops the process at once; an attached debugger breaks here.
#define GENERATE_TRAP() __builtin_trap()

// Shared tails of the checks. They end in `else ((void)0)` rather than a do/while
// wrapper so that `continue` and `break` inside them act on the caller's loop.
#define ERR_REPORT_(m_text) err_print_error(FUNCTION_STR, __FILE__, __LINE__, m_text)
#define ERR_REPORT_MSG_(m_text, m_msg) err_print_error_with_message(FUNCTION_STR, __FILE__, __LINE__, m_text, m_msg)
#define ERR_CRASH_()                                                                                                   \
	err_flush_stdout();                                                                                                \
	GENERATE_TRAP()

// Out-of-range test for signed index and size; values are compared as 64-bit.
#define ERR_INDEX_OUT_OF_BOUNDS_(m_index, m_size) (int64_t(m_index) < 0 || int64_t(m_index) >= int64_t(m_size))

// Index checks.

#define ERR_FAIL_INDEX(m_index, m_size)                                                                                \
	if (ERR_INDEX_OUT_OF_BOUNDS_(m_index, m_size)) [[unlikely]] {                                                      \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size); \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_INDEX_MSG(m_index, m_size, m_msg)                                                                     \
	if (ERR_INDEX_OUT_OF_BOUNDS_(m_index, m_size)) [[unlikely]] {                                                      \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size,  \
							  m_msg);                                                                                  \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_INDEX_V(m_index, m_size, m_retval)                                                                    \
	if (ERR_INDEX_OUT_OF_BOUNDS_(m_index, m_size)) [[unlikely]] {                                                      \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size); \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_INDEX_V_MSG(m_index, m_size, m_retval, m_msg)                                                         \
	if (ERR_INDEX_OUT_OF_BOUNDS_(m_index, m_size)) [[unlikely]] {                                                      \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size,  \
							  m_msg);                                                                                  \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX(m_index, m_size)                                                                       \
	if ((m_index) >= (m_size)) [[unlikely]] {                                                                          \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size); \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX_MSG(m_index, m_size, m_msg)                                                            \
	if ((m_index) >= (m_size)) [[unlikely]] {                                                                          \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size,  \
							  m_msg);                                                                                  \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX_V(m_index, m_size, m_retval)                                                           \
	if ((m_index) >= (m_size)) [[unlikely]] {                                                                          \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size); \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_UNSIGNED_INDEX_V_MSG(m_index, m_size, m_retval, m_msg)                                                \
	if ((m_index) >= (m_size)) [[unlikely]] {                                                                          \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size,  \
							  m_msg);                                                                                  \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

#define CRASH_BAD_INDEX(m_index, m_size)                                                                               \
	if (ERR_INDEX_OUT_OF_BOUNDS_(m_index, m_size)) [[unlikely]] {                                                      \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size,  \
							  "", false, true);                                                                        \
		ERR_CRASH_();                                                                                                  \
	} else                                                                                                             \
		((void)0)

#define CRASH_BAD_INDEX_MSG(m_index, m_size, m_msg)                                                                    \
	if (ERR_INDEX_OUT_OF_BOUNDS_(m_index, m_size)) [[unlikely]] {                                                      \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size,  \
							  m_msg, false, true);                                                                     \
		ERR_CRASH_();                                                                                                  \
	} else                                                                                                             \
		((void)0)

#define CRASH_BAD_UNSIGNED_INDEX(m_index, m_size)                                                                      \
	if ((m_index) >= (m_size)) [[unlikely]] {                                                                          \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size,  \
							  "", false, true);                                                                        \
		ERR_CRASH_();                                                                                                  \
	} else                                                                                                             \
		((void)0)

#define CRASH_BAD_UNSIGNED_INDEX_MSG(m_index, m_size, m_msg)                                                           \
	if ((m_index) >= (m_size)) [[unlikely]] {                                                                          \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), #m_index, #m_size,  \
							  m_msg, false, true);                                                                     \
		ERR_CRASH_();                                                                                                  \
	} else                                                                                                             \
		((void)0)

// Null checks.

#define ERR_FAIL_NULL(m_param)                                                                                         \
	if ((m_param) == nullptr) [[unlikely]] {                                                                           \
		ERR_REPORT_("Parameter \"" #m_param "\" is null.");                                                            \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_NULL_MSG(m_param, m_msg)                                                                              \
	if ((m_param) == nullptr) [[unlikely]] {                                                                           \
		ERR_REPORT_MSG_("Parameter \"" #m_param "\" is null.", m_msg);                                                 \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_NULL_V(m_param, m_retval)                                                                             \
	if ((m_param) == nullptr) [[unlikely]] {                                                                           \
		ERR_REPORT_("Parameter \"" #m_param "\" is null.");                                                            \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_NULL_V_MSG(m_param, m_retval, m_msg)                                                                  \
	if ((m_param) == nullptr) [[unlikely]] {                                                                           \
		ERR_REPORT_MSG_("Parameter \"" #m_param "\" is null.", m_msg);                                                 \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

// Condition checks.

#define ERR_FAIL_COND(m_cond)                                                                                          \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_("Condition \"" #m_cond "\" is true.");                                                             \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_COND_MSG(m_cond, m_msg)                                                                               \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_MSG_("Condition \"" #m_cond "\" is true.", m_msg);                                                  \
		return;                                                                                                        \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_COND_V(m_cond, m_retval)                                                                              \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_("Condition \"" #m_cond "\" is true. Returning: " #m_retval);                                       \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

#define ERR_FAIL_COND_V_MSG(m_cond, m_retval, m_msg)                                                                   \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_MSG_("Condition \"" #m_cond "\" is true. Returning: " #m_retval, m_msg);                            \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

#define ERR_CONTINUE(m_cond)                                                                                           \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_("Condition \"" #m_cond "\" is true. Continuing.");                                                 \
		continue;                                                                                                      \
	} else                                                                                                             \
		((void)0)

#define ERR_CONTINUE_MSG(m_cond, m_msg)                                                                                \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_MSG_("Condition \"" #m_cond "\" is true. Continuing.", m_msg);                                      \
		continue;                                                                                                      \
	} else                                                                                                             \
		((void)0)

#define ERR_BREAK(m_cond)                                                                                              \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_("Condition \"" #m_cond "\" is true. Breaking.");                                                   \
		break;                                                                                                         \
	} else                                                                                                             \
		((void)0)

#define ERR_BREAK_MSG(m_cond, m_msg)                                                                                   \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_MSG_("Condition \"" #m_cond "\" is true. Breaking.", m_msg);                                        \
		break;                                                                                                         \
	} else                                                                                                             \
		((void)0)

#define CRASH_COND(m_cond)                                                                                             \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_("FATAL: Condition \"" #m_cond "\" is true.");                                                      \
		ERR_CRASH_();                                                                                                  \
	} else                                                                                                             \
		((void)0)

#define CRASH_COND_MSG(m_cond, m_msg)                                                                                  \
	if (m_cond) [[unlikely]] {                                                                                         \
		ERR_REPORT_MSG_("FATAL: Condition \"" #m_cond "\" is true.", m_msg);                                           \
		ERR_CRASH_();                                                                                                  \
	} else                                                                                                             \
		((void)0)

// Unconditional failures. They always leave the function, so the usual
// statement wrapper is enough and the compiler sees that control never falls through.

#define ERR_FAIL()                                                                                                     \
	do {                                                                                                               \
		ERR_REPORT_("Method/function failed.");                                                                        \
		return;                                                                                                        \
	} while (0)

#define ERR_FAIL_MSG(m_msg)                                                                                            \
	do {                                                                                                               \
		ERR_REPORT_MSG_("Method/function failed.", m_msg);                                                             \
		return;                                                                                                        \
	} while (0)

#define ERR_FAIL_V(m_retval)                                                                                           \
	do {                                                                                                               \
		ERR_REPORT_("Method/function failed. Returning: " #m_retval);                                                  \
		return m_retval;                                                                                               \
	} while (0)

#define ERR_FAIL_V_MSG(m_retval, m_msg)                                                                                \
	do {                                                                                                               \
		ERR_REPORT_MSG_("Method/function failed. Returning: " #m_retval, m_msg);                                       \
		return m_retval;                                                                                               \
	} while (0)

#define CRASH_NOW()                                                                                                    \
	do {                                                                                                               \
		ERR_REPORT_("FATAL: Method/function failed.");                                                                 \
		ERR_CRASH_();                                                                                                  \
	} while (0)

#define CRASH_NOW_MSG(m_msg)                                                                                           \
	do {                                                                                                               \
		ERR_REPORT_MSG_("FATAL: Method/function failed.", m_msg);                                                      \
		ERR_CRASH_();                                                                                                  \
	} while (0)

// Plain reports: the text (a raw text or a `String`) is the error text itself.

#define ERR_PRINT(m_msg) ERR_REPORT_(m_msg)

#define WARN_PRINT(m_msg) err_print_error(FUNCTION_STR, __FILE__, __LINE__, m_msg, false, ERROR_TYPE_WARNING)

// Reports only the first time this call site is reached in the process.
#define ERR_ONCE_(m_report)                                                                                            \
	if (true) {                                                                                                        \
		static bool reported_once_ = false;                                                                            \
		if (!__atomic_exchange_n(&reported_once_, true, __ATOMIC_RELAXED)) {                                           \
			m_report;                                                                                                  \
		}                                                                                                              \
	} else                                                                                                             \
		((void)0)

#define ERR_PRINT_ONCE(m_msg) ERR_ONCE_(ERR_PRINT(m_msg))

#define WARN_PRINT_ONCE(m_msg) ERR_ONCE_(WARN_PRINT(m_msg))

// A warning printed only while verbose output is on.
#define WARN_VERBOSE(m_msg)                                                                                            \
	if (is_print_verbose_enabled()) {                                                                                  \
		WARN_PRINT(m_msg);                                                                                             \
	} else                                                                                                             \
		((void)0)
