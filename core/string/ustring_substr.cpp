// Substrings, repetition and padding of String. A result equal to the
// receiver shares its block; any other result is built in one allocation.

#include "core/string/ustring.h"

#include <cstring>

int String::find_char(char32_t p_char, int p_from) const {
	const int count = length();
	if (p_from < 0) {
		p_from += count;
	}
	if (p_from < 0 || p_from >= count) {
		return -1;
	}
	const char32_t *chars = ptr();
	for (int i = p_from; i < count; i++) {
		if (chars[i] == p_char) {
			return i;
		}
	}
	return -1;
}

String String::substr(int p_from, int p_chars) const {
	const int count = length();
	if (p_chars == -1) {
		p_chars = count - p_from;
	}
	if (count == 0 || p_from < 0 || p_from >= count || p_chars <= 0) {
		return String();
	}
	if (int64_t(p_from) + p_chars > count) {
		p_chars = count - p_from;
	}
	if (p_from == 0 && p_chars == count) {
		return *this;
	}
	String result;
	result.append_span(Span<char32_t>(ptr() + p_from, p_chars));
	return result;
}

String String::left(int p_length) const {
	if (p_length < 0) {
		p_length += length();
	}
	if (p_length <= 0) {
		return String();
	}
	if (p_length >= length()) {
		return *this;
	}
	return substr(0, p_length);
}

String String::repeat(int p_count) const {
	ERR_FAIL_COND_V_MSG(p_count < 0, "", "Parameter count should be a positive number.");
	if (p_count == 0 || is_empty()) {
		return String();
	}
	if (p_count == 1) {
		return *this;
	}
	const int64_t unit = length();
	const int64_t total = unit * p_count;
	ERR_FAIL_COND_V_MSG(total > MAX_LENGTH, String(), "Text would exceed the longest length a String can hold.");
	String result;
	ERR_FAIL_COND_V(result.resize(total + 1) != OK, String());
	char32_t *dst = result.ptrw();
	memcpy(dst, ptr(), size_t(unit) * sizeof(char32_t));
	// Doubling copies: log2(count) memory copies instead of count.
	int64_t present = 1;
	while (present < p_count) {
		const int64_t block = present < p_count - present ? present : p_count - present;
		memcpy(dst + present * unit, dst, size_t(block * unit) * sizeof(char32_t));
		present += block;
	}
	dst[total] = 0;
	return result;
}

String String::lpad(int p_min_length, const String &p_character) const {
	const int missing = p_min_length - length();
	if (missing <= 0) {
		return *this;
	}
	return p_character.repeat(missing) + *this;
}

String String::rpad(int p_min_length, const String &p_character) const {
	const int missing = p_min_length - length();
	if (missing <= 0) {
		return *this;
	}
	return *this + p_character.repeat(missing);
}

String String::pad_decimals(int p_digits) const {
	String text = *this;
	int point = find_char('.');
	if (point == -1) {
		if (p_digits <= 0) {
			return text;
		}
		point = text.length();
		text += ".";
	} else if (p_digits <= 0) {
		return text.left(point);
	}
	const int present = text.length() - point - 1;
	if (present > p_digits) {
		return text.left(point + p_digits + 1);
	}
	if (present == p_digits) {
		return text;
	}
	return text + String("0").repeat(p_digits - present);
}

String itos(int64_t p_value) {
	return String::num_int64(p_value);
}
