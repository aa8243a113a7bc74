// Number text of the value notation. A double that is exactly a single-precision
// value is written with the shortest digits of that float, found by Grisu2 with
// the float's own rounding boundaries, so 0.1f stored in a double still writes
// "0.1". The layout of the digits is the one String::num_scientific() uses.
//
// The string library only generates double-precision digits, so the
// single-precision generation lives here; its steps mirror the double one.

#include "core/variant/variant_writer.h"

#include "core/string/grisu2.h"
#include "core/string/grisu2_cached_powers.h"
#include "core/string/ustring.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// A value f * 2^e with a 64-bit significand.
struct DiyFp {
	uint64_t f;
	int e;
};

constexpr uint32_t FLOAT_HIDDEN_BIT = uint32_t(1) << 23;
constexpr uint32_t FLOAT_FRACTION_MASK = FLOAT_HIDDEN_BIT - 1;
constexpr uint64_t TOP_BIT = uint64_t(1) << 63;

DiyFp normalize(DiyFp p_value) {
	while (!(p_value.f & TOP_BIT)) {
		p_value.f <<= 1;
		p_value.e--;
	}
	return p_value;
}

// Upper 64 bits of the 128-bit product, rounded half up.
DiyFp multiply(const DiyFp &p_a, const DiyFp &p_b) {
	const uint64_t mask = 0xFFFFFFFFu;
	const uint64_t a = p_a.f >> 32, b = p_a.f & mask;
	const uint64_t c = p_b.f >> 32, d = p_b.f & mask;
	const uint64_t ac = a * c, bc = b * c, ad = a * d, bd = b * d;
	uint64_t middle = (bd >> 32) + (ad & mask) + (bc & mask);
	middle += uint64_t(1) << 31;
	return {ac + (ad >> 32) + (bc >> 32) + (middle >> 32), p_a.e + p_b.e + 64};
}

// The cached power 10^q that brings c * m+ into the exponent window [-60, -32].
const Grisu2CachedPower &cached_power_for(int p_binary_exponent) {
	const int f = -61 - p_binary_exponent;
	const int k = f * 78913 / (1 << 18) + (f > 0 ? 1 : 0);
	return GRISU2_CACHED_POWERS[(k + 307) / GRISU2_CACHED_POWER_EXPONENT_STEP];
}

void round_last_digit(char *p_digits, int p_count, uint64_t p_delta, uint64_t p_rest, uint64_t p_ten, uint64_t p_dist) {
	while (p_rest < p_dist && p_delta - p_rest >= p_ten &&
		   (p_rest + p_ten < p_dist || p_dist - p_rest > p_rest + p_ten - p_dist)) {
		p_digits[p_count - 1]--;
		p_rest += p_ten;
	}
}

int integer_digit_count(uint32_t p_value, uint32_t *r_power) {
	uint32_t power = 1000000000u;
	int count = 10;
	while (power > p_value && power > 1) {
		power /= 10;
		count--;
	}
	*r_power = power;
	return count;
}

int generate_digits(const DiyFp &p_w, const DiyFp &p_upper, uint64_t p_delta, char *r_digits, int *r_exponent) {
	const int shift = -p_upper.e;
	const uint64_t one = uint64_t(1) << shift;
	uint64_t dist = p_upper.f - p_w.f;
	uint32_t p1 = uint32_t(p_upper.f >> shift);
	uint64_t p2 = p_upper.f & (one - 1);
	uint32_t power;
	int left = integer_digit_count(p1, &power);
	int count = 0;
	while (left > 0) {
		r_digits[count++] = char('0' + p1 / power);
		p1 %= power;
		left--;
		const uint64_t rest = (uint64_t(p1) << shift) + p2;
		if (rest <= p_delta) {
			*r_exponent += left;
			round_last_digit(r_digits, count, p_delta, rest, uint64_t(power) << shift, dist);
			return count;
		}
		power /= 10;
	}
	int fraction_digits = 0;
	do {
		p2 *= 10;
		p_delta *= 10;
		dist *= 10;
		r_digits[count++] = char('0' + (p2 >> shift));
		p2 &= one - 1;
		fraction_digits++;
	} while (p2 > p_delta);
	*r_exponent -= fraction_digits;
	round_last_digit(r_digits, count, p_delta, p2, one, dist);
	return count;
}

