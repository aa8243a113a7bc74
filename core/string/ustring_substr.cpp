// Substrings, insertion, erasure, repetition and padding of String. A result equal to the
// receiver shares its block; any other result is built in one allocation.

#include "core/string/ustring.h"

#include "core/variant/variant.h"

#include <cstring>

namespace {

// How many code points left() and right() keep: p_length, or all but -p_length
// when negative, within [0, p_count].
int side_length(int p_length, int p_count) {
	return CLAMP(p_length < 0 ? p_length + p_count : p_length, 0, p_count);
}

} // namespace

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
	return substr(0, side_length(p_length, length()));
}

String String::right(int p_length) const {
	const int side = side_length(p_length, length());
	return substr(length() - side, side);
}

String String::_splice(int p_from, int p_to, const String &p_what) const {
	const int count = length();
	const int insert_count = p_what.length();
	String result;
	int start;
	if (!result._grow_for_append(int64_t(count) - (p_to - p_from) + insert_count, &start)) {
		return String();
	}
	char32_t *dst = result.ptrw();
	memcpy(dst, ptr(), size_t(p_from) * sizeof(char32_t));
	memcpy(dst + p_from, p_what.ptr(), size_t(insert_count) * sizeof(char32_t));
	memcpy(dst + p_from + insert_count, ptr() + p_to, size_t(count - p_to) * sizeof(char32_t));
	return result;
}

String String::insert(int p_pos, const String &p_what) const {
	if (p_what.is_empty() || p_pos < 0) {
		return *this;
	}
	const int at = p_pos < length() ? p_pos : length();
	return _splice(at, at, p_what);
}

String String::erase(int p_pos, int p_chars) const {
	ERR_FAIL_COND_V_MSG(p_pos < 0, "",
						vformat("Invalid starting position for `String.erase()`: %d. Starting position must be "
								"positive or zero.",
								p_pos));
	ERR_FAIL_COND_V_MSG(p_chars < 0, "",
						vformat("Invalid character count for `String.erase()`: %d. Character count must be "
								"positive or zero.",
								p_chars));
	const int count = length();
	const int from = p_pos < count ? p_pos : count;
	const int to = int64_t(from) + p_chars < count ? from + p_chars : count;
	if (from == to) {
		return *this;
	}
	return _splice(from, to, String());
}

char32_t String::unicode_at(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, length(), 0);
	return ptr()[p_idx];
}

String String::reverse() const {
	const int count = length();
	if (count < 2) {
		return *this;
	}
	String result;
	int start;
	if (!result._grow_for_append(count, &start)) {
		return String();
	}
	const char32_t *src = ptr();
	char32_t *dst = result.ptrw();
	for (int i = 0; i < count; i++) {
		dst[i] = src[count - 1 - i];
	}
	return result;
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

// p_text with p_count copies of p_fill in front (p_front) or behind it, in one
// allocation. Sizes are computed in 64 bits: a result past MAX_LENGTH is refused
// and p_text comes back unchanged.
static String padded(const String &p_text, int p_count, const String &p_fill, bool p_front) {
	const int64_t fill_unit = p_fill.length();
	const int64_t fill_length = fill_unit * p_count;
	const int64_t text_length = p_text.length();
	ERR_FAIL_COND_V_MSG(text_length + fill_length > String::MAX_LENGTH, p_text,
						"Text would exceed the longest length a String can hold.");
	if (fill_length == 0) {
		return p_text;
	}
	String result;
	ERR_FAIL_COND_V(result.resize(text_length + fill_length + 1) != OK, p_text);
	char32_t *dst = result.ptrw();
	char32_t *fill_dst = p_front ? dst : dst + text_length;
	memcpy(p_front ? dst + fill_length : dst, p_text.ptr(), size_t(text_length) * sizeof(char32_t));
	for (int64_t i = 0; i < p_count; i++) {
		memcpy(fill_dst + i * fill_unit, p_fill.ptr(), size_t(fill_unit) * sizeof(char32_t));
	}
	dst[text_length + fill_length] = 0;
	return result;
}

String String::lpad(int p_min_length, const String &p_character) const {
	const int64_t missing = int64_t(p_min_length) - length();
	return missing > 0 ? padded(*this, int(missing), p_character, true) : *this;
}

String String::rpad(int p_min_length, const String &p_character) const {
	const int64_t missing = int64_t(p_min_length) - length();
	return missing > 0 ? padded(*this, int(missing), p_character, false) : *this;
}

String String::pad_decimals(int p_digits) const {
	const int point = find_char('.');
	if (p_digits <= 0) {
		return point == -1 ? *this : left(point);
	}
	if (point == -1) {
		ERR_FAIL_COND_V_MSG(int64_t(length()) + 1 + p_digits > MAX_LENGTH, *this,
							"Text would exceed the longest length a String can hold.");
		return padded(*this + ".", p_digits, "0", false);
	}
	const int present = length() - point - 1;
	if (present >= p_digits) {
		return left(point + p_digits + 1);
	}
	return padded(*this, p_digits - present, "0", false);
}

String itos(int64_t p_value) {
	return String::num_int64(p_value);
}
