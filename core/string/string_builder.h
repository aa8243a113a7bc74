#pragma once

// Collects text pieces and joins them into one String in a single allocation.
//
// Character-text pieces are kept as pointers: the caller keeps them alive and
// unchanged until as_string() has run (string literals are the usual case).
// Not synchronised: one builder belongs to one thread at a time.

#include "core/string/ustring.h"
#include "core/templates/vector.h"

class StringBuilder {
	// Total code points appended; 64-bit so that many pieces cannot wrap it.
	int64_t string_length = 0;
	Vector<String> strings;
	Vector<const char *> c_strings;
	// Per append: -1 for a String piece, else the byte length of a character-text piece.
	Vector<int32_t> appended_strings;

public:
	// Both return *this; a piece that cannot be recorded is reported and dropped.
	StringBuilder &append(const String &p_string);
	// Zero-terminated Latin-1 text, read when as_string() runs; null appends nothing.
	StringBuilder &append(const char *p_latin1);

	StringBuilder &operator+=(const String &p_string) { return append(p_string); }
	StringBuilder &operator+=(const char *p_latin1) { return append(p_latin1); }

	int64_t get_string_length() const { return string_length; }
	int num_strings_appended() const { return int(appended_strings.size()); }

	// The pieces joined in append order. A total past String::MAX_LENGTH is
	// reported and gives the empty String. The builder is left unchanged.
	String as_string() const;
	operator String() const { return as_string(); }
};
