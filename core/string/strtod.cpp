// built_in_strtod: the engine's only text-to-double conversion.
//
// Decimal notation only, whatever the locale: '.' is the point, no hexadecimal
// form, no "inf" or "nan" words. At most 18 significant digits are used (leading
// zeros do not count); later ones are ignored, not rounded. The value of the digits used is rounded
// correctly (to nearest, ties to even), so every double the engine writes as
// text reads back unchanged, the subnormals and the extremes included: a chain
// of double multiplications by powers of ten would overflow its scale past
// 1e308 and round several times. Pure function, no allocation, any thread.
//
// The text is read in one pass that gathers the digits used into an integer;
// beyond the exact cases fast_float rounds that integer times its power of ten,
// which is the value its own text parser computes from the same digits.

#include "core/string/ustring.h"

#include "core/string/char_utils.h"

#include <fast_float/fast_float.h>

#include <charconv>
#include <cmath>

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
	double value = 0.0;
	// The 128-bit product of the mantissa and the power decides the rounding for
	// nearly every input; a negative binary exponent says it could not.
	const fast_float::adjusted_mantissa rounded =
			fast_float::compute_float<fast_float::binary_format<double>>(p_exponent, p_mantissa);
	if (rounded.power2 >= 0) {
		fast_float::to_float(false, rounded, value);
		return value;
	}
	// The rare undecided products: the full parser compares against the digits.
	char text[48];
	const std::to_chars_result digits = std::to_chars(text, text + 20, p_mantissa);
	*digits.ptr = 'e';
	const std::to_chars_result end = std::to_chars(digits.ptr + 1, text + sizeof(text), p_exponent);
	fast_float::from_chars(text, end.ptr, value);
	return value;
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

// The digits of a mantissa: the first MAX_DIGITS significant ones as an integer
// (leading zeros carry no information and are not counted), and how many digits,
// leading zeros included, that integer took from the text.
struct MantissaDigits {
	uint64_t value = 0;
	int used = 0;
	int64_t consumed = 0;

	void add(uint32_t p_digit) {
		if (used == MAX_DIGITS) {
			return;
		}
		consumed++;
		if (value != 0 || p_digit != 0) {
			value = value * 10 + p_digit;
			used++;
		}
	}
};

// Reads a run of digits into r_digits and returns the code point after it.
const char32_t *read_digits(const char32_t *p_cursor, MantissaDigits &r_digits) {
	for (uint32_t digit = uint32_t(*p_cursor - '0'); digit < 10; digit = uint32_t(*p_cursor - '0')) {
		r_digits.add(digit);
		p_cursor++;
	}
	return p_cursor;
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
	MantissaDigits digits;
	const char32_t *point = read_digits(cursor, digits);
	const int64_t decimal_position = point - cursor;
	const char32_t *mantissa_end = point;
	int64_t digit_count = decimal_position;
	if (*point == '.') {
		mantissa_end = read_digits(point + 1, digits);
		digit_count += mantissa_end - (point + 1);
	}
	if (digit_count == 0) {
		if (r_end) {
			*r_end = p_string;
		}
		return negative ? -0.0 : 0.0;
	}
	int64_t exponent;
	const char32_t *end = read_exponent(mantissa_end, &exponent);
	int64_t total = decimal_position - digits.consumed + exponent;
	if (digits.value != 0 && (total > MAX_EXPONENT || total < -MAX_EXPONENT)) {
		WARN_PRINT("Exponent too high");
		total = total > 0 ? MAX_EXPONENT : -MAX_EXPONENT;
	}
	if (r_end) {
		*r_end = end;
	}
	const double result = decimal_to_double(digits.value, total);
	return negative ? -result : result;
}
