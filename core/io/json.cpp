#include "core/io/json.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/string/char_utils.h"
#include "core/templates/sort_array.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace json_local {

constexpr int MAX_DECIMALS = 32;
// Sign, the digits of the largest double, point and decimals.
constexpr uint32_t FLOAT_TEXT_SIZE = 1 + 309 + 1 + MAX_DECIMALS;
// Powers of ten a double holds exactly, the integers it holds exactly, and the
// powers of ten an unsigned 64-bit integer divides by in the digit split.
constexpr int MAX_EXACT_POWER = 22;
constexpr double EXACT_POWERS[MAX_EXACT_POWER + 1] = {1e0,	1e1,  1e2,	1e3,  1e4,	1e5,  1e6,	1e7,
													  1e8,	1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
													  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double MAX_EXACT_INTEGER = 9007199254740992.0; // 2^53
// Above 10^15 no digits below 2^53 have an integer part.
constexpr int EXACT_INTEGER_POWERS = 16;
constexpr std::array<uint64_t, EXACT_INTEGER_POWERS> POWERS_OF_TEN = [] {
	std::array<uint64_t, EXACT_INTEGER_POWERS> powers{};
	uint64_t power = 1;
	for (uint64_t &entry : powers) {
		entry = power;
		power *= 10;
	}
	return powers;
}();
// Step of the grid of each number of decimals, 10^-n.
constexpr double DECIMAL_STEPS[MAX_DECIMALS + 1] = {
		1e-0,  1e-1,  1e-2,	 1e-3,	1e-4,  1e-5,  1e-6,	 1e-7,	1e-8,  1e-9,  1e-10,
		1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21,
		1e-22, 1e-23, 1e-24, 1e-25, 1e-26, 1e-27, 1e-28, 1e-29, 1e-30, 1e-31, 1e-32,
};

const char *const TOKEN_NAMES[JSON::TK_MAX] = {"'{'",	 "'}'",	   "'['", "']'", "identifier",
											   "string", "number", "':'", "','", "EOF"};

bool is_hex(char32_t p_c) {
	return (p_c >= '0' && p_c <= '9') || (p_c >= 'a' && p_c <= 'f') || (p_c >= 'A' && p_c <= 'F');
}

uint32_t hex_value(char32_t p_c) {
	if (p_c >= '0' && p_c <= '9') {
		return p_c - '0';
	}
	return (p_c >= 'a' ? p_c - 'a' : p_c - 'A') + 10;
}

// Reads the four hex digits after "\u" at r_index.
Error read_utf16_unit(const char32_t *p_str, int &r_index, uint32_t &r_unit, String &r_err_str) {
	r_unit = 0;
	for (int j = 0; j < 4; j++) {
		const char32_t c = p_str[r_index + 1];
		if (c == 0) {
			r_err_str = "Unterminated string";
			return ERR_PARSE_ERROR;
		}
		if (!is_hex(c)) {
			r_err_str = "Malformed hex constant in string";
			return ERR_PARSE_ERROR;
		}
		r_unit = (r_unit << 4) | hex_value(c);
		r_index++;
	}
	return OK;
}

Error read_escape(const char32_t *p_str, int &r_index, char32_t &r_char, String &r_err_str) {
	r_index++;
	switch (p_str[r_index]) {
		case 0:
			r_err_str = "Unterminated string";
			return ERR_PARSE_ERROR;
		case '"':
		case '/':
		case '\\':
			r_char = p_str[r_index];
			return OK;
		case 'b':
			r_char = 8;
			return OK;
		case 'f':
			r_char = 12;
			return OK;
		case 'n':
			r_char = 10;
			return OK;
		case 'r':
			r_char = 13;
			return OK;
		case 't':
			r_char = 9;
			return OK;
		case 'u':
			break;
		default:
			r_err_str = "Invalid escape sequence";
			return ERR_PARSE_ERROR;
	}
	uint32_t unit;
	if (read_utf16_unit(p_str, r_index, unit, r_err_str) != OK) {
		return ERR_PARSE_ERROR;
	}
	if (unit >= 0xDC00 && unit <= 0xDFFF) {
		r_err_str = "Invalid UTF-16 sequence in string, unpaired trail surrogate";
		return ERR_PARSE_ERROR;
	}
	if (unit >= 0xD800 && unit <= 0xDBFF) {
		uint32_t trail = 0;
		if (p_str[r_index + 1] != '\\' || p_str[r_index + 2] != 'u') {
			r_err_str = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
			return ERR_PARSE_ERROR;
		}
		r_index += 2;
		if (read_utf16_unit(p_str, r_index, trail, r_err_str) != OK) {
			return ERR_PARSE_ERROR;
		}
		if (trail < 0xDC00 || trail > 0xDFFF) {
			r_err_str = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
			return ERR_PARSE_ERROR;
		}
		unit = (unit << 10UL) + trail - ((0xD800 << 10UL) + 0xDC00 - 0x10000);
	}
	r_char = char32_t(unit);
	return OK;
}

// The text of p_value rounded to p_decimals places, when a decimal with at most
// that many places reads back as p_value: such a decimal lies within half a unit
// in the last place of the value, so when that unit is at most half a step of
// the grid, rounding the value to the grid gives the decimal itself. Found with
// exact integer digits instead of a general conversion; false leaves the
// rounding to the caller.
bool put_short_decimal_text(double p_value, int p_decimals, LocalVector<char> &r_text) {
	const double magnitude = std::fabs(p_value);
	if (std::nextafter(magnitude, HUGE_VAL) - magnitude > DECIMAL_STEPS[p_decimals] * 0.5) {
		return false;
	}
	for (int k = 1; k <= MIN(p_decimals, MAX_EXACT_POWER); k++) {
		const double scaled = magnitude * EXACT_POWERS[k];
		if (scaled >= MAX_EXACT_INTEGER) {
			return false;
		}
		const uint64_t digits = uint64_t(std::nearbyint(scaled));
		if (double(digits) / EXACT_POWERS[k] != magnitude) {
			continue;
		}
		const uint64_t unit = k < EXACT_INTEGER_POWERS ? POWERS_OF_TEN[k] : 0;
		char *to = r_text.ptr();
		if (p_value < 0) {
			*to++ = '-';
		}
		to = std::to_chars(to, r_text.ptr() + FLOAT_TEXT_SIZE, unit ? digits / unit : 0).ptr;
		*to++ = '.';
		uint64_t fraction = unit ? digits % unit : digits;
		for (int i = k - 1; i >= 0; i--) {
			to[i] = char('0' + fraction % 10);
			fraction /= 10;
		}
		int end = k;
		while (end > 1 && to[end - 1] == '0') {
			end--;
		}
		r_text.resize(uint32_t(to + end - r_text.ptr()));
		return true;
	}
	return false;
}

// A float as JSON text: 0.0 and infinities in fixed forms, else about 15
// significant digits without trailing zeros (or every digit for full precision).
// Fixed notation comes from std::to_chars, which gives the same digits as
// printf's "%.*f" without its cost.
void put_float_text(double p_value, bool p_full_precision, LocalVector<char> &r_text) {
	r_text.clear();
	if (p_value == 0.0 || std::isinf(p_value)) {
		const char *fixed = p_value == 0.0 ? "0.0" : (p_value > 0 ? "1e99999" : "-1e99999");
		r_text.resize(uint32_t(strlen(fixed)));
		memcpy(r_text.ptr(), fixed, r_text.size());
		return;
	}
	if (p_full_precision) {
		String text = String::num_scientific(p_value);
		if (text.find(".") == -1 && text.find("e") == -1) {
			text += ".0";
		}
		const CharString ascii = text.utf8();
		r_text.resize(uint32_t(ascii.length()));
		memcpy(r_text.ptr(), ascii.get_data(), r_text.size());
		return;
	}
	const int decimals = MIN(MAX_DECIMALS, MAX(1, 14 - int(std::floor(std::log10(std::fabs(p_value))))));
	r_text.resize(FLOAT_TEXT_SIZE);
	if (put_short_decimal_text(p_value, decimals, r_text)) {
		return;
	}
	const std::to_chars_result written =
			std::to_chars(r_text.ptr(), r_text.ptr() + FLOAT_TEXT_SIZE, p_value, std::chars_format::fixed, decimals);
	uint32_t end = uint32_t(written.ptr - r_text.ptr());
	while (r_text[end - 1] == '0') {
		end--;
	}
	if (r_text[end - 1] == '.') {
		end++;
	}
	r_text.resize(end);
}

bool nan_warned = false;

// Code points that end a run of a string token's text: the quote, the
// backslash, the terminator, and the line feed, which is counted.
constexpr std::array<bool, 128> STRING_RUN_ENDS = [] {
	std::array<bool, 128> ends{};
	ends['"'] = ends['\\'] = ends[0] = ends['\n'] = true;
	return ends;
}();

// Code points that a String's validating append replaces.
bool is_invalid_code_point(char32_t p_c) {
	return (p_c & 0xFFFFF800) == 0xD800 || p_c >= 0x110000;
}

// p_count code points as a String, copied as they are.
void copy_to_string(const char32_t *p_chars, int p_count, String &r_string) {
	if (p_count > 0 && r_string.resize(int64_t(p_count) + 1) == OK) {
		memcpy(r_string.ptrw(), p_chars, sizeof(char32_t) * p_count);
		r_string.ptrw()[p_count] = 0;
	}
}

// Reads JSON text from a null-terminated UTF-32 buffer, one token ahead.
// Values are built on one stack shared by every level: a string token goes
// onto it as soon as it is read (its key or value slot is the top by then),
// other values when the value reader meets them. An array takes its elements
// off the top when it closes, sized once; an object takes each key and value
// as soon as the value is complete, so the tree is allocated in the order of
// the text, which is the order later walks read it in.
struct Reader {
	const char32_t *str = nullptr;
	int len = 0;
	int index = 0;
	int line = 0;
	String err;

	JSON::TokenType type = JSON::TK_EOF;
	double number = 0.0;	  // A number token's value.
	int identifier_start = 0; // An identifier token is str[identifier_start, index).

	// Short strings met recently, by a hash of their text: keys and repeated
	// values share one String instead of allocating each time. A slot gives way
	// only to the second different text in a row, so a text met once (a name, an
	// id) does not push out a key that recurs around it.
	static constexpr int SHARED_STRINGS = 128;
	static constexpr int MAX_SHARED_LENGTH = 32;
	struct SharedString {
		String text;
		bool missed = false;
	};
	SharedString shared_strings[SHARED_STRINGS];
	LocalVector<Variant> pending;
	// The text of a string with escapes, gathered before it becomes a String.
	LocalVector<char32_t> unescaped;

	Error fail(const char *p_message) {
		err = p_message;
		return ERR_PARSE_ERROR;
	}
	Error next();
	Error read_string();
	Error read_escaped_string(const char32_t *p_start, const char32_t *p_at, bool p_valid);
	void push_string(const char32_t *p_chars, int p_count, bool p_valid);
	bool identifier_is(const char *p_word) const;
	Error read_value(int p_depth);
	template <bool OBJECT>
	Error read_container(int p_depth);
	Error take_array(uint32_t p_first);
};

Error Reader::next() {
	if (len < 1) {
		return fail("Unknown error getting token");
	}
	while (true) {
		const char32_t c = str[index];
		switch (c) {
			case 0:
				type = JSON::TK_EOF;
				return OK;
			case '\n':
				line++;
				index++;
				continue;
			case '{':
				type = JSON::TK_CURLY_BRACKET_OPEN;
				break;
			case '}':
				type = JSON::TK_CURLY_BRACKET_CLOSE;
				break;
			case '[':
				type = JSON::TK_BRACKET_OPEN;
				break;
			case ']':
				type = JSON::TK_BRACKET_CLOSE;
				break;
			case ':':
				type = JSON::TK_COLON;
				break;
			case ',':
				type = JSON::TK_COMMA;
				break;
			case '"':
				return read_string();
			default:
				if (c <= 32) {
					index++;
					continue;
				}
				if (c == '-' || is_digit(c)) {
					const char32_t *end = nullptr;
					type = JSON::TK_NUMBER;
					number = built_in_strtod(str + index, &end);
					index += int(end - (str + index));
					return OK;
				}
				if (is_ascii_letter(c)) {
					identifier_start = index;
					while (is_ascii_letter(str[index])) {
						index++;
					}
					type = JSON::TK_IDENTIFIER;
					return OK;
				}
				return fail("Unexpected character");
		}
		index++;
		return OK;
	}
}

// Pushes the string of p_count code points, through the validating append
// (which replaces and reports) unless p_valid says it would keep them all.
void Reader::push_string(const char32_t *p_chars, int p_count, bool p_valid) {
	if (p_valid && p_count <= MAX_SHARED_LENGTH) {
		// The length and three code points pick the slot; the whole text decides a match.
		uint32_t hash = uint32_t(p_count);
		if (p_count > 0) {
			hash = ((hash * 31 + p_chars[0]) * 31 + p_chars[p_count / 2]) * 31 + p_chars[p_count - 1];
		}
		SharedString &shared = shared_strings[hash % SHARED_STRINGS];
		const bool same =
				shared.text.length() == p_count && memcmp(shared.text.ptr(), p_chars, sizeof(char32_t) * p_count) == 0;
		if (same || shared.missed || shared.text.is_empty()) {
			if (!same) {
				shared.text = String();
				copy_to_string(p_chars, p_count, shared.text);
			}
			shared.missed = false;
			pending.push_back(shared.text);
			return;
		}
		shared.missed = true;
	}
	pending.push_back(String());
	// The Variant on the stack is ours and holds a String: the text is built where it stays.
	String &built = const_cast<String &>(VariantInternal::get<String>(pending[pending.size() - 1]));
	if (p_valid) {
		copy_to_string(p_chars, p_count, built);
	} else {
		built.append_utf32(Span<char32_t>(p_chars, p_count));
	}
}

Error Reader::read_string() {
	const char32_t *const start = str + index + 1;
	const char32_t *at = start;
	bool valid = true;
	while (true) {
		const char32_t c = *at;
		if (c < STRING_RUN_ENDS.size()) {
			if (STRING_RUN_ENDS[c]) {
				if (c != '\n') {
					break;
				}
				line++;
			}
		} else if (is_invalid_code_point(c)) {
			valid = false;
		}
		at++;
	}
	if (*at != '"') {
		return read_escaped_string(start, at, valid);
	}
	push_string(start, int(at - start), valid);
	index = int(at + 1 - str);
	type = JSON::TK_STRING;
	return OK;
}

// The rest of a string from its first escape (or its terminator) at p_at on:
// runs and decoded escapes are gathered, then made into one String.
Error Reader::read_escaped_string(const char32_t *p_start, const char32_t *p_at, bool p_valid) {
	unescaped.clear();
	const char32_t *run = p_start;
	const char32_t *at = p_at;
	bool valid = p_valid;
	Error result = OK;
	while (true) {
		const char32_t c = *at;
		if (c == '"' || c == 0 || c == '\\') {
			const uint32_t count = uint32_t(at - run);
			if (count > 0) {
				const uint32_t size = unescaped.size();
				unescaped.resize(size + count);
				memcpy(unescaped.ptr() + size, run, sizeof(char32_t) * count);
			}
			if (c == '"') {
				break;
			}
			if (c == 0) {
				result = fail("Unterminated string");
				break;
			}
			int escape_index = int(at - str);
			char32_t decoded;
			if (read_escape(str, escape_index, decoded, err) != OK) {
				result = ERR_PARSE_ERROR;
				break;
			}
			unescaped.push_back(decoded);
			valid = valid && decoded != 0;
			at = str + escape_index + 1;
			run = at;
			continue;
		}
		if (c == '\n') {
			line++;
		} else if (is_invalid_code_point(c)) {
			valid = false;
		}
		at++;
	}
	if (result == OK) {
		push_string(unescaped.ptr(), int(unescaped.size()), valid);
		index = int(at + 1 - str);
		type = JSON::TK_STRING;
	} else if (!valid) {
		// The text read before the failure is still reported where it would be replaced.
		String().append_utf32(Span<char32_t>(unescaped.ptr(), unescaped.size()));
	}
	return result;
}

bool Reader::identifier_is(const char *p_word) const {
	int i = identifier_start;
	for (; *p_word; p_word++, i++) {
		if (i == index || str[i] != char32_t(*p_word)) {
			return false;
		}
	}
	return i == index;
}

Error Reader::read_value(int p_depth) {
	if (p_depth > JSON::MAX_DEPTH) {
		err = "JSON structure is too deep";
		return ERR_OUT_OF_MEMORY;
	}
	switch (type) {
		case JSON::TK_STRING:
			// Already on the stack.
			return OK;
		case JSON::TK_NUMBER:
			pending.push_back(number);
			return OK;
		case JSON::TK_IDENTIFIER:
			if (identifier_is("true")) {
				pending.push_back(true);
			} else if (identifier_is("false")) {
				pending.push_back(false);
			} else if (identifier_is("null")) {
				pending.push_back(Variant());
			} else {
				err = vformat("Expected 'true', 'false', or 'null', got '%s'",
							  String(str + identifier_start, index - identifier_start));
				return ERR_PARSE_ERROR;
			}
			return OK;
		case JSON::TK_CURLY_BRACKET_OPEN:
			return read_container<true>(p_depth);
		case JSON::TK_BRACKET_OPEN:
			return read_container<false>(p_depth);
		default:
			err = vformat("Expected value, got '%s'", TOKEN_NAMES[type]);
			return ERR_PARSE_ERROR;
	}
}

Error Reader::take_array(uint32_t p_first) {
	Array array;
	const uint32_t count = pending.size() - p_first;
	if (count > 0) {
		ERR_FAIL_COND_V(array.resize(int(count)) != OK, ERR_OUT_OF_MEMORY);
		Variant *slots = &array[0];
		for (uint32_t i = 0; i < count; i++) {
			slots[i] = std::move(pending[p_first + i]);
		}
		pending.resize(p_first);
	}
	pending.push_back(array);
	return OK;
}

template <bool OBJECT>
Error Reader::read_container(int p_depth) {
	const JSON::TokenType close = OBJECT ? JSON::TK_CURLY_BRACKET_CLOSE : JSON::TK_BRACKET_CLOSE;
	const char *const end_message = OBJECT ? "Expected '}'" : "Expected ']'";
	const uint32_t first = pending.size();
	[[maybe_unused]] std::conditional_t<OBJECT, Dictionary, bool> container{};
	bool need_comma = false;
	while (index < len) {
		Error result = next();
		if (result != OK) {
			return result;
		}
		if (type == close) {
			if constexpr (OBJECT) {
				pending.push_back(container);
				return OK;
			}
			return take_array(first);
		}
		if (need_comma) {
			if (type != JSON::TK_COMMA) {
				return fail(OBJECT ? "Expected '}' or ','" : "Expected ','");
			}
			need_comma = false;
			continue;
		}
		if constexpr (OBJECT) {
			// The key is on the stack; its value goes above it.
			if (type != JSON::TK_STRING) {
				return fail("Expected key");
			}
			if ((result = next()) != OK) {
				return result;
			}
			if (type != JSON::TK_COLON) {
				return fail("Expected ':'");
			}
			if ((result = next()) != OK) {
				return result;
			}
		}
		result = read_value(p_depth + 1);
		if (result != OK) {
			return result;
		}
		if constexpr (OBJECT) {
			// One probe of the map, with the key and the value moved in. A repeated
			// key keeps its first place and takes the later value.
			const uint32_t key = pending.size() - 2;
			container[std::move(pending[key])] = std::move(pending[key + 1]);
			pending.resize(key);
		}
		need_comma = true;
	}
	return fail(end_message);
}

// One entry of a dictionary being written, pointing into the dictionary.
struct WriterEntry {
	const Variant *key;
	const Variant *value;
};

// Keys in the order Array::sort gives: the `<` operator, with values that do
// not compare counting as not less. Texts, the common case, compare directly.
struct WriterEntryLess {
	bool operator()(const WriterEntry &p_a, const WriterEntry &p_b) const {
		if (p_a.key->get_type() == Variant::STRING && p_b.key->get_type() == Variant::STRING) {
			return VariantInternal::get<String>(*p_a.key) < VariantInternal::get<String>(*p_b.key);
		}
		Variant result;
		bool valid = false;
		Variant::evaluate(Variant::OP_LESS, *p_a.key, *p_b.key, result, valid);
		return valid && result.booleanize();
	}
};

// Writes JSON text into a growing buffer of code points, made into one String
// at the end. Containers are read in place: the open ones are tracked by
// address, and a dictionary's entries are gathered (and sorted) as pointers on
// one stack shared by every level.
struct Writer {
	LocalVector<char32_t> out;
	String indent;
	bool sort_keys = true;
	bool full_precision = false;
	LocalVector<const Array *> array_path;
	LocalVector<const Dictionary *> dictionary_path;
	LocalVector<WriterEntry> entries;
	LocalVector<char> float_text;

	char32_t *grow(uint32_t p_count) {
		const uint32_t start = out.size();
		out.resize(start + p_count);
		return out.ptr() + start;
	}
	void put(const char *p_ascii) {
		const uint32_t count = uint32_t(strlen(p_ascii));
		char32_t *to = grow(count);
		for (uint32_t i = 0; i < count; i++) {
			to[i] = char32_t(uint8_t(p_ascii[i]));
		}
	}
	void put(const String &p_text) {
		if (p_text.length() > 0) {
			memcpy(grow(uint32_t(p_text.length())), p_text.ptr(), sizeof(char32_t) * p_text.length());
		}
	}
	void put_line_end() {
		if (!indent.is_empty()) {
			out.push_back('\n');
		}
	}
	void add_indent(int p_level) {
		for (int i = 0; i < p_level; i++) {
			put(indent);
		}
	}
	void put_int(int64_t p_value);
	void put_quoted(const String &p_text);
	void put_key(const Variant &p_key);
	void write(const Variant &p_value, int p_level);
	void write_array(const Array &p_array, int p_level);
	void write_dictionary(const Dictionary &p_dictionary, int p_level);
	String take() const;
};

void Writer::put_int(int64_t p_value) {
	char digits[24];
	int at = sizeof(digits);
	uint64_t magnitude = p_value < 0 ? 0 - uint64_t(p_value) : uint64_t(p_value);
	do {
		digits[--at] = char('0' + magnitude % 10);
		magnitude /= 10;
	} while (magnitude != 0);
	if (p_value < 0) {
		digits[--at] = '-';
	}
	char32_t *to = grow(uint32_t(sizeof(digits) - at));
	for (int i = at; i < int(sizeof(digits)); i++) {
		*to++ = char32_t(digits[i]);
	}
}

// A string in quotes with JSON's escapes. A vertical tab, which JSON has no
// short escape for, is written as "\u000b" so the text reads back; other
// control characters pass through as they are.
void Writer::put_quoted(const String &p_text) {
	out.push_back('"');
	const char32_t *chars = p_text.ptr();
	const int count = p_text.length();
	int run = 0;
	for (int i = 0; i < count; i++) {
		const char *escape = nullptr;
		switch (chars[i]) {
			case '\\':
				escape = "\\\\";
				break;
			case '"':
				escape = "\\\"";
				break;
			case '\b':
				escape = "\\b";
				break;
			case '\f':
				escape = "\\f";
				break;
			case '\n':
				escape = "\\n";
				break;
			case '\r':
				escape = "\\r";
				break;
			case '\t':
				escape = "\\t";
				break;
			case '\v':
				escape = "\\u000b";
				break;
			default:
				continue;
		}
		if (i > run) {
			memcpy(grow(uint32_t(i - run)), chars + run, sizeof(char32_t) * (i - run));
		}
		put(escape);
		run = i + 1;
	}
	if (count > run) {
		memcpy(grow(uint32_t(count - run)), chars + run, sizeof(char32_t) * (count - run));
	}
	out.push_back('"');
}

void Writer::write_array(const Array &p_array, int p_level) {
	for (const Array *open : array_path) {
		if (open->is_same_instance(p_array)) {
			put("\"[...]\"");
			ERR_FAIL_MSG("Converting circular structure to JSON.");
		}
	}
	const int size = p_array.size();
	if (size == 0) {
		put("[]");
		return;
	}
	out.push_back('[');
	put_line_end();
	array_path.push_back(&p_array);
	for (int i = 0; i < size; i++) {
		if (i > 0) {
			out.push_back(',');
			put_line_end();
		}
		add_indent(p_level + 1);
		write(p_array[i], p_level + 1);
	}
	array_path.resize(array_path.size() - 1);
	put_line_end();
	add_indent(p_level);
	out.push_back(']');
}

// A key as quoted text: a text as it is, any other value as its text form.
void Writer::put_key(const Variant &p_key) {
	if (p_key.get_type() == Variant::STRING) {
		put_quoted(VariantInternal::get<String>(p_key));
	} else {
		put_quoted(p_key.stringify());
	}
}

void Writer::write_dictionary(const Dictionary &p_dictionary, int p_level) {
	for (const Dictionary *open : dictionary_path) {
		if (open->is_same_instance(p_dictionary)) {
			put("\"{...}\"");
			ERR_FAIL_MSG("Converting circular structure to JSON.");
		}
	}
	if (p_dictionary.is_empty()) {
		put("{}");
		return;
	}
	out.push_back('{');
	put_line_end();
	dictionary_path.push_back(&p_dictionary);
	// Deeper levels push their entries above these and pop them again, so this
	// level's stay at [first, last) while its values are written.
	const uint32_t first = entries.size();
	p_dictionary.visit_entries(
			[](void *p_writer, const Variant &p_key, const Variant &p_value) {
				static_cast<Writer *>(p_writer)->entries.push_back({&p_key, &p_value});
				return true;
			},
			this);
	const uint32_t last = entries.size();
	if (sort_keys) {
		SortArray<WriterEntry, WriterEntryLess>().sort(entries.ptr() + first, int64_t(last - first));
	}
	for (uint32_t i = first; i < last; i++) {
		if (i > first) {
			out.push_back(',');
			put_line_end();
		}
		add_indent(p_level + 1);
		put_key(*entries[i].key);
		put(indent.is_empty() ? ":" : ": ");
		write(*entries[i].value, p_level + 1);
	}
	entries.resize(first);
	dictionary_path.resize(dictionary_path.size() - 1);
	put_line_end();
	add_indent(p_level);
	out.push_back('}');
}

void Writer::write(const Variant &p_value, int p_level) {
	if (p_level > JSON::MAX_DEPTH) {
		put("...");
		ERR_FAIL_MSG("JSON structure is too deep. Bailing.");
	}
	switch (p_value.get_type()) {
		case Variant::NIL:
			put("null");
			return;
		case Variant::BOOL:
			put(bool(p_value) ? "true" : "false");
			return;
		case Variant::INT:
			put_int(p_value);
			return;
		case Variant::FLOAT: {
			const double value = p_value;
			if (std::isnan(value)) {
				if (!nan_warned) {
					nan_warned = true;
					WARN_PRINT("`NaN` (\"Not a Number\") found in argument passed to JSON.stringify(). `NaN` cannot "
							   "be represented in JSON, so the value has been replaced with `null`. This warning will "
							   "not be printed for any later NaN occurrences.");
				}
				put("null");
				return;
			}
			put_float_text(value, full_precision, float_text);
			char32_t *to = grow(float_text.size());
			for (uint32_t i = 0; i < float_text.size(); i++) {
				to[i] = char32_t(uint8_t(float_text[i]));
			}
			return;
		}
		case Variant::STRING:
			put_quoted(VariantInternal::get<String>(p_value));
			return;
		case Variant::DICTIONARY:
			write_dictionary(VariantInternal::get<Dictionary>(p_value), p_level);
			return;
		case Variant::ARRAY:
			write_array(VariantInternal::get<Array>(p_value), p_level);
			return;
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
			write_array(p_value, p_level);
			return;
		default:
			put_quoted(p_value);
			return;
	}
}

String Writer::take() const {
	String result;
	if (out.size() > 0 && result.resize(int64_t(out.size()) + 1) == OK) {
		memcpy(result.ptrw(), out.ptr(), sizeof(char32_t) * out.size());
		result.ptrw()[out.size()] = 0;
	}
	return result;
}

} // namespace json_local

