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
#include <cstring>

class Variant;
struct StringFormatEntry;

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

	// Copies a zero-terminated text; null or empty gives the empty value. The text
	// may lie inside this value's own block.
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
	// Whether p_chars points into this String's own block, which a growth may move or free.
	bool _holds(const char32_t *p_chars) const {
		return _cowdata.ptr() && p_chars >= _cowdata.ptr() && p_chars < _cowdata.ptr() + size();
	}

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
	// Inline: hash maps call it on every stored hash that matches.
	bool operator==(const String &p_other) const {
		const int count = length();
		return count == p_other.length() &&
			   (count == 0 || memcmp(ptr(), p_other.ptr(), size_t(count) * sizeof(char32_t)) == 0);
	}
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

	// Substrings, trimming, searching, digests, splitting and joining.
	// Positions are code point indices; searches give -1 when nothing is found
	// and never match an empty needle. Names ending in "n" ignore case.
	// Negative lengths count from the other end; out-of-range values are clamped.
	String right(int p_length) const;
	String insert(int p_pos, const String &p_what) const;
	String erase(int p_pos, int p_chars = 1) const;
	char32_t unicode_at(int p_idx) const;
	String reverse() const;
	// Whitespace is every code point up to U+0020.
	String strip_edges(bool p_left = true, bool p_right = true) const;
	// Strip the leading (trailing) code points found in the set p_chars.
	String lstrip(const String &p_chars) const;
	String rstrip(const String &p_chars) const;
	// Drops every code point below U+0020.
	String strip_escapes() const;
	// Prefixes every line except bare "\n" lines.
	String indent(const String &p_prefix) const;
	// Removes the indentation the first line with content has, from every line.
	String dedent() const;

	String md5_text() const;
	String sha1_text() const;
	String sha256_text() const;
	Vector<uint8_t> md5_buffer() const;
	Vector<uint8_t> sha1_buffer() const;
	Vector<uint8_t> sha256_buffer() const;

	// A negative p_from counts back from the last start where the needle fits.
	int find(const String &p_str, int p_from = 0) const;
	int findn(const String &p_str, int p_from = 0) const;
	int find_latin1(const char *p_str, int p_from = 0) const;
	int rfind(const String &p_str, int p_from = -1) const;
	int rfindn(const String &p_str, int p_from = -1) const;
	// A negative p_from counts back from the end: -1 is the last code point.
	int rfind_char(char32_t p_char, int p_from = -1) const;
	// The first position from p_from where any key matches (keys tried in order;
	// an empty key matches anywhere); *r_key receives the key's index.
	int find_first_of_keys(const Vector<String> &p_keys, int p_from = 0, int *r_key = nullptr) const;
	// Non-overlapping occurrences in [p_from, p_to); p_to 0 means the end.
	int count(const String &p_string, int p_from = 0, int p_to = 0) const;
	int countn(const String &p_string, int p_from = 0, int p_to = 0) const;
	bool begins_with(const String &p_string) const;
	bool ends_with(const String &p_string) const;
	// Null text gives false.
	bool begins_with_latin1(const char *p_string) const;
	bool ends_with_latin1(const char *p_string) const;
	// Whether this String's code points occur in p_string in order.
	bool is_subsequence_of(const String &p_string) const;
	bool is_subsequence_ofn(const String &p_string) const;
	// '*' matches any run, '?' any one code point except '.'. Empty texts never match.
	bool match(const String &p_wildcard) const;
	bool matchn(const String &p_wildcard) const;
	// Shared-bigram score in 0..1.
	float similarity(const String &p_string) const;
	Vector<String> bigrams() const;
	bool has_enclosing_quotes() const;
	// Begins with two slashes or two backslashes (a network-share path).
	bool has_share_prefix() const;

	// Byte-string separators are read as Latin-1; a null one counts as empty.
	int get_slice_count(const String &p_splitter) const;
	int get_slice_count(const char *p_splitter) const;
	// Without any separator, every p_slice >= 0 gives the whole text.
	String get_slice(const String &p_splitter, int p_slice) const;
	String get_slice(const char *p_splitter, int p_slice) const;
	String get_slicec(char32_t p_splitter, int p_slice) const;
	// An empty separator gives one part per code point. p_maxsplit > 0 caps the
	// parts: the last (for rsplit the first) part holds the unsplit rest.
	Vector<String> split(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> split(const char *p_splitter, bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> rsplit(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	// Splits at the last occurrence only (at most two parts).
	Vector<String> rsplit(const char *p_splitter, bool p_allow_empty) const;
	// Words are runs above U+0020. p_maxsplit > 0 caps the parts; the last holds
	// the rest of the text, trailing separators included.
	Vector<String> split_whitespace(int p_maxsplit = 0) const;
	// Each part read with built_in_strtod(); empty parts read as 0.
	Vector<double> split_floats(const String &p_splitter, bool p_allow_empty = true) const;
	// Splits at whichever separator occurs first.
	Vector<float> split_floats_multi(const Vector<String> &p_splitters, bool p_allow_empty = true) const;
	// Each part read with to_int(), unclamped, narrowed to 32 bits.
	Vector<int32_t> split_integers(const String &p_splitter, bool p_allow_empty = true) const;
	// p_parts with this String between each two.
	String join(const Vector<String> &p_parts) const;

private:
	// This text with [p_from, p_to) replaced by p_what, in one allocation.
	String _splice(int p_from, int p_to, const String &p_what) const;
	int count_occurrences(const String &p_string, int p_from, int p_to, bool p_case_insensitive) const;
	bool subsequence_test(const String &p_string, bool p_case_insensitive) const;

public:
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

	// Replacing, number parsing, escapes and validation.
	// Replacements find every occurrence left to right without overlap. A result
	// equal to this text shares its block; a longer one is built in one
	// allocation, and one past MAX_LENGTH is refused with a report.
	String replace(const String &p_key, const String &p_with) const;
	String replacen(const String &p_key, const String &p_with) const;
	String replace_latin1(const char *p_key, const char *p_with) const;
	String replace_first(const String &p_key, const String &p_with) const;
	String replace_first_latin1(const char *p_key, const char *p_with) const;
	// A p_with of 0 is refused with a report.
	String replace_char(char32_t p_key, char32_t p_with) const;
	// Every code point found in p_keys becomes p_with.
	String replace_chars(const String &p_keys, char32_t p_with) const;
	String replace_chars(const char *p_keys, char32_t p_with) const;
	String remove_char(char32_t p_char) const;
	String remove_chars(const String &p_keys) const;
	String remove_chars(const char *p_keys) const;
	// Fills the keys of this template ("_" in p_placeholder stands for each key)
	// from an Array, a Dictionary or an Object; any other type is reported.
	String format(const Variant &p_values, const String &p_placeholder = "{_}") const;
	// The substitution under format(), once the values are text. In entry order,
	// each entry replaces every occurrence of its key (only the first one, with
	// first_only) in the parts of this template that no earlier entry filled:
	// inserted values are never searched, so they cannot rewrite the template.
	String format_entries(const Span<StringFormatEntry> &p_entries) const;

	// Hexadecimal and binary digits after an optional '-' and "0x" ("0b").
	// A foreign hexadecimal character is reported and gives 0; a foreign binary
	// one gives 0 silently.
	int64_t hex_to_int() const;
	int64_t bin_to_int() const;
	// An optional '-', then only digits and at most one '.'.
	bool is_plain_number() const;

	// Escapes and transport encodings.
	// Backslash escapes of control characters, quotes and the backslash.
	String c_escape() const;
	// Reads the escapes c_escape() writes, left to right; unknown ones stay as they are.
	String c_unescape() const;
	// Escapes only the backslash and the double quote.
	String c_escape_keep_lines() const;
	// Control characters other than \b \f \n \r \t \v are kept as they are.
	String json_escape() const;
	String xml_escape(bool p_escape_quotes = false) const;
	// Named and numeric character references; malformed ones stay as they are.
	String xml_unescape() const;
	// Percent-encodes every UTF-8 byte outside the unreserved set.
	String uri_encode() const;
	// Decodes "%XX" with capital hexadecimal digits; '+' becomes a space.
	String uri_decode() const;
	// As uri_decode(), but keeps '+'.
	String uri_file_decode() const;
	// Double-quoted and escaped unless it is plain printable ASCII without " ; = [ ].
	String quote_config_key() const;
	String quote(const String &p_quote = "\"") const;
	String unquote() const;

	// Validation and repair of identifiers, numbers, addresses and file names.
	// A leading '+' or '-' counts as a sign only in texts of two or more characters.
	bool is_valid_ascii_identifier() const;
	bool is_valid_unicode_identifier() const;
	// Prefixes "_" unless the text starts an identifier; other non-identifier code points become '_'.
	String validate_identifier_chars() const;
	// Each of . : @ / " % becomes '_'.
	String validate_node_name() const;
	bool is_valid_int() const;
	// With p_with_prefix the digits must follow "0x" (small x only).
	bool is_valid_hex_number(bool p_with_prefix) const;
	// Decimal notation; an exponent marker may stand without digits ("1e").
	bool is_valid_float() const;
	// IPv4 dotted quads, IPv6 groups (with "::" and the IPv4-mapped form).
	bool is_valid_ip_address() const;
	// Non-empty, no edge whitespace, none of : / \ ? * " | % < >, and neither "." nor "..".
	bool is_valid_filename() const;
	// Edges stripped, each reserved file-name character replaced by '_'.
	String validate_filename() const;

	// Case, name styles, orderings, paths, padding, byte buffers and URLs.
	// Case mapping is per code point through the simple Unicode mappings.
	String to_upper() const;
	String to_lower() const;
	// Lower-cased words split at case and digit boundaries; '_', '-' and whitespace become spaces.
	String separate_words() const;
	String capitalize() const;
	String to_camel_case() const;
	String to_pascal_case() const;
	String to_snake_case() const;
	String to_kebab_case() const;

	// Three-way orderings for lists shown to people: -1, 0 or 1.
	int casecmp_to(const String &p_str) const;
	int nocasecmp_to(const String &p_str) const;
	// Digit runs compare by value; leading dots sort first.
	int naturalcasecmp_to(const String &p_str) const;
	int naturalnocasecmp_to(const String &p_str) const;
	// As the natural orders, with leading underscores after dots and before anything else.
	int filecasecmp_to(const String &p_str) const;
	int filenocasecmp_to(const String &p_str) const;

	// Path text; '\\' is accepted as a separator when taking paths apart. Touches no file.
	String simplify_path() const;
	bool is_absolute_path() const;
	bool is_relative_path() const;
	String get_base_dir() const;
	String get_file() const;
	String get_extension() const;
	String get_basename() const;
	String path_join(const String &p_file) const;
	bool is_plain_resource_path() const;
	// p_target written relative to this directory, or unchanged when no relative form exists.
	String relative_file_path(const String &p_target) const;

	String pad_zeros(int p_digits) const;
	String trim_prefix(const String &p_prefix) const;
	String trim_prefix(const char *p_prefix) const;
	String trim_suffix(const String &p_suffix) const;
	String trim_suffix(const char *p_suffix) const;
	Vector<uint8_t> to_ascii_buffer() const;
	Vector<uint8_t> to_utf8_buffer() const;
	Vector<uint8_t> to_utf16_buffer() const;
	Vector<uint8_t> to_wchar_buffer() const;
	Vector<uint8_t> to_utf32_buffer() const;
	Vector<uint8_t> to_multibyte_char_buffer(const String &p_encoding = String()) const;
	// A byte count with binary unit prefixes ("1.50 KiB"); decimals are cut, not rounded.
	static String humanize_size(uint64_t p_size);

	// Scheme (with "://", lower case), host (lower case), port (0 when absent), path, fragment.
	// ERR_INVALID_PARAMETER for an empty host or a bad port; prints nothing.
	Error split_url(String &r_scheme, String &r_host, int &r_port, String &r_path, String &r_fragment) const;
};

String operator+(const char *p_latin1, const String &p_string);
String latin1_concat_string(const char *p_latin1, const String &p_string);
bool operator==(const char *p_latin1, const String &p_string);
bool operator!=(const char *p_latin1, const String &p_string);

String itos(int64_t p_value);

// The message translated by the translation server's main domain for the
// current locale, or the message itself when there is no translation server.
String translate_runtime(const String &p_message, const String &p_context = String());

// Allocation-free equality of code-point runs. The Latin-1 forms read bytes as
// 0-255; the nocase forms compare through the simple lower-case mapping and
// read their bytes as signed, so bytes from 0x80 up never match.
bool span_equals(const Span<char32_t> &p_a, const Span<char32_t> &p_b);
bool span_equals_latin1(const Span<char32_t> &p_a, const Span<char> &p_b);
bool text_equals_latin1_n(const char32_t *p_a, const char *p_b, int p_count);
bool text_equals_nocase_n(const char32_t *p_a, const char32_t *p_b, int p_count);
bool text_equals_nocase_latin1_n(const char32_t *p_a, const char *p_b, int p_count);

// One substitution of String::format_entries().
struct StringFormatEntry {
	String key;
	String value;
	bool first_only = false;
};

// The engine's only text-to-double conversion: the decimal number at the start
// of a zero-terminated text, correctly rounded from its first 18 digits.
// *r_end (when given) receives the position after the number, or p_string
// itself when there are no digits.
double built_in_strtod(const char32_t *p_string, const char32_t **r_end = nullptr);
