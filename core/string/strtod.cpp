// built_in_strtod: the engine's only text-to-double conversion.
//
// Decimal notation only, whatever the locale: '.' is the point, no hexadecimal
// form, no "inf" or "nan" words. At most 18 significant digits are used (leading
// zeros do not count); later ones are ignored, not rounded. The value of the digits used is rounded
// correctly (to nearest, ties to even), so every double the engine writes as
// text reads back unchanged, the subnormals and the extremes included: a chain
// of double multiplications by powers of ten would overflow its scale past
// 1e308 and round several times. Pure function, no allocation, any thread.

#include "core/string/ustring.h"

#include "core/string/char_utils.h"

#include <cmath>
#include <cstring>

namespace {

// Digits past this many are ignored.
constexpr int MAX_DIGITS = 18;
// A decimal exponent past this scales every non-zero mantissa to 0 or infinity.
constexpr int MAX_EXPONENT = 511;
// Exponent digits saturate here: far past any count of mantissa digits a text
// can hold, so their sum with the point's offset stays exact wherever it matters.
constexpr int64_t EXPONENT_SATURATION = int64_t(1) << 40;
// Beyond these decimal exponents any mantissa below 10^18 gives infinity or 0.
constexpr int64_t OVERFLOW_EXPONENT = 308;
constexpr int64_t UNDERFLOW_EXPONENT = -343;
// Powers of ten a double holds exactly, and the mantissas it holds exactly.
constexpr double EXACT_POWERS_OF_TEN[] = {1e0,	1e1,  1e2,	1e3,  1e4,	1e5,  1e6,	1e7,  1e8,	1e9,  1e10, 1e11,
										  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MAX_EXACT_POWER = 22;
constexpr uint64_t MAX_EXACT_MANTISSA = uint64_t(1) << 53;
constexpr uint32_t POWERS_OF_FIVE[] = {1,	  5,	  25,	   125,		625,	  3125,		 15625,
									   78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};
constexpr int MAX_POWER_OF_FIVE = 13;

// Unsigned integer wide enough for 10^18 * 5^308 and for 5^343 shifted by 64 bits.
class BigInt {
	static constexpr int MAX_WORDS = 32;
	uint32_t words[MAX_WORDS] = {}; // least significant first
	int count = 0;					// words in use; the top one is non-zero

	void trim() {
		while (count > 0 && words[count - 1] == 0) {
			count--;
		}
	}

public:
	explicit BigInt(uint64_t p_value) {
		words[0] = uint32_t(p_value);
		words[1] = uint32_t(p_value >> 32);
		count = 2;
		trim();
	}

	bool is_zero() const { return count == 0; }

	int bit_length() const { return count == 0 ? 0 : (count - 1) * 32 + (32 - __builtin_clz(words[count - 1])); }

	void multiply(uint32_t p_factor) {
		uint64_t carry = 0;
		for (int i = 0; i < count; i++) {
			const uint64_t product = uint64_t(words[i]) * p_factor + carry;
			words[i] = uint32_t(product);
			carry = product >> 32;
		}
		if (carry != 0) {
			CRASH_COND(count == MAX_WORDS);
			words[count++] = uint32_t(carry);
		}
	}

	void multiply_by_power_of_five(int p_exponent) {
		for (; p_exponent > MAX_POWER_OF_FIVE; p_exponent -= MAX_POWER_OF_FIVE) {
			multiply(POWERS_OF_FIVE[MAX_POWER_OF_FIVE]);
		}
		multiply(POWERS_OF_FIVE[p_exponent]);
	}

	void shift_left(int p_bits) {
		if (count == 0 || p_bits == 0) {
			return;
		}
		const int word_shift = p_bits / 32;
		const int bit_shift = p_bits % 32;
		CRASH_COND(count + word_shift + 1 > MAX_WORDS);
		words[count + word_shift] = 0;
		for (int i = count - 1; i >= 0; i--) {
			const uint64_t moved = uint64_t(words[i]) << bit_shift;
			words[i + word_shift + 1] |= uint32_t(moved >> 32);
			words[i + word_shift] = uint32_t(moved);
		}
		memset(words, 0, sizeof(uint32_t) * size_t(word_shift));
		count += word_shift + 1;
		trim();
	}

	int compare(const BigInt &p_other) const {
		if (count != p_other.count) {
			return count < p_other.count ? -1 : 1;
		}
		for (int i = count - 1; i >= 0; i--) {
			if (words[i] != p_other.words[i]) {
				return words[i] < p_other.words[i] ? -1 : 1;
			}
		}
		return 0;
	}

	// Requires *this >= p_other.
	void subtract(const BigInt &p_other) {
		uint64_t borrow = 0;
		for (int i = 0; i < count; i++) {
			const uint64_t taken = uint64_t(i < p_other.count ? p_other.words[i] : 0) + borrow;
			borrow = words[i] < taken ? 1 : 0;
			words[i] = uint32_t(uint64_t(words[i]) - taken);
		}
		trim();
	}
};

// The double nearest to p_bits * 2^p_exponent, where p_bits has its top bit set
// and p_sticky tells that the exact value lies above p_bits * 2^p_exponent.
double round_to_double(uint64_t p_bits, bool p_sticky, int p_exponent) {
	const int leading_exponent = p_exponent + 63;
	if (leading_exponent > 1023) {
		return INFINITY;
	}
	// A normal double keeps 53 bits; a subnormal keeps fewer.
	int dropped = 11;
	if (leading_exponent < -1022) {
		dropped += -1022 - leading_exponent;
	}
	if (dropped > 64) {
		return 0.0;
	}
	const uint64_t kept = dropped == 64 ? 0 : p_bits >> dropped;
	const uint64_t rest = dropped == 64 ? p_bits : p_bits & ((uint64_t(1) << dropped) - 1);
	const uint64_t half = uint64_t(1) << (dropped - 1);
	const bool round_up = rest > half || (rest == half && (p_sticky || (kept & 1) != 0));
	// At most 2^53, so the conversion is exact; ldexp only moves the exponent.
	return std::ldexp(double(kept + (round_up ? 1 : 0)), p_exponent + dropped);
}

// The double nearest to p_mantissa * 10^p_exponent, for p_mantissa below 10^18.
double decimal_to_double(uint64_t p_mantissa, int64_t p_exponent) {
	if (p_mantissa == 0 || p_exponent < UNDERFLOW_EXPONENT) {
		return 0.0;
	}
	if (p_exponent > OVERFLOW_EXPONENT) {
		return INFINITY;
	}
	// Exact operands: one correctly rounded operation.
	if (p_mantissa <= MAX_EXACT_MANTISSA && p_exponent >= -MAX_EXACT_POWER && p_exponent <= MAX_EXACT_POWER) {
		const double mantissa = double(p_mantissa);
		return p_exponent >= 0 ? mantissa * EXACT_POWERS_OF_TEN[p_exponent]
							   : mantissa / EXACT_POWERS_OF_TEN[-p_exponent];
	}
	// value = numerator / denominator * 2^exponent, exactly.
	const int exponent = int(p_exponent);
	BigInt numerator(p_mantissa);
	BigInt denominator(1);
	if (exponent > 0) {
		numerator.multiply_by_power_of_five(exponent);
	} else {
		denominator.multiply_by_power_of_five(-exponent);
	}
	// Scale to numerator / denominator in [1, 2), keeping track in the binary exponent.
	int binary_exponent = exponent;
	const int length_difference = numerator.bit_length() - denominator.bit_length();
	if (length_difference < 0) {
		numerator.shift_left(-length_difference);
	} else {
		denominator.shift_left(length_difference);
	}
	binary_exponent += length_difference;
	if (numerator.compare(denominator) < 0) {
		numerator.shift_left(1);
		binary_exponent--;
	}
	// 64 bits of the quotient; the remainder tells whether the value lies above them.
	uint64_t bits = 0;
	for (int i = 0; i < 64; i++) {
		bits <<= 1;
		if (numerator.compare(denominator) >= 0) {
			numerator.subtract(denominator);
			bits |= 1;
		}
		numerator.shift_left(1);
	}
	return round_to_double(bits, !numerator.is_zero(), binary_exponent - 63);
}

// Reads "e[+-]digits" at p_cursor. Returns the end of the number: after the
// digits, or p_cursor itself when no digit follows the marker and its sign.
const char32_t *read_exponent(const char32_t *p_cursor, int64_t *r_exponent) {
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
	int64_t value = 0;
	for (; is_digit(*cursor); cursor++) {
		if (value < EXPONENT_SATURATION) {
			value = value * 10 + int64_t(*cursor - '0');
		}
	}
	*r_exponent = negative ? -value : value;
	return cursor;
}

// Reads the first MAX_DIGITS significant digits of the mantissa, stepping over
// its point; leading zeros carry no information and are not counted.
// *r_consumed receives the number of digits read, leading zeros included.
uint64_t read_mantissa(const char32_t *p_cursor, int64_t p_digit_count, int64_t *r_consumed) {
	uint64_t value = 0;
	int used = 0;
	int64_t consumed = 0;
	for (; consumed < p_digit_count && used < MAX_DIGITS; p_cursor++) {
		if (*p_cursor == '.') {
			continue;
		}
		consumed++;
		if (value != 0 || *p_cursor != '0') {
			value = value * 10 + uint64_t(*p_cursor - '0');
			used++;
		}
	}
	*r_consumed = consumed;
	return value;
}

} // namespace

double built_in_strtod(const char32_t *p_string, const char32_t **r_end) {
	const char32_t *cursor = p_string;
	while (*cursor == ' ' || *cursor == '\t' || *cursor == '\n') {
		cursor++;
	}
	const bool negative = *cursor == '-';
	if (*cursor == '-' || *cursor == '+') {
		cursor++;
	}
	int64_t scanned = 0;
	int64_t point = -1;
	for (;; scanned++) {
		const char32_t c = cursor[scanned];
		if (!is_digit(c)) {
			if (c != '.' || point >= 0) {
				break;
			}
			point = scanned;
		}
	}
	const int64_t decimal_position = point < 0 ? scanned : point;
	const int64_t digit_count = point < 0 ? scanned : scanned - 1;
	if (digit_count == 0) {
		if (r_end) {
			*r_end = p_string;
		}
		return negative ? -0.0 : 0.0;
	}
	int64_t consumed;
	const uint64_t mantissa = read_mantissa(cursor, digit_count, &consumed);

	int64_t exponent;
	const char32_t *end = read_exponent(cursor + scanned, &exponent);
	int64_t total = decimal_position - consumed + exponent;
	if (mantissa != 0 && (total > MAX_EXPONENT || total < -MAX_EXPONENT)) {
		WARN_PRINT("Exponent too high");
		total = total > 0 ? MAX_EXPONENT : -MAX_EXPONENT;
	}
	if (r_end) {
		*r_end = end;
	}
	const double result = decimal_to_double(mantissa, total);
	return negative ? -result : result;
}
