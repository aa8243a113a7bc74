#include "core/string/ustring.h"

#include "core/os/memory.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test_ustring_local {

const std::string CRITICAL = "Unicode parsing error, some characters were replaced with \xEF\xBF\xBD (U+FFFD): ";

struct BuildCase {
	const char *name;
	std::function<String()> build;
	std::vector<char32_t> expected;
	std::vector<std::string> reports;
};

TEST(String, ConstructionReplacesAndReportsBadUnits) {
	const char bytes_with_nul[] = {'a', 0, 'b'};
	const char ascii_high[] = {'a', char(0x80)};
	const std::vector<BuildCase> cases = {
			{"latin1", [] { return String("abc"); }, {'a', 'b', 'c'}, {}},
			{"latin1 high byte", [] { return String("\xE9"); }, {0xE9}, {}},
			{"null latin1", [] { return String(static_cast<const char *>(nullptr)); }, {}, {}},
			{"utf32", [] { return String(U"a\U0001F600"); }, {'a', 0x1F600}, {}},
			{"utf16", [] { return String(u"a\u00E9"); }, {'a', 0xE9}, {}},
			{"chr", [] { return String::chr('A'); }, {'A'}, {}},
			{"chr nul", [] { return String::chr(0); }, {0xFFFD}, {CRITICAL + "Unexpected NUL character"}},
			{"chr surrogate", [] { return String::chr(0xD800); }, {0xFFFD}, {CRITICAL + "Unpaired surrogate (d800)"}},
			{"chr too large",
			 [] { return String::chr(0x110000); },
			 {0xFFFD},
			 {CRITICAL + "Invalid unicode codepoint (110000)"}},
			{"chr top bit",
			 [] { return String::chr(0xFFFFFFFF); },
			 {0xFFFD},
			 {CRITICAL + "Invalid unicode codepoint (ffffffff)"}},
			{"latin1 span with nul",
			 [&] {
				 String s;
				 s.append_latin1(Span<char>(bytes_with_nul, 3));
				 return s;
			 },
			 {'a', 0xFFFD, 'b'},
			 {CRITICAL + "Unexpected NUL character"}},
			{"ascii high byte",
			 [&] { return String::ascii(Span<char>(ascii_high, 2)); },
			 {'a', 0xFFFD},
			 {CRITICAL + "Invalid ASCII codepoint (80)"}},
			{"ascii nul",
			 [&] { return String::ascii(Span<char>(bytes_with_nul, 2)); },
			 {'a', 0xFFFD},
			 {CRITICAL + "Unexpected NUL character"}},
	};
	for (const BuildCase &test : cases) {
		SCOPED_TRACE(test.name);
		ErrorCapture capture;
		const String built = test.build();
		EXPECT_EQ(code_points(built), test.expected);
		EXPECT_EQ(capture.get_printed_errors(), test.reports);
	}
}

TEST(String, AppendUtf32ReturnsParseErrorAndKeepsGoing) {
	ErrorCapture capture;
	String text = "x";
	const char32_t input[] = {'a', 0xD800, 'b', 0x110000};
	EXPECT_EQ(text.append_utf32(Span<char32_t>(input, 4)), ERR_PARSE_ERROR);
	EXPECT_EQ(code_points(text), (std::vector<char32_t>{'x', 'a', 0xFFFD, 'b', 0xFFFD}));
	EXPECT_EQ(capture.get_printed_errors().size(), 2u);
	EXPECT_EQ(text.append_utf32(Span<char32_t>(input, 1)), OK);
}

TEST(String, EmptyAppendsAndTerminatorOnlyBlocks) {
	String text;
	text.append_latin1(Span<char>());
	text.append_cstr("");
	EXPECT_EQ(text.size(), 0);

	String terminator_only;
	terminator_only.append_span(Span<char32_t>());
	EXPECT_EQ(terminator_only.size(), 1);
	EXPECT_EQ(terminator_only.length(), 0);
	EXPECT_TRUE(terminator_only.is_empty());
	EXPECT_EQ(terminator_only, String());
	EXPECT_EQ(terminator_only, "");
	EXPECT_EQ(String().ptr()[0], U'\0');
}

