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

// The two-digit texts of 0 to 99, one after the other.
constexpr char GRISU2_DIGIT_PAIRS[] = "0001020304050607080910111213141516171819"
									  "2021222324252627282930313233343536373839"
									  "4041424344454647484950515253545556575859"
									  "6061626364656667686970717273747576777879"
									  "8081828384858687888990919293949596979899";

// Writes the p_count decimal digits of p_value, two at a time from the end.
void write_all_digits(uint32_t p_value, int p_count, char *r_digits) {
	int at = p_count;
	while (at >= 2) {
		at -= 2;
		memcpy(r_digits + at, GRISU2_DIGIT_PAIRS + 2 * (p_value % 100), 2);
		p_value /= 100;
	}
	if (at == 1) {
		r_digits[0] = char('0' + p_value);
	}
}

int generate_digits(const DiyFp &p_w, const DiyFp &p_upper, uint64_t p_delta, char *r_digits, int *r_exponent) {
	const int shift = -p_upper.e;
	const uint64_t one = uint64_t(1) << shift;
	uint64_t dist = p_upper.f - p_w.f;
	const uint32_t p1 = uint32_t(p_upper.f >> shift);
	uint64_t p2 = p_upper.f & (one - 1);
	const int integer_digits = decimal_digit_count(p1);
	write_all_digits(p1, integer_digits, r_digits);
	int count = integer_digits;
	// The rest after the leading digits of p1 is never below p2, and it shrinks
	// as more digits are taken. Within delta, the digits end after the fewest
	// leading digits whose rest stays within it: the rest is built from the
	// last digit up, and the last `left` digits are dropped.
	if (p2 <= p_delta) {
		int left = 0;
		uint64_t rest = p2;
		while (left + 1 < integer_digits) {
			const uint64_t wider =
					rest +
					((uint64_t(r_digits[integer_digits - 1 - left] - '0') * GRISU2_POWERS_OF_TEN[left]) << shift);
			if (wider > p_delta) {
				break;
			}
			rest = wider;
			left++;
		}
		*r_exponent += left;
		round_last_digit(r_digits, integer_digits - left, p_delta, rest, uint64_t(GRISU2_POWERS_OF_TEN[left]) << shift,
						 dist);
		return integer_digits - left;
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
