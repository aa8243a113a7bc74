#include "core/string/ustring.h"

#include "core/os/memory.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test_ustring_replace_local {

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

struct FormatValuesCase {
	const char *text;
	Variant values;
	const char *placeholder;
	const char *expected;
};

Dictionary make_dictionary(std::initializer_list<std::pair<Variant, Variant>> p_entries) {
	Dictionary dictionary;
	for (const std::pair<Variant, Variant> &entry : p_entries) {
		dictionary[entry.first] = entry.second;
	}
	return dictionary;
}

TEST(StringFormat, FillsFromArraysAndDictionaries) {
	const Array nested = {1, "s", Vector2(1.5, 2)};
	const FormatValuesCase cases[] = {
			{"{0} and {1}", Array{"a", 2}, "{_}", "a and 2"},
			{"{1}{0}{1}", Array{1.5, true}, "{_}", "true1.5true"},
			{"$0-$10-$1", Array{"x", "y"}, "$_", "x-y0-y"},
			{"{0}|{1}|{2}", Array{Variant(), Vector2(1.5, 2), make_dictionary({{"k", nested}})}, "{_}",
			 "<null>|(1.5, 2.0)|{ \"k\": [1, \"s\", (1.5, 2.0)] }"},
			// Without "_" every value fills the next bare placeholder.
			{"%s, %s!", Array{"Hello", "World"}, "%s", "Hello, World!"},
			{"%s %s", Array{"only"}, "%s", "only %s"},
			{"%s", Array{"a", "b"}, "%s", "a"},
			// An inner pair names its key, whatever the placeholder.
			{"{name} is {age}", Array{Array{"name", "Bob"}, Array{"age", 42}}, "{_}", "Bob is 42"},
			{"{1} {2}", Array{Array{2, "two"}, "one"}, "{_}", "one two"},
			{"%s %s", Array{Variant(Array{"k", "v"})}, "%s", "v v"},
			{"ab", Array{"x"}, "", "ab"},
			// Inserted values are never searched again.
			{"{0} {1}", Array{"{1}", "y"}, "{_}", "{1} y"},
			{"{name}/{7}/{1.5}/{(1, 2)}/{sn}/{<null>}",
			 make_dictionary({{"name", "Ann"},
							  {7, "seven"},
							  {1.5, "x"},
							  {Vector2i(1, 2), "v"},
							  {StringName("sn"), true},
							  {Variant(), 0}}),
			 "{_}", "Ann/seven/x/v/true/0"},
			{"[a][b]", make_dictionary({{"a", "[b]"}, {"b", "B"}}), "[_]", "[b]B"},
			// Earlier entries take their occurrences first.
			{"abc", make_dictionary({{"bc", "1"}, {"ab", "2"}}), "_", "a1"},
			{"{x}", Dictionary(), "{_}", "{x}"},
	};
	for (const FormatValuesCase &test : cases) {
		ErrorCapture capture;
		EXPECT_EQ(String(test.text).format(test.values, test.placeholder), String(test.expected)) << test.text;
		EXPECT_TRUE(capture.get_errors().empty()) << test.text;
	}
}

TEST(StringFormat, InnerArrayOfOtherSizeIsSkipped) {
	ErrorCapture capture;
	const Array values = {"a", Array{1, 2, 3}, "c", Array()};
	EXPECT_EQ(String("{0} {1} {2} {3}").format(values), String("a {1} c {3}"));
	const std::vector<std::string> expected = {
			"Invalid format: the inner Array at index 1 needs to contain only 2 elements, as a key-value pair.",
			"Invalid format: the inner Array at index 3 needs to contain only 2 elements, as a key-value pair.",
	};
	EXPECT_EQ(capture.get_shown_errors(), expected);
}

TEST(StringFormat, FillsFromObjectProperties) {
	TestPropertyObject *object = memnew(TestPropertyObject);
	object->name = "Ann";
	object->level = 3;
	object->tags = Array{"x", 2};
	const Variant value = object;
	EXPECT_EQ(String("<name> L<level> <tags> <missing>").format(value, "<_>"), String("Ann L3 [\"x\", 2] <missing>"));
	object->level = 4;
	EXPECT_EQ(String("L{level}").format(value), String("L4"));
	memdelete(object);
}

TEST(StringFormat, RefusesOtherValues) {
	Object *freed = memnew(Object);
	const Variant freed_value = freed;
	memdelete(freed);
	const std::pair<Variant, const char *> cases[] = {
			{Variant(5), "Invalid type: use Array, Dictionary or Object."},
			{Variant("{0}"), "Invalid type: use Array, Dictionary or Object."},
			{Variant(), "Invalid type: use Array, Dictionary or Object."},
			{Variant(PackedStringArray()), "Invalid type: use Array, Dictionary or Object."},
			{Variant(static_cast<Object *>(nullptr)), "Parameter \"obj\" is null."},
			{freed_value, "Parameter \"obj\" is null."},
	};
	const String text = "x {0}";
	for (const std::pair<Variant, const char *> &test : cases) {
		ErrorCapture capture;
		EXPECT_EQ(text.format(test.first).ptr(), text.ptr()) << test.second;
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{test.second});
	}
}

} // namespace test_ustring_replace_local
