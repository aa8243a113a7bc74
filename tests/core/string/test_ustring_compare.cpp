#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <string>

namespace test_ustring_compare_local {

// Expected results of one pair under the six orderings.
struct OrderCase {
	const char32_t *a;
	const char32_t *b;
	int casecmp;
	int nocasecmp;
	int natural;
	int natural_nocase;
	int file;
	int file_nocase;
};

TEST(StringCompare, SixOrderingsOverOnePairTable) {
	const OrderCase cases[] = {
			{U"", U"", 0, 0, 0, 0, 0, 0},
			{U"", U"a", -1, -1, -1, -1, -1, -1},
			{U"a", U"", 1, 1, 1, 1, 1, 1},
			{U"a", U"B", 1, -1, 1, -1, 1, -1},
			{U"abc", U"abcd", -1, -1, -1, -1, -1, -1},
			{U"ABC", U"abc", -1, 0, -1, 0, -1, 0},
			{U"ß", U"SS", 1, 1, 1, 1, 1, 1},
			{U"item2", U"item10", 1, 1, -1, -1, -1, -1},
			{U"item02", U"item2", -1, -1, 0, 0, 0, 0},
			{U"a1b", U"a1a", 1, 1, 1, 1, 1, 1},
			{U"1", U"a", -1, -1, -1, -1, -1, -1},
			{U"a", U"1", 1, 1, 1, 1, 1, 1},
			{U"x9", U"x", 1, 1, 1, 1, 1, 1},
			{U"x", U"x9", -1, -1, -1, -1, -1, -1},
			{U".hidden", U"a", -1, -1, -1, -1, -1, -1},
			{U"a", U".hidden", 1, 1, 1, 1, 1, 1},
			{U"..", U".", 1, 1, 1, 1, 1, 1},
			{U".", U"..", -1, -1, -1, -1, -1, -1},
			{U".", U".", 0, 0, 0, 0, 0, 0},
			{U"..", U"..", 0, 0, 0, 0, 0, 0},
			{U".a", U".A", 1, 0, 1, 0, 1, 0},
			{U"_private", U"alpha", -1, 1, -1, 1, -1, -1},
			{U"alpha", U"_private", 1, -1, 1, -1, 1, 1},
			{U"_x", U".x", 1, 1, 1, 1, 1, 1},
			{U".x", U"_x", -1, -1, -1, -1, -1, -1},
			{U"__a", U"_b", -1, 1, -1, 1, -1, -1},
			{U"_", U"", 1, 1, 1, 1, 1, 1},
			{U"_", U"__", -1, -1, -1, -1, -1, -1},
			{U"_a", U"A", 1, 1, 1, 1, -1, -1},
			{U"v00000000000000000000000000000001", U"v1", -1, -1, 0, 0, 0, 0},
			{U"v123456789012345678901234567890", U"v123456789012345678901234567891", -1, -1, -1, -1, -1, -1},
			{U"v99999999999999999999", U"v100000000000000000000", 1, 1, -1, -1, -1, -1},
			{U"a\U0001F600", U"a\U0001F601", -1, -1, -1, -1, -1, -1},
	};
	for (const OrderCase &test : cases) {
		const String a(test.a);
		const String b(test.b);
		const std::string label = std::string(a.utf8().get_data()) + " vs " + b.utf8().get_data();
		EXPECT_EQ(a.casecmp_to(b), test.casecmp) << label;
		EXPECT_EQ(a.nocasecmp_to(b), test.nocasecmp) << label;
		EXPECT_EQ(a.naturalcasecmp_to(b), test.natural) << label;
		EXPECT_EQ(a.naturalnocasecmp_to(b), test.natural_nocase) << label;
		EXPECT_EQ(a.filecasecmp_to(b), test.file) << label;
		EXPECT_EQ(a.filenocasecmp_to(b), test.file_nocase) << label;
	}
}

} // namespace test_ustring_compare_local
