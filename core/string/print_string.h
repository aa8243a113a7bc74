#pragma once

// Line printers and print handlers.
//
// `print_line` and `print_error` write one line through the OS singleton's logger
// and then offer the unchanged text to every registered print handler;
// `print_line_rich` first turns simple BBCode markup into ANSI terminal sequences.
// Before `printing_ready` is set (and after clean-up clears it) lines go straight
// to standard output and no handler sees them. Any thread may print.

#include "core/templates/span.h"

#include <type_traits>

class String;
class Variant;

// Cleared by start-up when the project or the command line silences output or
// errors; the loggers consult them too. Written while no other thread prints.
extern bool print_to_stdout;
extern bool print_error_messages;

typedef void (*PrintHandlerFunc)(void *p_userdata, const String &p_string, bool p_error, bool p_rich);

// Owned by whoever registers it; the list links records in place. Keep the record
// alive while it is registered.
struct PrintHandlerRecord {
	PrintHandlerFunc printfunc = nullptr;
	void *userdata = nullptr;
	PrintHandlerRecord *next = nullptr;
};

// Handlers are called most recently added first, under the global lock. A record
// is linked at most once (adding it again moves it to the head); removing one
// that is not registered is reported.
void add_print_handler(PrintHandlerRecord *p_handler);
void remove_print_handler(const PrintHandlerRecord *p_handler);

void print_line(const String &p_string);
void print_error(const String &p_string);
void print_line_rich(const String &p_string);
// Prints only while verbose output is on.
void print_verbose(const String &p_string);

// The text forms of the values joined with single spaces.
String stringify_variants(const Span<Variant> &p_vars);

// Prints the text forms of several values joined with single spaces. Callers hold
// complete `Variant`s; the element type is spelled through the arguments so that
// this header needs only a declaration of `Variant`.
template <typename... Args>
requires(sizeof...(Args) > 1) void print_line(const Args &...p_args) {
	using VariantT = std::conditional_t<sizeof...(Args) != 0, Variant, void>;
	const VariantT vars[] = {VariantT(p_args)...};
	print_line(stringify_variants(Span<VariantT>(vars)));
}