void JSON::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_static_method(cls, "stringify", &JSON::stringify, String(), true, false);
	ClassDB::bind_static_method(cls, "parse_string", &JSON::parse_string);
	ClassDB::bind_static_method(cls, "from_native", &JSON::from_native, false);
	ClassDB::bind_static_method(cls, "to_native", &JSON::to_native, false);
	ClassDB::bind_method("parse", &JSON::parse, false);
	ClassDB::bind_method("get_data", &JSON::get_data);
	ClassDB::bind_method("set_data", &JSON::set_data);
	ClassDB::bind_method("get_parsed_text", &JSON::get_parsed_text);
	ClassDB::bind_method("get_error_line", &JSON::get_error_line);
	ClassDB::bind_method("get_error_message", &JSON::get_error_message);
	ClassDB::add_property(cls,
						  PropertyInfo(Variant::NIL, "data", PROPERTY_HINT_NONE, String(),
									   PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT),
						  "set_data", "get_data");
}

Error JSON::parse(const String &p_json_string, bool p_keep_text) {
	json_local::Reader reader;
	reader.str = p_json_string.ptr();
	reader.len = p_json_string.length();
	Error err = reader.next();
	if (err == OK) {
		err = reader.read_value(0);
		if (err == OK && reader.index < reader.len) {
			const Error tail = reader.next();
			if (tail != OK || reader.type != TK_EOF) {
				reader.err = "Expected 'EOF'";
				err = ERR_PARSE_ERROR;
				data = Variant();
			}
		}
		if (err == OK) {
			data = std::move(reader.pending[0]);
			reader.line = 0;
		}
	}
	err_line = reader.line;
	if (err != OK) {
		err_str = reader.err;
	}
	if (p_keep_text) {
		text = p_json_string;
	}
	return err;
}

Variant JSON::parse_string(const String &p_json_string) {
	Ref<JSON> json;
	json.instantiate();
	const Error err = json->parse(p_json_string);
	ERR_FAIL_COND_V_MSG(
			err != OK, Variant(),
			vformat("Parse JSON failed. Error at line %d: %s", json->get_error_line(), json->get_error_message()));
	return json->get_data();
}

String JSON::stringify(const Variant &p_var, const String &p_indent, bool p_sort_keys, bool p_full_precision) {
	json_local::Writer writer;
	writer.indent = p_indent;
	writer.sort_keys = p_sort_keys;
	writer.full_precision = p_full_precision;
	writer.write(p_var, 0);
	return writer.take();
}

void JSON::set_data(const Variant &p_data) {
	data = p_data;
	text = String();
}
