#include "core/string/ustring.h"

#include "core/variant/variant.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace test_ustring_sprintf_local {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();

struct FormatCase {
	const char *format;
	std::vector<Variant> args;
	const char32_t *expected;
	bool error;
};

String format(const char *p_format, const std::vector<Variant> &p_args, bool *r_error) {
	return String(p_format).sprintf(Span<Variant>(p_args.data(), p_args.size()), r_error);
}

TEST(StringSprintf, Conversions) {
	const std::vector<FormatCase> cases = {
			{"%d|%5d|%-5d|%05d", {42, 42, 42, -42}, U"42|   42|42   |-0042", false},
			{"%+d", {5}, U"+5", false},
			{"%+05d", {5}, U"+0005", false},
			{"%5d", {-42}, U"  -42", false},
			{"%-5d|", {-42}, U"-42  |", false},
			{"%x %X %o", {255, 255, 8}, U"ff FF 10", false},
			{"%ux", {-1}, U"ffffffff", false},
			{"%ud", {-1}, U"18446744073709551615", false},
			{"%uX", {int64_t(-2147483649LL)}, U"FFFFFFFF7FFFFFFF", false},
			{"%ud %d", {-1, -1}, U"18446744073709551615 -1", false},
			{"%d", {std::numeric_limits<int64_t>::min()}, U"-9223372036854775808", false},
			{"%d %d", {3.9, -3.9}, U"3 -3", false},
			{"%f", {1}, U"1.000000", false},
			{"%.2f", {3.14159}, U"3.14", false},
			{"%08.3f", {-3.14159}, U"-003.142", false},
			{"%f", {-0.0}, U"-0.000000", false},
			{"%05f", {INF}, U"  inf", false},
			{"%05f", {-INF}, U"- inf", false},
			{"%.10f", {0.5}, U"0.5000000000", false},
			{"%v", {Vector2(1, -2.5)}, U"(1.000000, -2.500000)", false},
			{"%5.1v", {Vector2(1, 2)}, U"(  1.0,   2.0)", false},
			{"%v", {Vector2i(1, 2)}, U"(1.000000, 2.000000)", false},
			{"%.1v", {Vector3(1, -0.0f, NAN_F)}, U"(1.0, 0.0, nan)", false},
			{"%.2v", {Vector3i(-1, 0, 7)}, U"(-1.00, 0.00, 7.00)", false},
			{"%.1v", {Vector3i(16777217, 0, 0)}, U"(16777216.0, 0.0, 0.0)", false},
			{"%.10v", {Vector2(0.1f, 0)}, U"(0.1000000015, 0.0000000000)", false},
			{"%+.1v", {Vector4(1, -2, 3, 4)}, U"(1.0, -2.0, 3.0, 4.0)", false},
			{"%.0v", {Vector4i(1, -2, 3, 2147483647)}, U"(1, -2, 3, 2147483648)", false},
			{"%06.1v", {Vector2(-1.5, 2)}, U"(-001.5, 0002.0)", false},
			{"%6.1v", {Vector2(-1.5, 2)}, U"(  -1.5,    2.0)", false},
			{"%-6.1v|", {Vector2(-1.5, 2)}, U"(-1.5  , 2.0   )|", false},
			{"%05v", {Vector2(float(INF), float(-INF))}, U"(  inf, - inf)", false},
			{"%2$v %1$d", {7, Vector2i(3, 4)}, U"(3.000000, 4.000000) 7", false},
			{"%*d", {Vector2(5, 5), 42}, U"42", false},
			{"%s and %s", {"a", 7}, U"a and 7", false},
			{"%5s|%-5s|", {"ab", "cd"}, U"   ab|cd   |", false},
			{"%c%c", {65, 0xE9}, U"A\u00E9", false},
			{"%3c", {"x"}, U"  x", false},
			{"%2$s %1$s", {"a", "b"}, U"b a", false},
			{"%1$s %1$s", {"a"}, U"a a", false},
			{"%*d", {5, 42}, U"   42", false},
			{"%.*f", {1, 2.25}, U"2.2", false},
			{"100%%", {}, U"100%", false},
			{"%0-5d", {42}, U"42   ", false},
			{"%s %s", {"a"}, U"not enough arguments for format string", true},
			{"%s", {"a", "b"}, U"not all arguments converted during string formatting", true},
			{"50%", {}, U"incomplete format", true},
			{"%.2.3f", {1.0}, U"too many decimal points in format", true},
			{"% d", {1}, U"unsupported format character", true},
			{"%i", {1}, U"unsupported format character", true},
			{"%*d", {"5", 1}, U"* wants number or vector", true},
			{"%d", {"5"}, U"a number is required", true},
			{"%f", {"5"}, U"a number is required", true},
			{"%v", {1.0}, U"%v requires a vector type (Vector2/3/4/2i/3i/4i)", true},
			{"%v", {Rect2(1, 2, 3, 4)}, U"%v requires a vector type (Vector2/3/4/2i/3i/4i)", true},
			{"%v", {Color(1, 2, 3)}, U"%v requires a vector type (Vector2/3/4/2i/3i/4i)", true},
			{"%v", {}, U"not enough arguments for format string", true},
			{"%c", {"AB"}, U"%c requires number or single-character string", true},
			{"%c", {Variant()}, U"%c requires number or single-character string", true},
			{"%c", {-1}, U"unsigned integer is lower than minimum", true},
			{"%c", {0xD800}, U"unsigned integer is invalid Unicode character", true},
			{"%c", {0x110000}, U"unsigned integer is greater than maximum", true},
	};
	for (const FormatCase &test : cases) {
		bool error = !test.error;
		const String result = format(test.format, test.args, &error);
		EXPECT_EQ(result, String(test.expected)) << test.format;
		EXPECT_EQ(error, test.error) << test.format;
	}
}

TEST(StringSprintf, ZeroFlagAfterMinusWarnsAndPadsWithSpaces) {
	ErrorCapture capture;
	bool error = true;
	EXPECT_EQ(format("%-05d|", {42}, &error), "42   |");
	EXPECT_FALSE(error);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "'0' flag ignored with '-' flag in string format");
	EXPECT_EQ(errors[0].type, ERROR_TYPE_WARNING);
}

TEST(StringSprintf, NullErrorPointerIsAllowed) {
	EXPECT_EQ(format("%d", {7}, nullptr), "7");
	EXPECT_EQ(format("%d", {}, nullptr), "not enough arguments for format string");
}

TEST(StringSprintf, VformatReportsABadFormatAndGivesEmptyText) {
	EXPECT_EQ(vformat("%s-%d", "a", 4), "a-4");
	ErrorCapture capture;
	EXPECT_EQ(vformat("%d items", "ten"), "");
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"error\" is true. Returning: String()");
	EXPECT_EQ(errors[0].message, "Formatting error in string \"%d items\": a number is required.");
}

} // namespace test_ustring_sprintf_local
