// Escapes and transport encodings of String: backslash escapes, JSON and XML
// text, percent-encoding of URIs and the quoting of configuration keys.
//
// Each escape maps every code point on its own, which gives the same text as
// applying its replacements one after the other (no replacement's output holds
// a later key), in one scan and one allocation. c_unescape() reads escapes in a
// single left-to-right scan, so an escaped backslash is never read again as
// the start of another escape.

#include "core/string/ustring.h"

#include "core/string/char_utils.h"

namespace {

constexpr char HEX_CAPITALS[] = "0123456789ABCDEF";

// The text that stands for a code point in an escaped form, or null to keep it.
typedef const char *(*EscapeFunc)(char32_t p_char, bool p_option);

const char *c_escape_text(char32_t p_char, bool) {
	switch (p_char) {
		case '\\':
			return "\\\\";
		case '\a':
			return "\\a";
		case '\b':
			return "\\b";
		case '\f':
			return "\\f";
		case '\n':
			return "\\n";
		case '\r':
			return "\\r";
		case '\t':
			return "\\t";
		case '\v':
			return "\\v";
		case '\'':
			return "\\'";
		case '"':
			return "\\\"";
		default:
			return nullptr;
	}
}

const char *keep_lines_escape_text(char32_t p_char, bool) {
	return p_char == '\\' ? "\\\\" : (p_char == '"' ? "\\\"" : nullptr);
}

const char *json_escape_text(char32_t p_char, bool) {
	return p_char == '\a' || p_char == '\'' ? nullptr : c_escape_text(p_char, false);
}

const char *xml_escape_text(char32_t p_char, bool p_escape_quotes) {
	switch (p_char) {
		case '&':
			return "&amp;";
		case '<':
			return "&lt;";
		case '>':
			return "&gt;";
		case '\'':
			return p_escape_quotes ? "&apos;" : nullptr;
		case '"':
			return p_escape_quotes ? "&quot;" : nullptr;
		default:
			return nullptr;
	}
}

int text_length(const char *p_text) {
	int length = 0;
	while (p_text[length]) {
		length++;
	}
	return length;
}

// Each code point with an escape text replaced by it; unchanged text is shared.
String escape(const String &p_this, EscapeFunc p_escape, bool p_option) {
	const char32_t *chars = p_this.ptr();
	int64_t total = 0;
	for (int i = 0; i < p_this.length(); i++) {
		const char *text = p_escape(chars[i], p_option);
		total += text ? text_length(text) : 1;
	}
	if (total == p_this.length()) {
		return p_this;
	}
	ERR_FAIL_COND_V_MSG(total > String::MAX_LENGTH, p_this, "Text would exceed the longest length a String can hold.");
	String result;
	ERR_FAIL_COND_V(result.resize(total + 1) != OK, p_this);
	char32_t *to = result.ptrw();
	for (int i = 0; i < p_this.length(); i++) {
		const char *text = p_escape(chars[i], p_option);
		if (!text) {
			*to++ = chars[i];
			continue;
		}
		while (*text) {
			*to++ = char32_t(*text++);
		}
	}
	*to = 0;
	return result;
}

// The code point a backslash followed by p_letter stands for, or 0.
char32_t c_unescaped(char32_t p_letter) {
	switch (p_letter) {
		case 'a':
			return '\a';
		case 'b':
			return '\b';
		case 'f':
			return '\f';
		case 'n':
			return '\n';
		case 'r':
			return '\r';
		case 't':
			return '\t';
		case 'v':
			return '\v';
		case '\'':
		case '"':
		case '\\':
			return p_letter;
		default:
			return 0;
	}
}

// Whether p_at (with p_left code points from it on) starts with p_text.
bool starts_with(const char32_t *p_at, int p_left, const char *p_text) {
	for (int i = 0; p_text[i]; i++) {
		if (i >= p_left || p_at[i] != char32_t(uint8_t(p_text[i]))) {
			return false;
		}
	}
	return true;
}

// Reads "&#x<hex>;" or "&#<decimal>;" at p_at. Returns the code points consumed
// (the ';' included), or 0 when the reference is malformed or names 0.
int read_numeric_reference(const char32_t *p_at, int p_left, char32_t *r_char) {
	if (p_left > 2 && p_at[2] == 'x') {
		uint32_t value = 0;
		int i = 3;
		for (; i < p_left && is_hex_digit(p_at[i]); i++) {
			if (value > 0x0FFFFFFF) {
				return 0;
			}
			value = value * 16 + uint32_t(hex_digit_value(p_at[i]));
		}
		if (i >= p_left || p_at[i] != ';' || value == 0) {
			return 0;
		}
		*r_char = value;
		return i + 1;
	}
	int i = 2;
	while (i < p_left && is_digit(p_at[i])) {
		i++;
	}
	if (i >= p_left || p_at[i] != ';') {
		return 0;
	}
	// Clamped silently: any value past 32 bits is refused below.
	const int64_t value = String::to_int(p_at + 2, i - 2, true);
	if (value < 1 || value > 0xFFFFFFFF) {
		return 0;
	}
	*r_char = char32_t(value);
	return i + 1;
}

// Reads the character or character reference at p_at (p_left code points from
// it on, p_left > 0). Returns the code points consumed; *r_char is the result.
int read_xml_char(const char32_t *p_at, int p_left, char32_t *r_char) {
	*r_char = p_at[0];
	if (p_at[0] != '&' || p_left <= 3) {
		return 1;
	}
	if (p_at[1] == '#') {
		const int consumed = read_numeric_reference(p_at, p_left, r_char);
		return consumed > 0 ? consumed : 1;
	}
	static constexpr struct {
		const char *name;
		char32_t value;
	} NAMED[] = {{"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
	for (const auto &named : NAMED) {
		if (starts_with(p_at, p_left, named.name)) {
			*r_char = named.value;
			return text_length(named.name);
		}
	}
	return 1;
}

bool is_unreserved(uint8_t p_byte) {
	return is_ascii_alphanumeric(p_byte) || p_byte == '-' || p_byte == '.' || p_byte == '_' || p_byte == '~';
}

int capital_hex_value(uint8_t p_byte) {
	return p_byte >= 'a' ? -1 : hex_digit_value(p_byte);
}

String percent_decode(const String &p_this, bool p_plus_is_space) {
	if (p_this.find_char('%') < 0 && (!p_plus_is_space || p_this.find_char('+') < 0)) {
		return p_this;
	}
	CharString bytes = p_this.utf8();
	const int count = bytes.length();
	// Decoding only shortens, so the bytes are rewritten in place.
	char *data = bytes.ptrw();
	int written = 0;
	for (int i = 0; i < count; i++) {
		const uint8_t byte = uint8_t(data[i]);
		const int high = i + 2 < count ? capital_hex_value(uint8_t(data[i + 1])) : -1;
		const int low = i + 2 < count ? capital_hex_value(uint8_t(data[i + 2])) : -1;
		if (byte == '%' && high >= 0 && low >= 0) {
			data[written++] = char(high * 16 + low);
			i += 2;
		} else {
			data[written++] = p_plus_is_space && byte == '+' ? ' ' : char(byte);
		}
	}
	const String decoded = String::from_utf8(data, written);
	return decoded == p_this ? p_this : decoded;
}

} // namespace

String String::c_escape() const {
	return escape(*this, c_escape_text, false);
}

String String::c_escape_keep_lines() const {
	return escape(*this, keep_lines_escape_text, false);
}

String String::json_escape() const {
	return escape(*this, json_escape_text, false);
}

String String::xml_escape(bool p_escape_quotes) const {
	return escape(*this, xml_escape_text, p_escape_quotes);
}

String String::c_unescape() const {
	if (find_char('\\') < 0) {
		return *this;
	}
	const int count = length();
	const char32_t *chars = ptr();
	String result;
	ERR_FAIL_COND_V(result.resize(int64_t(count) + 1) != OK, *this);
	char32_t *to = result.ptrw();
	int written = 0;
	for (int i = 0; i < count; i++) {
		const char32_t unescaped = chars[i] == '\\' ? c_unescaped(chars[i + 1]) : 0;
		to[written++] = unescaped ? unescaped : chars[i];
		i += unescaped ? 1 : 0;
	}
	if (written == count) {
		return *this;
	}
	to[written] = 0;
	ERR_FAIL_COND_V(result.resize(int64_t(written) + 1) != OK, *this);
	return result;
}

String String::xml_unescape() const {
	const int count = length();
	const char32_t *chars = ptr();
	char32_t c;
	int result_length = 0;
	for (int i = 0; i < count; i += read_xml_char(chars + i, count - i, &c)) {
		result_length++;
	}
	if (result_length == count) {
		return *this;
	}
	String result;
	ERR_FAIL_COND_V(result.resize(int64_t(result_length) + 1) != OK, *this);
	char32_t *to = result.ptrw();
	for (int i = 0; i < count; to++) {
		i += read_xml_char(chars + i, count - i, to);
	}
	*to = 0;
	return result;
}

String String::uri_encode() const {
	const CharString bytes = utf8();
	const uint8_t *data = reinterpret_cast<const uint8_t *>(bytes.get_data());
	int64_t total = 0;
	for (int i = 0; i < bytes.length(); i++) {
		total += is_unreserved(data[i]) ? 1 : 3;
	}
	if (total == length()) {
		return *this;
	}
	ERR_FAIL_COND_V_MSG(total > MAX_LENGTH, String(), "Text would exceed the longest length a String can hold.");
	String result;
	ERR_FAIL_COND_V(result.resize(total + 1) != OK, String());
	char32_t *to = result.ptrw();
	for (int i = 0; i < bytes.length(); i++) {
		if (is_unreserved(data[i])) {
			*to++ = data[i];
		} else {
			*to++ = '%';
			*to++ = char32_t(HEX_CAPITALS[data[i] >> 4]);
			*to++ = char32_t(HEX_CAPITALS[data[i] & 0xF]);
		}
	}
	*to = 0;
	return result;
}

String String::uri_decode() const {
	return percent_decode(*this, true);
}

String String::uri_file_decode() const {
	return percent_decode(*this, false);
}

String String::quote_config_key() const {
	const char32_t *chars = ptr();
	for (int i = 0; i < length(); i++) {
		const char32_t c = chars[i];
		if (c < '!' || c > '~' || c == '"' || c == ';' || c == '=' || c == '[' || c == ']') {
			return "\"" + c_escape_keep_lines() + "\"";
		}
	}
	return *this;
}

String String::quote(const String &p_quote) const {
	return p_quote + *this + p_quote;
}

String String::unquote() const {
	if (!has_enclosing_quotes()) {
		return *this;
	}
	return length() <= 2 ? String() : substr(1, length() - 2);
}
