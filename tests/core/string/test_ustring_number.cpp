#include "core/string/ustring.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace test_ustring_number_local {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct NumCase {
	double value;
	int decimals;
	const char *expected;
};

TEST(StringNumber, NumTrimsTrailingZerosAndKeepsOnePointZero) {
	const NumCase cases[] = {
			{1.0, -1, "1.0"},
			{0.5, -1, "0.5"},
			{12.0, -1, "12.0"},
			{1234567.891, -1, "1234567.891"},
			{1e15, -1, "1000000000000000"},
			{1e-20, -1, "0.0"},
			{-0.0, -1, "-0.0"},
			{3.14159, 2, "3.14"},
			{100.0, 3, "100.0"},
			{7.0, 0, "7"},
			{0.1, 40, "0.10000000000000000555111512312578"},
			{NaN, -1, "nan"},
			{INF, 2, "inf"},
			{-INF, 2, "-inf"},
	};
	for (const NumCase &test : cases) {
		EXPECT_EQ(String::num(test.value, test.decimals), test.expected) << test.value << " " << test.decimals;
	}
	EXPECT_EQ(String::num(0.1, 40), String::num(0.1, 32));
}

TEST(StringNumber, NumKeepsEveryDigitOfTheLongestText) {
	char expected[400];
	snprintf(expected, sizeof(expected), "%.0f.0", -1.79e308);
	const String text = String::num(-1.79e308, 32);
	EXPECT_EQ(text, expected);
	EXPECT_EQ(text.length(), 1 + 309 + 2);
	EXPECT_EQ(String::num(-DBL_MAX, 32).length(), 1 + 309 + 2);
}

TEST(StringNumber, NumDecimalAlwaysShowsAFraction) {
	EXPECT_EQ(String::num_decimal(1e15), "1000000000000000.0");
	EXPECT_EQ(String::num_decimal(0.1), "0.1");
	EXPECT_EQ(String::num_decimal(-3.0), "-3.0");
	EXPECT_EQ(String::num_decimal(-0x1p63), "-9223372036854775808.0");
	EXPECT_EQ(String::num_decimal(1e20), "100000000000000000000");
	EXPECT_EQ(String::num_decimal(NaN), "nan");
	EXPECT_EQ(String::num_decimal(0.1f, true), "0.1");
	EXPECT_EQ(String::num_decimal(3.0f, true), "3.0");
	EXPECT_EQ(String::num_decimal(3.0f, false), "3");
	EXPECT_EQ(String::num_decimal(1234.5678f, false), "1234.568");
	EXPECT_EQ(String::num_decimal(-INFINITY, false), "-inf");
}

struct IntCase {
	int64_t value;
	int base;
	bool capitals;
	const char *expected;
};

TEST(StringNumber, IntegersInAnyBase) {
	const IntCase cases[] = {
			{255, 16, false, "ff"},
			{255, 16, true, "FF"},
			{-255, 2, false, "-11111111"},
			{INT64_MIN, 10, false, "-9223372036854775808"},
			{INT64_MAX, 10, false, "9223372036854775807"},
			{0, 10, false, "0"},
			{35, 36, false, "z"},
			{-35, 36, true, "-Z"},
			{8, 8, false, "10"},
	};
	for (const IntCase &test : cases) {
		EXPECT_EQ(String::num_int64(test.value, test.base, test.capitals), test.expected) << test.value;
	}
	EXPECT_EQ(String::num_uint64(UINT64_MAX, 16), "ffffffffffffffff");
	EXPECT_EQ(String::num_uint64(UINT64_MAX), "18446744073709551615");
	EXPECT_EQ(itos(-42), "-42");
}

TEST(StringNumber, InvalidBasesAreReported) {
	struct BaseCase {
		int base;
		const char *message;
	};
	const BaseCase cases[] = {
			{1, "Cannot convert to base 1, since the value is less than 2."},
			{37, "Cannot convert to base 37, since the value is greater than 36."},
	};
	for (const BaseCase &test : cases) {
		ErrorCapture capture;
		EXPECT_EQ(String::num_int64(5, test.base), "");
		EXPECT_EQ(String::num_uint64(5, test.base), "");
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 2u);
		for (const CapturedError &error : errors) {
			EXPECT_EQ(error.error, "Condition \"base < 2 || base > 36\" is true. Returning: \"\"");
			EXPECT_EQ(error.message, test.message);
		}
	}
}

