#include "core/string/grisu2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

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

} // namespace test_grisu2_local