TEST(String, ConcatenationSharesWithEmptySide) {
	const String abc = "abc";
	EXPECT_EQ((String() + String()).size(), 0);
	EXPECT_EQ((String() + abc).ptr(), abc.ptr());
	EXPECT_EQ(latin1_concat_string("", abc).ptr(), abc.ptr());
	String receiver;
	receiver += abc;
	EXPECT_EQ(receiver.ptr(), abc.ptr());

	EXPECT_EQ(abc + String("de"), "abcde");
	EXPECT_EQ(abc + "de", "abcde");
	EXPECT_EQ("de" + abc, "deabc");
	EXPECT_EQ(abc.concat_latin1(nullptr), "abc");
	receiver += "d";
	receiver += U'\u00E9';
	receiver += u"\U0001F600";
	EXPECT_EQ(code_points(receiver), (std::vector<char32_t>{'a', 'b', 'c', 'd', 0xE9, 0x1F600}));
	EXPECT_EQ(abc, "abc");
}

// Appending a text to itself (or a part of itself) must read the source before
// the growth moves or frees the block it lives in.
TEST(String, AppendsOfItsOwnText) {
	String text = "abc";
	text += text;
	EXPECT_EQ(text, "abcabc");
	text.append_span(Span<char32_t>(text.ptr() + 1, 2));
	EXPECT_EQ(text, "abcabcbc");
	EXPECT_EQ(text.append_utf32(Span<char32_t>(text.ptr(), 3)), OK);
	EXPECT_EQ(text, "abcabcbcabc");

	String shared = "xy";
	const String sharer = shared;
	shared += shared;
	EXPECT_EQ(shared, "xyxy");
	EXPECT_EQ(sharer, "xy");

	CharString bytes = "hello";
	bytes = bytes.get_data() + 2;
	EXPECT_STREQ(bytes.get_data(), "llo");
}

TEST(String, EqualityAndOrder) {
	EXPECT_TRUE(String(U"\u00E9") == "\xE9");
	EXPECT_FALSE(String("abc") == "abcd");
	EXPECT_TRUE(String("abc") != String("abd"));
	EXPECT_TRUE("abc" == String("abc"));

	// Texts that differ only in their last code point, or only in a code point's upper
	// bytes, are told apart: every byte of every code point is compared.
	struct EqualityCase {
		const char32_t *left;
		const char32_t *right;
		bool equal;
	};
	const EqualityCase equality_cases[] = {
			{U"", U"", true},
			{U"abc", U"abc", true},
			{U"abc", U"abd", false},
			{U"abc", U"ab", false},
			{U"a", U"", false},
			{U"x\u0161", U"x\u0061", false},
			{U"\U0001F600", U"\U0000F600", false},
			{U"\U0001F600\u00E9", U"\U0001F600\u00E9", true},
	};
	for (const EqualityCase &test : equality_cases) {
		const String left(test.left);
		const String right(test.right);
		EXPECT_EQ(left == right, test.equal) << left.utf8().get_data() << " / " << right.utf8().get_data();
		EXPECT_EQ(right == left, test.equal) << left.utf8().get_data() << " / " << right.utf8().get_data();
	}

	struct OrderCase {
		const char32_t *left;
		const char32_t *right;
		bool less;
	};
	const OrderCase cases[] = {
			{U"", U"", false},		{U"", U"a", true},	{U"a", U"", false},		 {U"ab", U"abc", true},
			{U"abc", U"ab", false}, {U"B", U"a", true}, {U"a", U"\u00E9", true}, {U"abc", U"abc", false},
	};
	for (const OrderCase &test : cases) {
		EXPECT_EQ(String(test.left) < String(test.right), test.less) << String(test.left).utf8().get_data();
	}
}