struct ScientificCase {
	double value;
	const char *expected;
};

TEST(StringNumber, ScientificLayout) {
	const ScientificCase cases[] = {
			{0.1, "0.1"},
			{1.0, "1"},
			{123456789012345.0, "123456789012345"},
			{123000.0, "123000"},
			{1e15, "1e+15"},
			{1e20, "1e+20"},
			{1e100, "1e+100"},
			{0.001, "0.001"},
			{0.0001, "0.0001"},
			{0.00001, "1e-05"},
			{123.456, "123.456"},
			{-2.5e-7, "-2.5e-07"},
			{1.5e300, "1.5e+300"},
			{5e-324, "5e-324"},
			{DBL_MAX, "1.7976931348623157e+308"},
			{DBL_MIN, "2.2250738585072014e-308"},
			{0.0, "0"},
			{-0.0, "-0"},
			{NaN, "nan"},
			{INF, "inf"},
			{-INF, "-inf"},
	};
	for (const ScientificCase &test : cases) {
		EXPECT_EQ(String::num_scientific(test.value), test.expected) << test.expected;
	}
}

TEST(StringNumber, ScientificReadsBackToTheSameDouble) {
	std::mt19937_64 rng(1234);
	for (int i = 0; i < 20000; i++) {
		const double value = std::bit_cast<double>(rng());
		if (!std::isfinite(value)) {
			continue;
		}
		const CharString text = String::num_scientific(value).utf8();
		EXPECT_EQ(strtod(text.get_data(), nullptr), value) << text.get_data();
	}
}

// The text is part of stored files: any drift in digits or layout changes this hash.
TEST(StringNumber, ScientificGoldenHash) {
	std::mt19937_64 rng(42);
	uint32_t hash = 5381;
	for (int i = 0; i < 5000; i++) {
		const double value = i % 2 ? std::bit_cast<double>(rng()) : double(int64_t(rng() % 2000001) - 1000000) / 1000.0;
		hash = hash * 31 + String::num_scientific(value).hash();
	}
	EXPECT_EQ(hash, 213484751u);
}

TEST(StringNumber, HexEncodeAndDecode) {
	const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
	EXPECT_EQ(String::hex_encode_buffer(bytes, 3), "00abff");
	const String none = String::hex_encode_buffer(bytes, 0);
	EXPECT_TRUE(none.is_empty());
	EXPECT_EQ(none.size(), 1);

	const Vector<uint8_t> decoded = String("00abFF").hex_decode();
	ASSERT_EQ(decoded.size(), 3);
	EXPECT_EQ(decoded[0], 0x00);
	EXPECT_EQ(decoded[1], 0xAB);
	EXPECT_EQ(decoded[2], 0xFF);
	EXPECT_EQ(String().hex_decode().size(), 0);
}

TEST(StringNumber, HexDecodeReportsBadInput) {
	struct BadHexCase {
		const char *text;
		const char *error;
		const char *message;
	};
	const BadHexCase cases[] = {
			{"abc", "Condition \"length() % 2 != 0\" is true. Returning: Vector<uint8_t>()",
			 "Hexadecimal string of uneven length."},
			{"0g", "Method/function failed. Returning: Vector<uint8_t>()",
			 "Invalid hexadecimal character \"g\" at index 1."},
			{"zz", "Method/function failed. Returning: Vector<uint8_t>()",
			 "Invalid hexadecimal character \"z\" at index 0."},
	};
	for (const BadHexCase &test : cases) {
		ErrorCapture capture;
		EXPECT_EQ(String(test.text).hex_decode().size(), 0);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u) << test.text;
		EXPECT_EQ(errors[0].error, test.error);
		EXPECT_EQ(errors[0].message, test.message);
	}
}

} // namespace test_ustring_number_local