// Digits d1..dk of a finite float above zero with value ~ d1..dk * 10^e.
int float_digits(float p_value, char *r_digits, int *r_exponent) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	const uint32_t fraction = bits & FLOAT_FRACTION_MASK;
	const int biased = int((bits >> 23) & 0xFF);
	const DiyFp v = biased != 0 ? DiyFp{uint64_t(fraction) + FLOAT_HIDDEN_BIT, biased - 150} : DiyFp{fraction, -149};

	const DiyFp upper = normalize({(v.f << 1) + 1, v.e - 1});
	DiyFp lower = (fraction == 0 && biased > 1) ? DiyFp{(v.f << 2) - 1, v.e - 2} : DiyFp{(v.f << 1) - 1, v.e - 1};
	lower.f <<= lower.e - upper.e;
	lower.e = upper.e;

	const Grisu2CachedPower &power = cached_power_for(upper.e);
	const DiyFp c = {power.significand, power.binary_exponent};
	const DiyFp w = multiply(normalize(v), c);
	DiyFp w_upper = multiply(upper, c);
	DiyFp w_lower = multiply(lower, c);
	w_lower.f++;
	w_upper.f--;
	*r_exponent = -power.decimal_exponent;
	return generate_digits(w, w_upper, w_upper.f - w_lower.f, r_digits, r_exponent);
}

// Plain text up to 15 integer digits, "0.000ddd" down to 10^-4, else d.ddde+XX.
int layout_digits(const char *p_digits, int p_count, int p_exponent, char *r_out) {
	const int n = p_count + p_exponent;
	int out = 0;
	if (p_count <= n && n <= 15) {
		memcpy(r_out, p_digits, size_t(p_count));
		memset(r_out + p_count, '0', size_t(n - p_count));
		return n;
	}
	if (0 < n && n <= 15) {
		memcpy(r_out, p_digits, size_t(n));
		r_out[n] = '.';
		memcpy(r_out + n + 1, p_digits + n, size_t(p_count - n));
		return p_count + 1;
	}
	if (-4 < n && n <= 0) {
		r_out[out++] = '0';
		r_out[out++] = '.';
		memset(r_out + out, '0', size_t(-n));
		memcpy(r_out + out - n, p_digits, size_t(p_count));
		return out - n + p_count;
	}
	r_out[out++] = p_digits[0];
	if (p_count > 1) {
		r_out[out++] = '.';
		memcpy(r_out + out, p_digits + 1, size_t(p_count - 1));
		out += p_count - 1;
	}
	const int exponent = n - 1;
	const int magnitude = exponent < 0 ? -exponent : exponent;
	r_out[out++] = 'e';
	r_out[out++] = exponent < 0 ? '-' : '+';
	if (magnitude >= 100) {
		r_out[out++] = char('0' + magnitude / 100);
	}
	r_out[out++] = char('0' + magnitude / 10 % 10);
	r_out[out++] = char('0' + magnitude % 10);
	return out;
}

// The shortest digits of a finite, non-zero float.
String float_shortest_text(float p_value) {
	char text[32];
	int length = 0;
	if (std::signbit(p_value)) {
		text[length++] = '-';
		p_value = -p_value;
	}
	char digits[GRISU2_MAX_DIGITS];
	int exponent;
	const int count = float_digits(p_value, digits, &exponent);
	length += layout_digits(digits, count, exponent, text + length);
	return String::ascii(Span<char>(text, length));
}

// Whether p_value converts to single precision and back unchanged (never for NaN).
bool is_single_precision(double p_value) {
	if (std::isinf(p_value)) {
		return true;
	}
	return std::fabs(p_value) <= double(FLT_MAX) && double(float(p_value)) == p_value;
}

} // namespace

String VariantWriter::float_to_text(double p_value, bool p_compat) {
	if (p_value == 0) {
		return "0";
	}
	if (p_compat && std::isinf(p_value) && p_value < 0) {
		return "inf_neg";
	}
	if (std::isinf(p_value)) {
		return p_value < 0 ? "-inf" : "inf";
	}
	if (is_single_precision(p_value)) {
		return float_shortest_text(float(p_value));
	}
	return String::num_scientific(p_value);
}