TEST(String, HashIsDjb2OverCodePoints) {
	EXPECT_EQ(String().hash(), 5381u);
	EXPECT_EQ(String("a").hash(), 177670u);
	EXPECT_EQ(String(U"\u00E9a").hash(), 5867695u);
}

TEST(String, AppendPastMaxLengthIsRefusedWithoutReading) {
	ErrorCapture capture;
	String text = "abc";
	const char32_t one = 'x';
	// The span claims far more code points than exist: nothing may be read.
	text.append_span(Span<char32_t>(&one, uint64_t(String::MAX_LENGTH)));
	EXPECT_EQ(text.append_utf32(Span<char32_t>(&one, uint64_t(1) << 40)), ERR_OUT_OF_MEMORY);
	text.append_latin1(Span<char>("x", uint64_t(1) << 33));
	EXPECT_EQ(text, "abc");
	EXPECT_EQ(capture.get_errors().size(), 3u);
}

TEST(String, AppendWithFailedAllocationLeavesTextUnchanged) {
	ErrorCapture capture;
	String text = "abc";
	Memory::fail_allocation_after(0);
	text.append_cstr("defghij");
	EXPECT_EQ(text, "abc");
	Memory::fail_allocation_after(0);
	const char32_t more[] = {'d', 'e', 'f', 'g', 'h', 'i'};
	EXPECT_EQ(text.append_utf32(Span<char32_t>(more, 6)), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(text, "abc");
	EXPECT_FALSE(capture.get_errors().empty());
	Memory::fail_allocation_after(-1);
}

TEST(String, SubstringsAndPadding) {
	const String hello = "hello";
	EXPECT_EQ(hello.substr(1), "ello");
	EXPECT_EQ(hello.substr(1, 100), "ello");
	EXPECT_EQ(hello.substr(5), "");
	EXPECT_EQ(hello.substr(-1), "");
	EXPECT_EQ(hello.substr(0, 5).ptr(), hello.ptr());
	EXPECT_EQ(hello.left(-2), "hel");
	EXPECT_EQ(hello.left(0), "");
	EXPECT_EQ(hello.find_char('l'), 2);
	EXPECT_EQ(hello.find_char('l', -1), -1);
	EXPECT_EQ(hello.find_char('o', -1), 4);
	EXPECT_EQ(String().find_char('a', -1), -1);

	EXPECT_EQ(String("xy").repeat(5), "xyxyxyxyxy");
	EXPECT_EQ(String("xy").repeat(0), "");
	EXPECT_EQ(String().repeat(3), "");
	EXPECT_EQ(String("7").lpad(3, "0"), "007");
	EXPECT_EQ(String("ab").rpad(5, "xy"), "abxyxyxy");
	EXPECT_EQ(String("abc").lpad(2), "abc");

	struct DecimalsCase {
		const char *text;
		int digits;
		const char *expected;
	};
	const DecimalsCase cases[] = {
			{"3.14159", 2, "3.14"}, {"3.9", 0, "3"},	 {"3", 2, "3.00"},
			{"3", 0, "3"},			{"3.1", 3, "3.100"}, {"-2.5", 1, "-2.5"},
	};
	for (const DecimalsCase &test : cases) {
		EXPECT_EQ(String(test.text).pad_decimals(test.digits), test.expected) << test.text;
	}
}

TEST(String, RepeatRefusesNegativeAndOversizeCounts) {
	ErrorCapture capture;
	EXPECT_EQ(String("ab").repeat(-1), "");
	EXPECT_EQ(String("ab").repeat(1 << 30), "");
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].error, "Condition \"p_count < 0\" is true. Returning: \"\"");
	EXPECT_EQ(errors[0].message, "Parameter count should be a positive number.");
}

TEST(String, IndexingAllowsTheTerminator) {
	const String abc = "abc";
	EXPECT_EQ(abc[0], U'a');
	EXPECT_EQ(abc[3], U'\0');
	EXPECT_EQ(String()[0], U'\0');
	EXPECT_DEATH((void)abc[4], "");
}

} // namespace test_ustring_local
