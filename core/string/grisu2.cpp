#include "core/string/grisu2.h"

#include "core/string/grisu2_cached_powers.h"

#include <cstring>

namespace {

// A value f * 2^e with a 64-bit significand.
struct DiyFp {
	uint64_t f;
	int e;
};

// The field widths of an IEEE binary format.
struct BinaryFormat {
	int fraction_bits;
	int exponent_bits;
	int exponent_bias;
};

constexpr BinaryFormat DOUBLE_FORMAT = {52, 11, 1023};
constexpr BinaryFormat FLOAT_FORMAT = {23, 8, 127};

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

static_assert(GRISU2_CACHED_POWERS[0].decimal_exponent == -300, "the row index below assumes the first q is -300");

// The cached power c = 10^q, q in [k, k + 7] for k = ceil((-61 - e) * log10(2)),
// so that c * m+ lands in the exponent window.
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

// Number of decimal digits of p_value and the largest power of ten not above it.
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

// Digits of the finite value above zero whose bit pattern in p_format is p_bits.
// Only the boundaries m- and m+ depend on the precision.
int shortest_digits(uint64_t p_bits, const BinaryFormat &p_format, char *r_digits, int *r_exponent) {
	const uint64_t hidden_bit = uint64_t(1) << p_format.fraction_bits;
	const uint64_t fraction = p_bits & (hidden_bit - 1);
	const uint64_t exponent_mask = (uint64_t(1) << p_format.exponent_bits) - 1;
	const int biased = int((p_bits >> p_format.fraction_bits) & exponent_mask);
	const int denormal_exponent = 1 - p_format.exponent_bias - p_format.fraction_bits;
	const DiyFp v = biased != 0 ? DiyFp{fraction + hidden_bit, biased + denormal_exponent - 1}
								: DiyFp{fraction, denormal_exponent};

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

} // namespace

int grisu2_digits(double p_value, char *r_digits, int *r_exponent) {
	uint64_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return shortest_digits(bits, DOUBLE_FORMAT, r_digits, r_exponent);
}

int grisu2_digits_float(float p_value, char *r_digits, int *r_exponent) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return shortest_digits(bits, FLOAT_FORMAT, r_digits, r_exponent);
}
