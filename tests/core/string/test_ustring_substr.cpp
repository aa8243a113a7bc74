#include "core/string/ustring.h"

#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_ustring_substr_local {

struct EndsCase {
	int length;
	const char *left;
	const char *right;
};

TEST(StringSubstr, LeftAndRightCountFromTheOtherEndWhenNegative) {
	const String hello = "hello";
	const EndsCase cases[] = {
			{2, "he", "lo"}, {-2, "hel", "llo"}, {0, "", ""}, {-5, "", ""}, {-9, "", ""}, {5, "hello", "hello"},
	};
	for (const EndsCase &test : cases) {
		EXPECT_EQ(hello.left(test.length), test.left) << test.length;
		EXPECT_EQ(hello.right(test.length), test.right) << test.length;
	}
	EXPECT_EQ(hello.right(99).ptr(), hello.ptr());
	EXPECT_EQ(String().right(-1), "");
}

struct EditCase {
	const char *name;
	String result;
	const char *expected;
};

TEST(StringSubstr, InsertAndEraseClampPositions) {
	const String ab = "ab";
	const String hello = "hello";
	const EditCase cases[] = {
			{"insert inside", ab.insert(1, "XY"), "aXYb"},		  {"insert at start", ab.insert(0, "X"), "Xab"},
			{"insert past end", ab.insert(99, "X"), "abX"},		  {"insert negative", ab.insert(-1, "X"), "ab"},
			{"insert into empty", String().insert(3, "X"), "X"},  {"erase middle", hello.erase(1, 2), "hlo"},
			{"erase default one", hello.erase(1), "hllo"},		  {"erase past end", hello.erase(4, 10), "hell"},
			{"erase from past end", hello.erase(5), "hello"},	  {"erase nothing", hello.erase(2, 0), "hello"},
			{"erase huge count", hello.erase(1, INT32_MAX), "h"}, {"erase all", hello.erase(0, 5), ""},
	};
	for (const EditCase &test : cases) {
		EXPECT_EQ(test.result, test.expected) << test.name;
	}
	EXPECT_EQ(ab.insert(1, "").ptr(), ab.ptr());
	EXPECT_EQ(hello.erase(2, 0).ptr(), hello.ptr());
}

TEST(StringSubstr, EraseReportsNegativeArguments) {
	ErrorCapture capture;
	EXPECT_EQ(String("hello").erase(-1, 2), "");
	EXPECT_EQ(String("hello").erase(1, -3), "");
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].error, "Condition \"p_pos < 0\" is true. Returning: \"\"");
	EXPECT_EQ(errors[0].message, "Invalid starting position for `String.erase()`: -1. Starting position must be "
								 "positive or zero.");
	EXPECT_EQ(errors[1].error, "Condition \"p_chars < 0\" is true. Returning: \"\"");
	EXPECT_EQ(errors[1].message, "Invalid character count for `String.erase()`: -3. Character count must be "
								 "positive or zero.");
	EXPECT_NE(errors[0].function.find("erase"), std::string::npos);
}

TEST(StringSubstr, UnicodeAtReportsOutOfRangeIndices) {
	const String text(U"a\U0001F600");
	EXPECT_EQ(text.unicode_at(1), U'\U0001F600');
	ErrorCapture capture;
	EXPECT_EQ(text.unicode_at(2), U'\0');
	EXPECT_EQ(text.unicode_at(-1), U'\0');
	EXPECT_EQ(String().unicode_at(0), U'\0');
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Index p_idx = 2 is out of bounds (length() = 2).",
										"Index p_idx = -1 is out of bounds (length() = 2).",
										"Index p_idx = 0 is out of bounds (length() = 0)."}));
}

TEST(StringSubstr, ReverseReversesCodePoints) {
	EXPECT_EQ(String(U"ab\U0001F600c").reverse(), String(U"c\U0001F600ba"));
	EXPECT_EQ(String("ab").reverse(), "ba");
	EXPECT_EQ(String().reverse(), "");
	const String one = "x";
	EXPECT_EQ(one.reverse().ptr(), one.ptr());
}

TEST(StringSubstr, FailedAllocationGivesEmptyTextWithAReport) {
	const String text = "abc";
	const String what = "X";
	ErrorCapture capture;
	{
		AllocationFailureScope failure;
		EXPECT_EQ(text.insert(1, what), "");
	}
	{
		AllocationFailureScope failure;
		EXPECT_EQ(text.erase(1), "");
	}
	{
		AllocationFailureScope failure;
		EXPECT_EQ(text.reverse(), "");
	}
	EXPECT_FALSE(capture.get_errors().empty());
	EXPECT_EQ(text, "abc");
}

} // namespace test_ustring_substr_local
