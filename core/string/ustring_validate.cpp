// Validation of String as identifiers, numbers, IP addresses and file names,
// and the repairs that turn any text into a valid identifier, node name or
// file name. Number tests follow the number readers, independent of the locale.

#include "core/string/ustring.h"

#include "core/io/ip_address.h"
#include "core/string/case_mapping.h"
#include "core/string/char_utils.h"

namespace {

// Each becomes '_' in file names; in table order.
constexpr const char *RESERVED_FILENAME_CHARS[] = {":", "/", "\\", "?", "*", "\"", "|", "%", "<", ">"};
// Code points a node name cannot hold.
constexpr char NODE_NAME_RESERVED[] = ".:@/\"%";
// Longest IPv6 text: eight groups of four digits and seven separators.
constexpr int MAX_IPV6_LENGTH = 39;
// Longest IPv4 text: four parts of three digits and three points.
constexpr int MAX_IPV4_LENGTH = 15;

// Index of the first code point after a sign; a lone "+" or "-" is not a sign.
int skip_sign(const String &p_text) {
	return p_text.length() > 1 && (p_text[0] == '+' || p_text[0] == '-') ? 1 : 0;
}

bool is_ascii_identifier_char(char32_t p_char) {
	return is_ascii_alphanumeric(p_char) || p_char == '_';
}

// Whether every code point from p_from on satisfies p_test; false when none is left.
template <typename Test>
bool all_from(const String &p_text, int p_from, Test p_test) {
	if (p_from >= p_text.length()) {
		return false;
	}
	for (int i = p_from; i < p_text.length(); i++) {
		if (!p_test(p_text[i])) {
			return false;
		}
	}
	return true;
}

} // namespace

bool String::is_valid_ascii_identifier() const {
	return !is_empty() && !is_digit(ptr()[0]) && all_from(*this, 0, is_ascii_identifier_char);
}

bool String::is_valid_unicode_identifier() const {
	return !is_empty() && is_unicode_identifier_start(ptr()[0]) &&
		   (length() == 1 || all_from(*this, 1, is_unicode_identifier_continue));
}

String String::validate_identifier_chars() const {
	if (is_empty()) {
		return "_";
	}
	String result = is_unicode_identifier_start(ptr()[0]) ? *this : "_" + *this;
	for (int i = 0; i < result.length(); i++) {
		if (!is_unicode_identifier_continue(result[i])) {
			result.set(i, '_');
		}
	}
	return result;
}

String String::validate_node_name() const {
	return replace_chars(NODE_NAME_RESERVED, '_');
}

bool String::is_valid_int() const {
	return !is_empty() && all_from(*this, skip_sign(*this), is_digit);
}

bool String::is_valid_hex_number(bool p_with_prefix) const {
	if (is_empty()) {
		return false;
	}
	int from = skip_sign(*this);
	if (p_with_prefix) {
		if (length() < 3 || ptr()[from] != '0' || ptr()[from + 1] != 'x') {
			return false;
		}
		from += 2;
	}
	return all_from(*this, from, is_hex_digit);
}

bool String::is_valid_float() const {
	if (is_empty()) {
		return false;
	}
	bool mantissa_digit = false;
	bool exponent_marker = false;
	bool point = false;
	bool exponent_sign = false;
	bool exponent_digit = false;
	for (int i = skip_sign(*this); i < length(); i++) {
		const char32_t c = ptr()[i];
		if (is_digit(c)) {
			(exponent_marker ? exponent_digit : mantissa_digit) = true;
		} else if ((c == 'e' || c == 'E') && !exponent_marker && mantissa_digit) {
			exponent_marker = true;
		} else if (c == '.' && !point && !exponent_marker) {
			point = true;
		} else if ((c == '+' || c == '-') && exponent_marker && !exponent_sign && !exponent_digit) {
			exponent_sign = true;
		} else {
			return false;
		}
	}
	return mantissa_digit;
}

bool String::is_valid_ip_address() const {
	uint8_t bytes[16];
	if (length() >= 1 && length() <= MAX_IPV6_LENGTH && find_char(':') >= 0) {
		return IPAddress::parse_ipv6(*this, bytes);
	}
	return length() <= MAX_IPV4_LENGTH && IPAddress::parse_ipv4(*this, 0, bytes);
}

bool String::is_valid_filename() const {
	if (is_empty() || strip_edges() != *this || *this == "." || *this == "..") {
		return false;
	}
	for (const char *reserved : RESERVED_FILENAME_CHARS) {
		if (find_char(char32_t(uint8_t(reserved[0]))) >= 0) {
			return false;
		}
	}
	return true;
}

String String::validate_filename() const {
	String result = strip_edges();
	for (const char *reserved : RESERVED_FILENAME_CHARS) {
		result = result.replace_latin1(reserved, "_");
	}
	return result;
}
