// Number parsing of String: integers and built_in_strtod, independent of the
// locale. Magnitudes accumulate unsigned so that 9223372036854775808 can
// become the most negative value.

#include "core/string/ustring.h"

#include "core/string/char_utils.h"

namespace {

constexpr uint64_t MAX_MAGNITUDE_BY_TEN = 922337203685477580ULL;
// A decimal exponent past this scales every non-zero fraction to 0 or infinity.
constexpr int MAX_EXPONENT = 511;
// Entry k is 10^(2^k).
constexpr double POWERS_OF_TEN[] = {1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128, 1e256};

// Whether adding p_digit to the magnitude leaves the signed 64-bit range.
bool digit_overflows(uint64_t p_magnitude, char32_t p_digit, bool p_positive) {
	return p_magnitude > MAX_MAGNITUDE_BY_TEN ||
		   (p_magnitude == MAX_MAGNITUDE_BY_TEN && p_digit > (p_positive ? U'7' : U'8'));
}

int64_t apply_sign(uint64_t p_magnitude, bool p_positive) {
	return p_positive ? int64_t(p_magnitude) : int64_t(0 - p_magnitude);
}

String overflow_message(const String &p_text, bool p_positive) {
	return "Cannot represent " + p_text + " as a 64-bit signed integer, since the value is " +
		   (p_positive ? "too large." : "too small.");
}

// Reads up to p_count digits (a '.' among them is stepped over) into an integer.
int64_t read_digits(const char32_t **r_cursor, int p_count) {
	int64_t value = 0;
	for (int i = 0; i < p_count; i++) {
		if (**r_cursor == '.') {
			(*r_cursor)++;
		}
		value = value * 10 + int64_t(*(*r_cursor)++ - '0');
	}
	return value;
}

// Reads "e[+-]digits" at p_cursor. Returns the end of the number: after the
// digits, or p_cursor itself when no digit follows the marker and its sign.
const char32_t *read_exponent(const char32_t *p_cursor, int *r_exponent) {
	*r_exponent = 0;
	if (*p_cursor != 'e' && *p_cursor != 'E') {
		return p_cursor;
	}
	const char32_t *cursor = p_cursor + 1;
	const bool negative = *cursor == '-';
	if (*cursor == '-' || *cursor == '+') {
		cursor++;
	}
	if (!is_digit(*cursor)) {
		return p_cursor;
	}
	int value = 0;
	for (; is_digit(*cursor); cursor++) {
		// Larger exponents clamp to MAX_EXPONENT anyway; stop before int overflow.
		if (value <= MAX_EXPONENT * 10) {
			value = value * 10 + int(*cursor - '0');
		}
	}
	*r_exponent = negative ? -value : value;
	return cursor;
}

} // namespace

int64_t String::to_int() const {
	const int count = length();
	if (count == 0) {
		return 0;
	}
	const int point = find_char('.');
	const int end = point < 0 ? count : point;
	const char32_t *chars = ptr();
	uint64_t magnitude = 0;
	bool positive = true;
	for (int i = 0; i < end; i++) {
		const char32_t c = chars[i];
		if (is_digit(c)) {
			const bool overflow = digit_overflows(magnitude, c, positive);
			ERR_FAIL_COND_V_MSG(overflow, positive ? INT64_MAX : INT64_MIN, overflow_message(*this, positive));
			magnitude = magnitude * 10 + (c - '0');
		} else if (c == '-' && magnitude == 0) {
			positive = !positive;
		}
	}
	return apply_sign(magnitude, positive);
}

int64_t String::to_int(const char32_t *p_chars, int p_length, bool p_clamp) {
	if (!p_chars || p_length == 0 || p_chars[0] == 0) {
		return 0;
	}
	bool started = false;
	bool positive = true;
	uint64_t magnitude = 0;
	for (int i = 0; (p_length < 0 || i < p_length) && p_chars[i] != 0; i++) {
		const char32_t c = p_chars[i];
		if (!is_digit(c)) {
			if (started) {
				break;
			}
			if (c == '-' || c == '+') {
				positive = c == '+';
				started = true;
			}
			continue;
		}
		started = true;
		if (digit_overflows(magnitude, c, positive)) {
			if (p_clamp) {
				return positive ? INT64_MAX : INT64_MIN;
			}
			int text_length = 0;
			while ((p_length < 0 || text_length < p_length) && p_chars[text_length] != 0) {
				text_length++;
			}
			ERR_FAIL_V_MSG(positive ? INT64_MAX : INT64_MIN, overflow_message(String(p_chars, text_length), positive));
		}
		magnitude = magnitude * 10 + (c - '0');
	}
	return apply_sign(magnitude, positive);
}

double String::to_float() const {
	return is_empty() ? 0.0 : built_in_strtod(ptr());
}

double built_in_strtod(const char32_t *p_string, const char32_t **r_end) {
	const char32_t *cursor = p_string;
	while (*cursor == ' ' || *cursor == '\t' || *cursor == '\n') {
		cursor++;
	}
	const bool negative = *cursor == '-';
	if (*cursor == '-' || *cursor == '+') {
		cursor++;
	}
	int scanned = 0;
	int point = -1;
	for (;; scanned++) {
		const char32_t c = cursor[scanned];
		if (!is_digit(c)) {
			if (c != '.' || point >= 0) {
				break;
			}
			point = scanned;
		}
	}
	const int decimal_position = point < 0 ? scanned : point;
	int digit_count = point < 0 ? scanned : scanned - 1;
	if (digit_count == 0) {
		if (r_end) {
			*r_end = p_string;
		}
		return negative ? -0.0 : 0.0;
	}
	// Digits past the 18th are ignored, not rounded.
	int fraction_exponent;
	if (digit_count > 18) {
		fraction_exponent = decimal_position - 18;
		digit_count = 18;
	} else {
		fraction_exponent = decimal_position - digit_count;
	}
	const char32_t *mantissa_end = cursor + scanned;
	const int high_count = digit_count > 9 ? digit_count - 9 : 0;
	const int64_t high = read_digits(&cursor, high_count);
	const int64_t low = read_digits(&cursor, digit_count - high_count);
	const double fraction = 1e9 * double(high) + double(low);

	int exponent;
	const char32_t *end = read_exponent(mantissa_end, &exponent);
	const int total = fraction_exponent + exponent;
	int magnitude = total < 0 ? -total : total;
	if (magnitude > MAX_EXPONENT) {
		WARN_PRINT("Exponent too high");
		magnitude = MAX_EXPONENT;
	}
	double scale = 1.0;
	for (int k = 0; magnitude != 0; k++, magnitude >>= 1) {
		if (magnitude & 1) {
			scale *= POWERS_OF_TEN[k];
		}
	}
	const double result = total < 0 ? fraction / scale : fraction * scale;
	if (r_end) {
		*r_end = end;
	}
	return negative ? -result : result;
}
