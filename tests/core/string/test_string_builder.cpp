#include "core/string/string_builder.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_string_builder_local {

TEST(StringBuilder, JoinsPiecesInAppendOrder) {
	StringBuilder builder;
	EXPECT_EQ(builder.as_string().size(), 0);
	builder += "ab";
	builder += String(U"\u00E9\U0001F600");
	builder.append(static_cast<const char *>(nullptr));
	builder.append("").append(String()).append("cd");
	EXPECT_EQ(builder.get_string_length(), 6);
	EXPECT_EQ(builder.num_strings_appended(), 5);
	const String joined = builder;
	EXPECT_EQ(joined, String(U"ab\u00E9\U0001F600cd"));
	EXPECT_EQ(joined.size(), 7);
	EXPECT_EQ(builder.as_string(), joined);
}

TEST(StringBuilder, OnlyEmptyPiecesGiveTheEmptyString) {
	StringBuilder builder;
	builder.append("").append(String());
	EXPECT_EQ(builder.as_string().size(), 0);
}

// Byte pieces are Latin-1: a byte from 0x80 up is the code point of that value,
// never a sign-extended value outside Unicode.
TEST(StringBuilder, HighBytesBecomeLatin1CodePoints) {
	StringBuilder builder;
	builder.append("caf\xE9\xFF");
	const String joined = builder.as_string();
	ASSERT_EQ(joined.length(), 5);
	EXPECT_EQ(joined[3], char32_t(0xE9));
	EXPECT_EQ(joined[4], char32_t(0xFF));
	EXPECT_EQ(joined, String("caf\xE9\xFF"));
}

} // namespace test_string_builder_local
