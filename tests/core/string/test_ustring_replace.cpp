#include "core/string/ustring.h"

#include "core/variant/variant.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char *NUL_WITH_MESSAGE = "`with` must not be the NUL character.";
constexpr const char *TOO_LONG_MESSAGE = "Text would exceed the longest length a String can hold.";

struct ReplaceCase {
	const char *name;
	const char *text;
	std::function<String(const String &)> operation;
	const char *expected;
};

TEST(StringReplace, ReplacesAndRemoves) {
	const ReplaceCase cases[] = {
			{"replace", "aaaa", [](const String &s) { return s.replace("aa", "b"); }, "bb"},
			{"replace", "aaa", [](const String &s) { return s.replace("aa", "b"); }, "ba"},
			{"replace", "abc", [](const String &s) { return s.replace("", "x"); }, "abc"},
			{"replace", "a-b-c", [](const String &s) { return s.replace("-", ""); }, "abc"},
			{"replace", "a.b", [](const String &s) { return s.replace(".", "::"); }, "a::b"},
			{"replace", "", [](const String &s) { return s.replace("a", "b"); }, ""},
			{"replace", "abc", [](const String &s) { return s.replace("abcd", "x"); }, "abc"},
			{"replacen", "aAa", [](const String &s) { return s.replacen("A", "x"); }, "xxx"},
			{"replace_latin1", "hello", [](const String &s) { return s.replace_latin1("l", "LL"); }, "heLLLLo"},
			{"replace_latin1", "hello", [](const String &s) { return s.replace_latin1("l", nullptr); }, "heo"},
			{"replace_latin1", "hello", [](const String &s) { return s.replace_latin1("", "x"); }, "hello"},
			{"replace_first", "hello", [](const String &s) { return s.replace_first("l", "L"); }, "heLlo"},
			{"replace_first", "hello", [](const String &s) { return s.replace_first("x", "L"); }, "hello"},
			{"replace_first", "hello", [](const String &s) { return s.replace_first("", "L"); }, "hello"},
			{"replace_first_latin1", "a.b.c", [](const String &s) { return s.replace_first_latin1(".", "/"); },
			 "a/b.c"},
			{"replace_char", "banana", [](const String &s) { return s.replace_char('a', 'o'); }, "bonono"},
			{"replace_char", "banana", [](const String &s) { return s.replace_char(0, 'o'); }, "banana"},
			{"replace_chars", "abcab", [](const String &s) { return s.replace_chars(String("ab"), '_'); }, "__c__"},
			{"replace_chars", "abcab", [](const String &s) { return s.replace_chars(String("c"), '_'); }, "ab_ab"},
			{"replace_chars", "abcab", [](const String &s) { return s.replace_chars(String(), '_'); }, "abcab"},
			{"replace_chars", "a.b:c", [](const String &s) { return s.replace_chars(".:", '_'); }, "a_b_c"},
			{"remove_char", "banana", [](const String &s) { return s.remove_char('a'); }, "bnn"},
			{"remove_char", "banana", [](const String &s) { return s.remove_char(0); }, "banana"},
			{"remove_chars", "abcab", [](const String &s) { return s.remove_chars(String("ab")); }, "c"},
			{"remove_chars", "abcab", [](const String &s) { return s.remove_chars(String("b")); }, "aca"},
			{"remove_chars", "abcab", [](const String &s) { return s.remove_chars("xyz"); }, "abcab"},
			{"remove_chars", "abcab", [](const String &s) { return s.remove_chars("abc"); }, ""},
	};
	for (const ReplaceCase &test : cases) {
		const String text = test.text;
		const String result = test.operation(text);
		EXPECT_EQ(result, String(test.expected)) << test.name << " on " << test.text;
		EXPECT_EQ(text, String(test.text)) << test.name << " changed its receiver";
		if (result.is_empty()) {
			EXPECT_EQ(result.size(), 0) << test.name << " gave an empty text with a block";
		}
		if (result == text && !text.is_empty()) {
			EXPECT_EQ(result.ptr(), text.ptr()) << test.name << " copied an unchanged result";
		}
	}
}

TEST(StringReplace, NulReplacementIsRefused) {
	const String text = "banana";
	const std::function<String()> operations[] = {
			[&] { return text.replace_char('a', 0); },
			[&] { return text.replace_char('x', 0); },
			[&] { return text.replace_chars(String("an"), 0); },
			[&] { return text.replace_chars("an", 0); },
	};
	for (const std::function<String()> &operation : operations) {
		ErrorCapture capture;
		EXPECT_EQ(operation(), text);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].message, NUL_WITH_MESSAGE);
	}
}

// 65536 occurrences each growing by 32768 code points: 2^31 would wrap a 32-bit size.
TEST(StringReplace, OversizeResultIsRefused) {
	const String text = String("a").repeat(65536);
	const String with = String("b").repeat(32769);
	ErrorCapture capture;
	EXPECT_EQ(text.replace("a", with), text);
	const StringFormatEntry entries[] = {{"a", with, false}};
	EXPECT_EQ(text.format_entries(Span<StringFormatEntry>(entries)), text);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>(2, TOO_LONG_MESSAGE));
}

struct FormatCase {
	const char *text;
	std::vector<StringFormatEntry> entries;
	const char *expected;
};

TEST(StringFormat, SubstitutesInTheTemplateOnly) {
	const FormatCase cases[] = {
			{"Hi {0} and {1}", {{"{0}", "x"}, {"{1}", "2"}}, "Hi x and 2"},
			{"a %s b %s", {{"%s", "x", true}, {"%s", "2", true}}, "a x b 2"},
			{"{name} is {name}", {{"{name}", "Bob"}}, "Bob is Bob"},
			{"{a}{b}", {{"", "x"}, {"{b}", ""}}, "{a}"},
			{"no keys", {{"{0}", "x"}}, "no keys"},
			// Inserted values are never searched again.
			{"{0} {1}", {{"{0}", "{1}"}, {"{1}", "y"}}, "{1} y"},
			{"{0}", {{"{0}", "{0}{0}"}, {"{0}", "z"}}, "{0}{0}"},
			{"%s %s", {{"%s", "%s", true}, {"%s", "b", true}}, "%s b"},
			// A key made of template text around an inserted value is no occurrence.
			{"{{0}}", {{"{0}", "1"}, {"{1}", "X"}}, "{1}"},
			// Earlier entries take their occurrences first.
			{"abc", {{"bc", "1"}, {"ab", "2"}}, "a1"},
	};
	for (const FormatCase &test : cases) {
		const Span<StringFormatEntry> entries(test.entries.data(), test.entries.size());
		EXPECT_EQ(String(test.text).format_entries(entries), String(test.expected)) << test.text;
	}
	const String text = "unchanged {0}";
	EXPECT_EQ(text.format_entries(Span<StringFormatEntry>()).ptr(), text.ptr());
}

TEST(StringFormat, OtherValueTypesAreRefused) {
	ErrorCapture capture;
	EXPECT_EQ(String("x {0}").format(Variant(5)), String("x {0}"));
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Invalid type: use Array, Dictionary or Object."});
}

} // namespace
