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

DiyFp normalize(DiyFp p_value) {
	const int shift = __builtin_clzll(p_value.f);
	return {p_value.f << shift, p_value.e - shift};
}

// Upper 64 bits of the 128-bit product, rounded half up.
DiyFp multiply(const DiyFp &p_a, const DiyFp &p_b) {
	const unsigned __int128 product = (unsigned __int128)p_a.f * p_b.f + (uint64_t(1) << 63);
	return {uint64_t(product >> 64), p_a.e + p_b.e + 64};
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

constexpr uint32_t GRISU2_POWERS_OF_TEN[10] = {1,	   10,		100,	  1000,		 10000,
											   100000, 1000000, 10000000, 100000000, 1000000000};

// Number of decimal digits of p_value (1 for zero): the bit length gives the
// count or one more, and one comparison tells which.
int decimal_digit_count(uint32_t p_value) {
	const uint32_t value = p_value | 1;
	const int estimate = ((32 - __builtin_clz(value)) * 1233) >> 12;
	return estimate + (value >= GRISU2_POWERS_OF_TEN[estimate] ? 1 : 0);
}

template <uint32_t Power>
uint32_t split_leading_digit(uint32_t &r_value) {
	const uint32_t digit = r_value / Power;
	r_value %= Power;
	return digit;
}

// Takes the leading digit off r_value, a number of p_count digits. The divisor is
// a constant in each case so that the division becomes a multiplication.
uint32_t take_leading_digit(uint32_t &r_value, int p_count) {
	switch (p_count) {
		case 10:
			return split_leading_digit<1000000000u>(r_value);
		case 9:
			return split_leading_digit<100000000u>(r_value);
		case 8:
			return split_leading_digit<10000000u>(r_value);
		case 7:
			return split_leading_digit<1000000u>(r_value);
		case 6:
			return split_leading_digit<100000u>(r_value);
		case 5:
			return split_leading_digit<10000u>(r_value);
		case 4:
			return split_leading_digit<1000u>(r_value);
		case 3:
			return split_leading_digit<100u>(r_value);
		case 2:
			return split_leading_digit<10u>(r_value);
		default:
			return split_leading_digit<1u>(r_value);
	}
}

int generate_digits(const DiyFp &p_w, const DiyFp &p_upper, uint64_t p_delta, char *r_digits, int *r_exponent) {
	const int shift = -p_upper.e;
	const uint64_t one = uint64_t(1) << shift;
	uint64_t dist = p_upper.f - p_w.f;
	uint32_t p1 = uint32_t(p_upper.f >> shift);
	uint64_t p2 = p_upper.f & (one - 1);
	int left = decimal_digit_count(p1);
	int count = 0;
	while (left > 0) {
		r_digits[count++] = char('0' + take_leading_digit(p1, left));
		left--;
		const uint64_t rest = (uint64_t(p1) << shift) + p2;
		if (rest <= p_delta) {
			*r_exponent += left;
			round_last_digit(r_digits, count, p_delta, rest, uint64_t(GRISU2_POWERS_OF_TEN[left]) << shift, dist);
			return count;
		}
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

// Digits of the finite value above zero whose bit pattern in Format is p_bits.
// Only the boundaries m- and m+ depend on the precision.
template <BinaryFormat Format>
int shortest_digits(uint64_t p_bits, char *r_digits, int *r_exponent) {
	const uint64_t hidden_bit = uint64_t(1) << Format.fraction_bits;
	const uint64_t fraction = p_bits & (hidden_bit - 1);
	const uint64_t exponent_mask = (uint64_t(1) << Format.exponent_bits) - 1;
	const int biased = int((p_bits >> Format.fraction_bits) & exponent_mask);
	const int denormal_exponent = 1 - Format.exponent_bias - Format.fraction_bits;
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
	return shortest_digits<DOUBLE_FORMAT>(bits, r_digits, r_exponent);
}

int grisu2_digits_float(float p_value, char *r_digits, int *r_exponent) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return shortest_digits<FLOAT_FORMAT>(bits, r_digits, r_exponent);
}
