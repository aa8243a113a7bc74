#pragma once

// String: the engine's text value, and CharStringT: zero-terminated byte and
// 16-bit strings that carry its encoded forms.
//
// A String is one copy-on-write block of UTF-32 code points followed by a
// terminating 0 that the block's size counts; the empty text has no block.
// Copies share the block (the count is atomic, so sharers may live on any
// thread); the first write through a shared String copies it. One String
// object must not be written from two threads at once.
//
// Invariant: no 0 code point occurs inside the text. The validating appends
// replace bad units with U+FFFD and report them through print_unicode_error();
// append_span() trusts its caller.
//
// Lengths, positions and counts are signed 32-bit: a text never grows past
// MAX_LENGTH code points, and operations whose result would are refused with a
// report instead of allocating a short block.

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/templates/cowdata.h"
#include "core/templates/span.h"
#include "core/templates/vector.h"

#include <cstdint>

class Variant;

// A zero-terminated string of 8-bit (CharString) or 16-bit (Char16String)
// units. Its data is always a valid zero-terminated sequence: an empty value
// has no block and reads as a static 0 unit.
template <typename T>
class CharStringT {
	CowData<T> _cowdata;
	static constexpr T _null = 0;

public:
	const T *ptr() const { return _cowdata.ptr() ? _cowdata.ptr() : &_null; }
	const T *get_data() const { return ptr(); }
	T *ptrw() { return _cowdata.ptrw(); }
	int64_t size() const { return _cowdata.size(); }
	int length() const { return size() ? int(size() - 1) : 0; }
	bool is_empty() const { return length() == 0; }
	Error resize(int64_t p_size) { return _cowdata.resize(p_size); }

	T get(int64_t p_index) const { return _cowdata.get(p_index); }
	void set(int64_t p_index, const T &p_unit) { _cowdata.set(p_index, p_unit); }
	// Index 0 to length() inclusive: the terminator may be read.
	const T &operator[](int64_t p_index) const {
		CRASH_BAD_INDEX(p_index, length() + 1);
		return ptr()[p_index];
	}

	bool operator==(const CharStringT &p_other) const;
	bool operator!=(const CharStringT &p_other) const { return !(*this == p_other); }
	bool operator<(const CharStringT &p_other) const;
	CharStringT &operator+=(T p_unit);

	// djb2 with XOR over the unsigned units; 0 becomes 1 so a key hash is never 0.
	uint32_t hash() const;

	// Copies a zero-terminated text; null or empty gives the empty value.
	void copy_from(const T *p_text);

	CharStringT() = default;
	CharStringT(const T *p_text) { copy_from(p_text); }
	CharStringT &operator=(const T *p_text) {
		copy_from(p_text);
		return *this;
	}
};

using CharString = CharStringT<char>;
using Char16String = CharStringT<char16_t>;

class String {
	CowData<char32_t> _cowdata;
	static constexpr char32_t _null = 0;

	bool _grow_for_append(int64_t p_count, int *r_old_length);

public:
	// Longest text a String holds: its size (length + 1) fits a signed 32-bit count.
	static constexpr int64_t MAX_LENGTH = INT32_MAX - 1;

	// Storage.
	const char32_t *ptr() const { return _cowdata.ptr() ? _cowdata.ptr() : &_null; }
	const char32_t *get_data() const { return ptr(); }
	char32_t *ptrw() { return _cowdata.ptrw(); }
	int64_t size() const { return _cowdata.size(); }
	Error resize(int64_t p_size) { return _cowdata.resize(p_size); }
	int length() const { return size() ? int(size() - 1) : 0; }
	bool is_empty() const { return length() == 0; }
	char32_t get(int p_index) const { return _cowdata.get(p_index); }
	void set(int p_index, char32_t p_char) { _cowdata.set(p_index, p_char); }
	// Index 0 to length() inclusive: the terminator may be read.
	const char32_t &operator[](int p_index) const {
		CRASH_BAD_INDEX(p_index, length() + 1);
		return ptr()[p_index];
	}

	// Construction.
	String() = default;
	// Zero-terminated Latin-1 text; null gives the empty text.
	String(const char *p_latin1);
	// Zero-terminated UTF-16 text (little-endian default).
	String(const char16_t *p_utf16);
	// Zero-terminated UTF-32 text, validated.
	String(const char32_t *p_utf32);
	String(const char32_t *p_utf32, int p_length);
	String &operator=(const char *p_latin1);

