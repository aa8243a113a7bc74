// Number parsing of String, independent of the locale. Magnitudes accumulate
// unsigned so that 9223372036854775808 can become the most negative value.
// Text-to-double conversion lives in strtod.cpp.

#include "core/string/ustring.h"

#include "core/string/char_utils.h"
#include "core/variant/variant.h"

namespace {

constexpr uint64_t MAX_MAGNITUDE_BY_TEN = 922337203685477580ULL;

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

int binary_digit_value(char32_t p_char) {
	return p_char == '0' || p_char == '1' ? int(p_char - '0') : -1;
}

// What reading a hexadecimal or binary text found. The scan stops at the
// first foreign character or at the digit that would overflow.
struct PrefixedInteger {
	uint64_t magnitude = 0;
	bool positive = true;
	bool overflow = false;
	int foreign = -1; // index of the first foreign character, or -1
};

// Reads an optional '-', an optional "0<p_prefix>" (either case) and digits of
// p_bits_per_digit bits each (1 or 4).
PrefixedInteger read_prefixed(const String &p_text, char32_t p_prefix, int p_bits_per_digit) {
	PrefixedInteger result;
	const char32_t *chars = p_text.ptr();
	const int count = p_text.length();
	int i = 0;
	if (chars[0] == '-') {
		result.positive = false;
		i++;
	}
	if (count > 2 && chars[i] == '0' && (chars[i + 1] | 0x20) == p_prefix) {
		i += 2;
	}
	// The magnitude may take one more digit without passing the signed range;
	// a negative one may also reach exactly 2^63 with a final 0 digit.
	const uint64_t bound = (uint64_t(1) << (63 - p_bits_per_digit)) - 1;
	const uint64_t negative_limit = bound + 1;
	for (; i < count; i++) {
		const int digit = p_bits_per_digit == 4 ? hex_digit_value(chars[i]) : binary_digit_value(chars[i]);
		if (digit < 0) {
			result.foreign = i;
			return result;
		}
		const bool reaches_minimum = !result.positive && result.magnitude == negative_limit && digit == 0;
		if (result.magnitude > bound && !reaches_minimum) {
			result.overflow = true;
			return result;
		}
		result.magnitude = (result.magnitude << p_bits_per_digit) + uint64_t(digit);
	}
	return result;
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

int64_t String::hex_to_int() const {
	const PrefixedInteger parsed = read_prefixed(*this, 'x', 4);
	if (parsed.foreign >= 0) {
		const char32_t c = ptr()[parsed.foreign];
		ERR_FAIL_V_MSG(0, vformat("Invalid hexadecimal notation character \"%c\" (U+%04X) in string \"%s\".",
								  int64_t(c), int64_t(c), *this));
	}
	ERR_FAIL_COND_V_MSG(parsed.overflow, parsed.positive ? INT64_MAX : INT64_MIN,
						overflow_message(*this, parsed.positive));
	return apply_sign(parsed.magnitude, parsed.positive);
}

int64_t String::bin_to_int() const {
	const PrefixedInteger parsed = read_prefixed(*this, 'b', 1);
	if (parsed.foreign >= 0) {
		return 0;
	}
	ERR_FAIL_COND_V_MSG(parsed.overflow, parsed.positive ? INT64_MAX : INT64_MIN,
						overflow_message(*this, parsed.positive));
	return apply_sign(parsed.magnitude, parsed.positive);
}

bool String::is_plain_number() const {
	const int count = length();
	if (count == 0) {
		return false;
	}
	const char32_t *chars = ptr();
	bool point = false;
	for (int i = chars[0] == '-' ? 1 : 0; i < count; i++) {
		if (chars[i] == '.') {
			if (point) {
				return false;
			}
			point = true;
		} else if (!is_digit(chars[i])) {
			return false;
		}
	}
	return true;
}
