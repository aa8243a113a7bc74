#pragma once

// ASCII character classes for parsers and number text. Pure and allocation-free.

constexpr bool is_digit(char32_t p_char) {
	return p_char >= '0' && p_char <= '9';
}

constexpr bool is_ascii_letter(char32_t p_char) {
	return (p_char >= 'a' && p_char <= 'z') || (p_char >= 'A' && p_char <= 'Z');
}

constexpr bool is_ascii_alphanumeric(char32_t p_char) {
	return is_digit(p_char) || (p_char >= 'a' && p_char <= 'z') || (p_char >= 'A' && p_char <= 'Z');
}

constexpr bool is_hex_digit(char32_t p_char) {
	return is_digit(p_char) || (p_char >= 'a' && p_char <= 'f') || (p_char >= 'A' && p_char <= 'F');
}

// The value 0-15 of a hexadecimal digit, or -1 for any other code point.
constexpr int hex_digit_value(char32_t p_char) {
	if (is_digit(p_char)) {
		return int(p_char - '0');
	}
	if (p_char >= 'a' && p_char <= 'f') {
		return int(p_char - 'a') + 10;
	}
	if (p_char >= 'A' && p_char <= 'F') {
		return int(p_char - 'A') + 10;
	}
	return -1;
}