	static String chr(char32_t p_char);
	// Bytes read as ASCII: 0 and bytes from 0x80 up become U+FFFD with a report.
	static String ascii(const Span<char> &p_bytes);
	static String from_utf8(const char *p_utf8, int p_length = -1);
	static String from_utf16(const char16_t *p_utf16, int p_length = -1);

	// Appends, in place.
	void append_latin1(const Span<char> &p_bytes);
	Error append_utf32(const Span<char32_t> &p_chars);
	// Appends as given, unchecked; resizes even for an empty span.
	void append_span(const Span<char32_t> &p_chars);
	void append_cstr(const char *p_latin1);
	// p_length < 0 reads to the first zero unit. ERR_INVALID_DATA for null text or malformed input.
	Error append_utf8(const char *p_utf8, int p_length = -1);
	// ERR_INVALID_DATA for null text, ERR_PARSE_ERROR when an unpaired surrogate was reported.
	Error append_utf16(const char16_t *p_utf16, int p_length = -1, bool p_default_little_endian = true);

	// Encoded forms.
	CharString utf8() const;
	Char16String utf16() const;
	// One byte per code point; others become a space with a report.
	CharString latin1(bool p_allow_extended) const;

	// Reports one malformed unit or sequence; never fails.
	static void print_unicode_error(const String &p_message, bool p_critical = false);

	// Concatenation.
	String operator+(const String &p_other) const;
	String operator+(const char *p_latin1) const { return concat_latin1(p_latin1); }
	String concat_latin1(const char *p_latin1) const;
	String &operator+=(const String &p_other);
	String &operator+=(const char *p_latin1);
	String &operator+=(const char16_t *p_utf16);
	String &operator+=(char32_t p_char);

	// Equality and plain order (code point order; upper-case ASCII before lower-case).
	bool operator==(const String &p_other) const;
	bool operator==(const char *p_latin1) const;
	bool operator!=(const String &p_other) const { return !(*this == p_other); }
	bool operator!=(const char *p_latin1) const { return !(*this == p_latin1); }
	bool operator<(const String &p_other) const;

	// djb2 over the code points up to the first 0.
	uint32_t hash() const;

	// Pieces used by formatting.
	int find_char(char32_t p_char, int p_from = 0) const;
	String substr(int p_from, int p_chars = -1) const;
	String left(int p_length) const;
	String repeat(int p_count) const;
	String lpad(int p_min_length, const String &p_character = " ") const;
	String rpad(int p_min_length, const String &p_character = " ") const;
	String pad_decimals(int p_digits) const;

	// Number text. Independent of the locale: '.' is the decimal point.
	static String num(double p_value, int p_decimals = -1);
	static String num_int64(int64_t p_value, int p_base = 10, bool p_capitalize_hex = false);
	static String num_uint64(uint64_t p_value, int p_base = 10, bool p_capitalize_hex = false);
	// Always shows a fractional part for doubles ("3.0").
	static String num_decimal(double p_value);
	static String num_decimal(float p_value, bool p_add_point_zero);
	// The names the value text forms use for num_decimal().
	static String num_real64(double p_value) { return num_decimal(p_value); }
	static String num_real32(float p_value, bool p_add_point_zero) { return num_decimal(p_value, p_add_point_zero); }
	// Digits that read back to the same double; part of stored file formats.
	static String num_scientific(double p_value);
	static String hex_encode_buffer(const uint8_t *p_buffer, int p_count);
	Vector<uint8_t> hex_decode() const;

	// Number parsing. Decimal notation only, independent of the locale. Values
	// past the signed 64-bit range are reported and clamped.
	// The digits before the first '.'; every other character is skipped, and a
	// '-' met while the value is still 0 flips the sign.
	int64_t to_int() const;
	// Skips to the first digit or sign, then reads digits until the first other
	// code point. p_length < 0 reads to the first zero; p_clamp clamps silently.
	static int64_t to_int(const char32_t *p_chars, int p_length = -1, bool p_clamp = false);
	double to_float() const;

	// printf-style formatting of this format text. On failure returns the
	// problem's text and leaves *r_error true; never prints for a bad format.
	String sprintf(const Span<Variant> &p_args, bool *r_error) const;
};

String operator+(const char *p_latin1, const String &p_string);
String latin1_concat_string(const char *p_latin1, const String &p_string);
bool operator==(const char *p_latin1, const String &p_string);
bool operator!=(const char *p_latin1, const String &p_string);

String itos(int64_t p_value);

// The engine's only text-to-double conversion: the decimal number at the start
// of a zero-terminated text. *r_end (when given) receives the position after
// the number, or p_string itself when there are no digits.
double built_in_strtod(const char32_t *p_string, const char32_t **r_end = nullptr);
