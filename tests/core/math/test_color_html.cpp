#include "core/math/color.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace test_color_html_local {

struct HtmlCase {
	const char *code;
	Color expected;
};

TEST(ColorHtml, ParsesShortAndLongCodes) {
	const HtmlCase cases[] = {
			{"#fff", Color(1, 1, 1, 1)},
			{"fff", Color(1, 1, 1, 1)},
			{"#F80", Color(1, 8 / 15.0f, 0, 1)},
			{"#abcd", Color(10 / 15.0f, 11 / 15.0f, 12 / 15.0f, 13 / 15.0f)},
			{"#ff000080", Color(1, 0, 0, 128 / 255.0f)},
			{"00Ff7f", Color(0, 1, 127 / 255.0f, 1)},
			{"", Color(0, 0, 0, 1)},
	};
	ErrorCapture capture;
	for (const HtmlCase &c : cases) {
		EXPECT_EQ(Color::html(c.code), c.expected) << c.code;
	}
	EXPECT_TRUE(capture.get_errors().empty());
}

struct HtmlErrorCase {
	const char *code;
	const char *condition;
};

TEST(ColorHtml, ReportsTheFirstInvalidComponent) {
	const char *length = "Method/function failed. Returning: Color()";
	const HtmlErrorCase cases[] = {
			{"#12345", length},
			{"#", length},
			// Only one "#" is skipped: the second is a bad red digit.
			{"##fff", "Condition \"r < 0.0f\" is true. Returning: Color()"},
			{"#123456789", length},
			// A pair with one bad digit is invalid as a whole.
			{"#1g0000", "Condition \"r < 0.0f\" is true. Returning: Color()"},
			{"#1x2", "Condition \"g < 0.0f\" is true. Returning: Color()"},
			{"#12345Z", "Condition \"b < 0.0f\" is true. Returning: Color()"},
			{"#zz0000", "Condition \"r < 0.0f\" is true. Returning: Color()"},
			{"123456-1", "Condition \"a < 0.0f\" is true. Returning: Color()"},
			{"#12 4", "Condition \"b < 0.0f\" is true. Returning: Color()"},
	};
	for (const HtmlErrorCase &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(Color::html(c.code), Color(0, 0, 0, 1)) << c.code;
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u) << c.code;
		EXPECT_EQ(errors[0].error, c.condition) << c.code;
		EXPECT_EQ(errors[0].message, std::string("Invalid color code: ") + c.code + ".");
	}
}

TEST(ColorHtml, Validity) {
	const std::pair<const char *, bool> cases[] = {
			{"", false},	  {"#", false},		 {"#ABC", true},	 {"abc", true},		  {"#ABCD", true},
			{"FFFF", true},	  {"#00ff00", true}, {"00ff00cc", true}, {"#abcg", false},	  {"#12345", false},
			{"##fff", false}, {"#fff ", false},	 {"0x123", false},	 {"#1234567", false},
	};
	ErrorCapture capture;
	for (const auto &[code, valid] : cases) {
		EXPECT_EQ(Color::html_is_valid(code), valid) << code;
	}
	// Digits are whole code points: U+0166 is not 'f' although its low byte is.
	EXPECT_FALSE(Color::html_is_valid(String(U"#\u0166ff")));
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_EQ(Color::html(String(U"#\u0166ff")), Color(0, 0, 0, 1));
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

TEST(ColorHtml, WritesLowercaseDigitsSaturatingChannels) {
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const std::tuple<Color, bool, const char *> cases[] = {
			{Color(1, 0.5f, 0, 1), false, "ff8000"},
			{Color(1, 0.5f, 0, 1), true, "ff8000ff"},
			{Color(1.5f, -0.2f, nan, 0.5f), true, "ff000080"},
			{Color(1e10f, std::numeric_limits<float>::infinity(), -1e10f, 1), true, "ffff00ff"},
			{Color(10 / 255.0f, 171 / 255.0f, 205 / 255.0f, 0), true, "0aabcd00"},
	};
	for (const auto &[color, alpha, expected] : cases) {
		EXPECT_EQ(color.to_html(alpha), expected) << testing::PrintToString(color);
	}
	const Color bytes(18 / 255.0f, 52 / 255.0f, 86 / 255.0f, 120 / 255.0f);
	EXPECT_EQ(Color::html(bytes.to_html()), bytes);
}

} // namespace test_color_html_local
