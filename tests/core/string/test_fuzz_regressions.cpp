// Inputs the fuzz targets under fuzz/ found to crash, hang or allocate without
// bound, or to give a wrong result, each kept as an ordinary test of the parser
// it broke.

#include "core/string/ustring.h"

#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_fuzz_regressions_local {

struct FormatCase {
	const char *format;
	std::vector<Variant> args;
	int expected_length;
};

// Widths and precisions from format digits or from '*' arguments once asked
// for gigabytes of padding, and long digit runs overflowed the width.
TEST(FuzzRegressionsSprintf, HugeFieldsAreCapped) {
	const std::vector<FormatCase> cases = {
			{"%*d", {int64_t(0x54FFFF54), 1}, 4096},
			{"%*s", {INT32_MAX, "a"}, 4096},
			{"%99999999999999999999d", {1}, 4096},
			{"%-99999999999999999999s|", {"a"}, 4097},
			{"%.99999999999999999999f", {1.5}, 4098},
			{"%.*f", {INT32_MAX, 0.25}, 4098},
			{"%+*d", {INT32_MIN, 5}, 2},
			{"%-+*d", {INT32_MIN, 5}, 2},
			{"%*0f", {INT32_MIN, 1.0}, 8},
			{"%099999999999999999999$d", {1}, -1},
	};
	for (const FormatCase &c : cases) {
		bool error = false;
		const String result = String(c.format).sprintf(Span<Variant>(c.args.data(), c.args.size()), &error);
		SCOPED_TRACE(c.format);
		EXPECT_EQ(error, c.expected_length < 0);
		if (c.expected_length >= 0) {
			EXPECT_EQ(result.length(), c.expected_length);
		}
	}
}

// An exponent with more digits than its reader kept was cut short, although
// tens of thousands of mantissa digits or leading zeros offset it back into range.
TEST(FuzzRegressionsStrtod, LongDigitRunsOffsetLongExponents) {
	const std::u32string zeros(60000, U'0');
	const std::vector<std::u32string> texts = {U"0." + zeros + U"1e60001", U"1" + zeros + U"e-60000"};
	for (const std::u32string &text : texts) {
		EXPECT_EQ(built_in_strtod(text.c_str()), 1.0);
	}
}

} // namespace test_fuzz_regressions_local
