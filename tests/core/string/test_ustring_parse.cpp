#include "core/string/ustring.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace test_ustring_parse_local {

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

struct PrefixedCase {
	const char32_t *text;
	int64_t expected;
	const char *report; // message of the report, or null
};

void expect_prefixed(int64_t (String::*p_reader)() const, const PrefixedCase &p_case) {
	ErrorCapture capture;
	EXPECT_EQ((String(p_case.text).*p_reader)(), p_case.expected);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), p_case.report ? 1u : 0u);
	if (p_case.report) {
		EXPECT_EQ(errors[0].message, p_case.report);
	}
}

TEST(StringParse, HexToInt) {
	const PrefixedCase cases[] = {
			{U"0x1F", 31, nullptr},
			{U"1f", 31, nullptr},
			{U"0X1f", 31, nullptr},
			{U"-0xff", -255, nullptr},
			{U"", 0, nullptr},
			{U"-0x", 0, nullptr},
			{U"0x7FFFFFFFFFFFFFFF", INT64_MAX, nullptr},
			{U"-0x8000000000000000", INT64_MIN, nullptr},
			{U"0x", 0, "Invalid hexadecimal notation character \"x\" (U+0078) in string \"0x\"."},
			{U"+1", 0, "Invalid hexadecimal notation character \"+\" (U+002B) in string \"+1\"."},
			{U"1g", 0, "Invalid hexadecimal notation character \"g\" (U+0067) in string \"1g\"."},
			{U"0x8000000000000000", INT64_MAX,
			 "Cannot represent 0x8000000000000000 as a 64-bit signed integer, since the value is too large."},
			{U"-0x8000000000000001", INT64_MIN,
			 "Cannot represent -0x8000000000000001 as a 64-bit signed integer, since the value is too small."},
			{U"-0x80000000000000000", INT64_MIN,
			 "Cannot represent -0x80000000000000000 as a 64-bit signed integer, since the value is too small."},
	};
	for (const PrefixedCase &test : cases) {
		expect_prefixed(&String::hex_to_int, test);
	}
}

TEST(StringParse, BinToInt) {
	const PrefixedCase cases[] = {
			{U"0b101", 5, nullptr},
			{U"-0B11", -3, nullptr},
			{U"101", 5, nullptr},
			{U"102", 0, nullptr},
			{U"0b", 0, nullptr},
			{U"", 0, nullptr},
			{U"0b0111111111111111111111111111111111111111111111111111111111111111", INT64_MAX, nullptr},
			{U"-0b1000000000000000000000000000000000000000000000000000000000000000", INT64_MIN, nullptr},
			{U"0b1000000000000000000000000000000000000000000000000000000000000000", INT64_MAX,
			 "Cannot represent 0b1000000000000000000000000000000000000000000000000000000000000000 as a 64-bit "
			 "signed integer, since the value is too large."},
	};
	for (const PrefixedCase &test : cases) {
		expect_prefixed(&String::bin_to_int, test);
	}
}

TEST(StringParse, IsPlainNumber) {
	const struct {
		const char *text;
		bool expected;
	} cases[] = {
			{"", false},	  {"12", true},	 {"-1.5", true}, {"-", true},	{".", true},	{"-.", true},
			{"1.2.3", false}, {"+1", false}, {"1e5", false}, {" 1", false}, {"--1", false},
	};
	for (const auto &test : cases) {
		EXPECT_EQ(String(test.text).is_plain_number(), test.expected) << test.text;
	}
}

TEST(StringParse, ToFloat) {
	EXPECT_EQ(String("0.25").to_float(), 0.25);
	EXPECT_EQ(String(" -3e2x").to_float(), -300.0);
	EXPECT_EQ(String("abc").to_float(), 0.0);
	EXPECT_EQ(String().to_float(), 0.0);
}

} // namespace test_ustring_parse_local
