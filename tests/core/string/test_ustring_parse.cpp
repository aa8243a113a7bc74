#include "core/string/ustring.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct IntCase {
	const char32_t *text;
	int64_t expected;
	const char *report; // message of the overflow report, or null
};

TEST(StringParse, ToIntSkipsForeignCharactersBeforeThePoint) {
	const IntCase cases[] = {
			{U"12.9", 12, nullptr},
			{U".5", 0, nullptr},
			{U"1e5", 15, nullptr},
			{U"1,000", 1000, nullptr},
			{U" -7 ", -7, nullptr},
			{U"--7", 7, nullptr},
			{U"5-3", 53, nullptr},
			{U"0-3", -3, nullptr},
			{U"-", 0, nullptr},
			{U"abc", 0, nullptr},
			{U"", 0, nullptr},
			{U"9223372036854775807", INT64_MAX, nullptr},
			{U"-9223372036854775808", INT64_MIN, nullptr},
			{U"9223372036854775808", INT64_MAX,
			 "Cannot represent 9223372036854775808 as a 64-bit signed integer, since the value is too large."},
			{U"-9223372036854775809", INT64_MIN,
			 "Cannot represent -9223372036854775809 as a 64-bit signed integer, since the value is too small."},
			{U"09223372036854775808", INT64_MAX,
			 "Cannot represent 09223372036854775808 as a 64-bit signed integer, since the value is too large."},
	};
	for (const IntCase &test : cases) {
		ErrorCapture capture;
		EXPECT_EQ(String(test.text).to_int(), test.expected);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), test.report ? 1u : 0u);
		if (test.report) {
			EXPECT_EQ(errors[0].message, test.report);
		}
	}
}

TEST(StringParse, ToIntOverCodePointsStopsAfterTheDigits) {
	const IntCase cases[] = {
			{U"  +12abc", 12, nullptr},
			{U"abc-5", -5, nullptr},
			{U"12 34", 12, nullptr},
			{U"+-5", 0, nullptr},
			{U"", 0, nullptr},
			{U"9223372036854775808", INT64_MAX,
			 "Cannot represent 9223372036854775808 as a 64-bit signed integer, since the value is too large."},
	};
	for (const IntCase &test : cases) {
		ErrorCapture capture;
		EXPECT_EQ(String::to_int(test.text), test.expected);
		ASSERT_EQ(capture.get_errors().size(), test.report ? 1u : 0u);
		if (test.report) {
			EXPECT_EQ(capture.get_errors()[0].message, test.report);
		}
	}
	EXPECT_EQ(String::to_int(U"1234", 2), 12);
	ErrorCapture capture;
	EXPECT_EQ(String::to_int(U"-99999999999999999999", -1, true), INT64_MIN);
	EXPECT_TRUE(capture.get_errors().empty());
}

struct StrtodCase {
	const char32_t *text;
	double expected;
	int end; // offset of the end position
};

TEST(StringParse, BuiltInStrtod) {
	const StrtodCase cases[] = {
			{U"  -12.5e1xyz", -125.0, 9},
			{U"+.5", 0.5, 3},
			{U"5.", 5.0, 2},
			{U".", 0.0, 0},
			{U"1.5e", 1.5, 3},
			{U"1.5e+", 1.5, 3},
			{U"2E-3", 0.002, 4},
			{U"\t\n7", 7.0, 3},
			{U"\r7", 0.0, 0},
			{U"1.2.3", 1.2, 3},
			{U"0x10", 0.0, 1},
			{U"1e511", INFINITY, 5},
			{U"1e-400", 0.0, 6},
	};
	for (const StrtodCase &test : cases) {
		const char32_t *end = nullptr;
		EXPECT_EQ(built_in_strtod(test.text, &end), test.expected);
		EXPECT_EQ(end - test.text, test.end);
	}
	const double minus_zero = built_in_strtod(U"-");
	EXPECT_EQ(minus_zero, 0.0);
	EXPECT_TRUE(std::signbit(minus_zero));
	EXPECT_EQ(built_in_strtod(U"12345678901234567890"), built_in_strtod(U"123456789012345678e2"));
	EXPECT_EQ(String("0.25").to_float(), 0.25);
	EXPECT_EQ(String().to_float(), 0.0);
}

TEST(StringParse, ExponentTooHighWarnsAndClamps) {
	ErrorCapture capture;
	EXPECT_EQ(built_in_strtod(U"1e512"), INFINITY);
	EXPECT_EQ(built_in_strtod(U"1e-512"), 0.0);
	EXPECT_EQ(built_in_strtod(U"1e99999999999999999999"), INFINITY);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Exponent too high");
	EXPECT_EQ(errors[0].type, ERROR_TYPE_WARNING);
}

} // namespace
