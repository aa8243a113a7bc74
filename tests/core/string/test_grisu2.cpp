#include "core/string/grisu2.h"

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

struct Digits {
	std::string digits;
	int exponent;
};

Digits digits_of(double p_value) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = grisu2_digits(p_value, digits, &exponent);
	return {std::string(digits, size_t(count)), exponent};
}

Digits digits_of_float(float p_value) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = grisu2_digits_float(p_value, digits, &exponent);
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

constexpr uint64_t DOUBLE_DIGEST = 10944872764981654632u;
constexpr uint64_t FLOAT_DIGEST = 3203355865558254166u;

// FNV-1a over the digits and exponent of every positive finite sample value.
template <typename T, typename DigitsOf>
uint64_t digest_of(const std::vector<T> &p_values, DigitsOf p_digits_of) {
	uint64_t hash = 0xCBF29CE484222325u;
	const auto mix = [&hash](uint8_t p_byte) { hash = (hash ^ p_byte) * 0x100000001B3u; };
	for (const T value : p_values) {
		if (!(value > 0) || !std::isfinite(value)) {
			continue;
		}
		const Digits result = p_digits_of(value);
		for (const char digit : result.digits) {
			mix(uint8_t(digit));
		}
		for (int shift = 0; shift < 32; shift += 8) {
			mix(uint8_t(uint32_t(result.exponent) >> shift));
		}
	}
	return hash;
}

// A failing digest below does not tell which value changed; this names the
// first value whose digits no longer read back or grew past 17.
TEST(Grisu2, DoubleDigitsOfALargeSampleReadBack) {
	for (const double value : sample_doubles()) {
		if (!(value > 0) || !std::isfinite(value)) {
			continue;
		}
		const Digits result = digits_of(value);
		ASSERT_LE(result.digits.size(), 17u) << value;
		ASSERT_NE(result.digits[0], '0') << value;
		const std::string text = result.digits + "e" + std::to_string(result.exponent);
		ASSERT_EQ(strtod(text.c_str(), nullptr), value) << text;
	}
}

// The digits are stored in files: these digests pin them for a large sample.
TEST(Grisu2, DoubleDigitsOfALargeSampleAreUnchanged) {
	EXPECT_EQ(digest_of(sample_doubles(), digits_of), DOUBLE_DIGEST);
}

TEST(Grisu2, FloatDigitsOfALargeSampleAreUnchanged) {
	EXPECT_EQ(digest_of(sample_floats(), digits_of_float), FLOAT_DIGEST);
}

} // namespace test_grisu2_local
