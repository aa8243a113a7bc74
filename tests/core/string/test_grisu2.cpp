#include "core/string/grisu2.h"

#include "core/string/grisu2_cached_powers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace test_grisu2_local {

struct FloatDigits {
	std::string digits;
	int exponent;
};

FloatDigits float_digits(float p_value) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = grisu2_digits_float(p_value, digits, &exponent);
	return {std::string(digits, size_t(count)), exponent};
}

float read_float(const FloatDigits &p_digits) {
	const std::string text = p_digits.digits + "e" + std::to_string(p_digits.exponent);
	return strtof(text.c_str(), nullptr);
}

struct FloatDigitsCase {
	float value;
	const char *digits;
	int exponent;
};

TEST(Grisu2, FloatDigitsAreThoseOfTheFloat) {
	const FloatDigitsCase cases[] = {
			{0.1f, "1", -1},
			{1.0f / 3.0f, "33333334", -8},
			{1.0f, "1", 0},
			{8388608.0f, "8388608", 0}, // power of two: the lower boundary is closer
			{1e10f, "1", 10},
			{FLT_MAX, "34028235", 31},
			{FLT_MIN, "11754944", -45},
			{std::bit_cast<float>(uint32_t(0x007FFFFF)), "11754942", -45}, // largest denormal
			{1e-45f, "1", -45},											   // smallest denormal
			{std::bit_cast<float>(uint32_t(21)), "3", -44},
	};
	for (const FloatDigitsCase &test : cases) {
		const FloatDigits result = float_digits(test.value);
		EXPECT_EQ(result.digits, test.digits) << test.value;
		EXPECT_EQ(result.exponent, test.exponent) << test.value;
		EXPECT_EQ(read_float(result), test.value) << test.digits;
	}
}

TEST(Grisu2, FloatDigitsReadBackToTheSameFloat) {
	std::mt19937 rng(77);
	for (int i = 0; i < 20000; i++) {
		// Every exponent, denormals included; the sign bit is cleared.
		const float value = std::bit_cast<float>(uint32_t(rng()) & 0x7FFFFFFFu);
		if (!std::isfinite(value) || value == 0) {
			continue;
		}
		const FloatDigits result = float_digits(value);
		ASSERT_LE(result.digits.size(), 9u) << value;
		EXPECT_NE(result.digits[0], '0') << value;
		EXPECT_EQ(read_float(result), value) << result.digits << "e" << result.exponent;
	}
}

TEST(Grisu2, DoubleDigitsKeepDoublePrecision) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = grisu2_digits(double(0.1f), digits, &exponent);
	EXPECT_EQ(std::string(digits, size_t(count)), "10000000149011612");
	EXPECT_EQ(exponent, -17);
}

// The digit generation as first written (a shift loop to normalise, the product
// from 32-bit halves, a loop over powers of ten), kept as the reference that the
// faster code must match digit for digit: the digits are part of stored text.
namespace loop_grisu2 {

struct DiyFp {
	uint64_t f;
	int e;
};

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

DiyFp multiply(const DiyFp &p_a, const DiyFp &p_b) {
	const uint64_t mask = 0xFFFFFFFFu;
	const uint64_t a = p_a.f >> 32, b = p_a.f & mask;
	const uint64_t c = p_b.f >> 32, d = p_b.f & mask;
	const uint64_t ac = a * c, bc = b * c, ad = a * d, bd = b * d;
	uint64_t middle = (bd >> 32) + (ad & mask) + (bc & mask);
	middle += uint64_t(1) << 31;
	return {ac + (ad >> 32) + (bc >> 32) + (middle >> 32), p_a.e + p_b.e + 64};
}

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

} // namespace loop_grisu2

struct Digits {
	std::string digits;
	int exponent;

	bool operator==(const Digits &) const = default;
};

Digits digits_of(double p_value) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = grisu2_digits(p_value, digits, &exponent);
	return {std::string(digits, size_t(count)), exponent};
}

Digits loop_digits_of(double p_value) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = loop_grisu2::shortest_digits(std::bit_cast<uint64_t>(p_value), loop_grisu2::DOUBLE_FORMAT, digits,
												   &exponent);
	return {std::string(digits, size_t(count)), exponent};
}

Digits digits_of_float(float p_value) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = grisu2_digits_float(p_value, digits, &exponent);
	return {std::string(digits, size_t(count)), exponent};
}

Digits loop_digits_of_float(float p_value) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = loop_grisu2::shortest_digits(std::bit_cast<uint32_t>(p_value), loop_grisu2::FLOAT_FORMAT, digits,
												   &exponent);
	return {std::string(digits, size_t(count)), exponent};
}

// Values of every kind the digit generation branches on: any bit pattern (every
// exponent), denormals, powers of two (the closer lower boundary), the largest
// and smallest values, whole numbers and short decimals.
std::vector<double> sample_doubles() {
	std::mt19937_64 rng(2024);
	std::vector<double> values;
	for (int i = 0; i < 200000; i++) {
		values.push_back(std::bit_cast<double>(rng() & 0x7FEFFFFFFFFFFFFFu));
	}
	for (int i = 0; i < 20000; i++) {
		values.push_back(std::bit_cast<double>(rng() & 0x000FFFFFFFFFFFFFu) + 0.0);
		values.push_back(std::bit_cast<double>(rng() & 0x3FFu));
	}
	for (int e = -1074; e <= 1023; e++) {
		values.push_back(std::ldexp(1.0, e));
		values.push_back(std::nextafter(std::ldexp(1.0, e), 0.0));
		values.push_back(std::nextafter(std::ldexp(1.0, e), INFINITY));
	}
	for (int i = 1; i < 50000; i++) {
		values.push_back(double(i));
		values.push_back(double(rng() >> (rng() % 64)));
		values.push_back(double(rng() % 2000000) / 1000.0);
	}
	values.push_back(DBL_MAX);
	values.push_back(DBL_MIN);
	return values;
}

std::vector<float> sample_floats() {
	std::mt19937 rng(2025);
	std::vector<float> values;
	for (int i = 0; i < 200000; i++) {
		values.push_back(std::bit_cast<float>(uint32_t(rng()) & 0x7F7FFFFFu));
	}
	for (int i = 0; i < 20000; i++) {
		values.push_back(std::bit_cast<float>(uint32_t(rng()) & 0x007FFFFFu));
	}
	for (int e = -149; e <= 127; e++) {
		values.push_back(std::ldexp(1.0f, e));
		values.push_back(std::nextafter(std::ldexp(1.0f, e), 0.0f));
		values.push_back(std::nextafter(std::ldexp(1.0f, e), INFINITY));
	}
	for (int i = 1; i < 50000; i++) {
		values.push_back(float(i));
		values.push_back(float(rng() % 2000000) / 100.0f);
	}
	values.push_back(FLT_MAX);
	values.push_back(FLT_MIN);
	return values;
}

TEST(Grisu2, DoubleDigitsMatchTheLoopVersion) {
	for (const double value : sample_doubles()) {
		if (!(value > 0) || !std::isfinite(value)) {
			continue;
		}
		const Digits expected = loop_digits_of(value);
		const Digits result = digits_of(value);
		ASSERT_EQ(result.digits, expected.digits) << std::bit_cast<uint64_t>(value);
		ASSERT_EQ(result.exponent, expected.exponent) << std::bit_cast<uint64_t>(value);
	}
}

TEST(Grisu2, FloatDigitsMatchTheLoopVersion) {
	for (const float value : sample_floats()) {
		if (!(value > 0) || !std::isfinite(value)) {
			continue;
		}
		const Digits expected = loop_digits_of_float(value);
		const Digits result = digits_of_float(value);
		ASSERT_EQ(result.digits, expected.digits) << std::bit_cast<uint32_t>(value);
		ASSERT_EQ(result.exponent, expected.exponent) << std::bit_cast<uint32_t>(value);
	}
}

} // namespace test_grisu2_local
