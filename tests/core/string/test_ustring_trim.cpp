#include "core/string/ustring.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_ustring_trim_local {

struct TrimCase {
	const char *name;
	String result;
	String expected;
};

TEST(StringTrim, StripEdgesRemovesCodePointsUpToSpace) {
	const String padded = String(" \t\n\x01") + "a b" + "\r\x1F ";
	const String nbsp(U"\u00A0a\u00A0");
	const TrimCase cases[] = {
			{"both", padded.strip_edges(), "a b"},
			{"left only", padded.strip_edges(true, false), String("a b\r\x1F ")},
			{"right only", padded.strip_edges(false, true), String(" \t\n\x01") + "a b"},
			{"neither", padded.strip_edges(false, false), padded},
			{"no-break space kept", nbsp.strip_edges(), nbsp},
			{"all blank", String(" \t ").strip_edges(), ""},
			{"empty", String().strip_edges(), ""},
	};
	for (const TrimCase &test : cases) {
		EXPECT_EQ(test.result, test.expected) << test.name;
	}
	const String clean = "abc";
	EXPECT_EQ(clean.strip_edges().ptr(), clean.ptr());
}

TEST(StringTrim, LstripAndRstripRemoveASet) {
	const String text = "xxaxx";
	const TrimCase cases[] = {
			{"lstrip", text.lstrip("x"), "axx"},   {"rstrip", text.rstrip("x"), "xxa"},
			{"lstrip all", text.lstrip("ax"), ""}, {"rstrip all", text.rstrip("xa"), ""},
			{"empty set", text.lstrip(""), text},  {"nothing in set", text.rstrip("yz"), text},
	};
	for (const TrimCase &test : cases) {
		EXPECT_EQ(test.result, test.expected) << test.name;
	}
	EXPECT_EQ(text.rstrip("q").ptr(), text.ptr());
}

TEST(StringTrim, StripEscapesDropsControlCharacters) {
	EXPECT_EQ(String("a\tb\n").strip_escapes(), "ab");
	EXPECT_EQ(String("\x01\x1F").strip_escapes(), "");
	EXPECT_EQ(String("a\x7F").strip_escapes(), "a\x7F");
	// A code point a String must not hold is replaced and reported on the way.
	String bad = "a\t";
	const char32_t surrogate = 0xD800;
	bad.append_span(Span<char32_t>(&surrogate, 1));
	ErrorCapture capture;
	EXPECT_EQ(bad.strip_escapes(), String(U"a\uFFFD"));
	EXPECT_EQ(capture.get_printed_texts().size(), 1u);
}

TEST(StringTrim, IndentPrefixesEveryLineButBareNewlines) {
	const TrimCase cases[] = {
			{"blank line kept bare", String("a\n\nb").indent("> "), "> a\n\n> b"},
			{"whitespace line prefixed", String("a\n \n").indent("> "), "> a\n>  \n"},
			{"trailing newline", String("a\n").indent("\t"), "\ta\n"},
			{"leading newline", String("\na").indent("-"), "\n-a"},
			{"empty text", String().indent("> "), ""},
			{"empty prefix", String("a\nb").indent(""), "a\nb"},
	};
	for (const TrimCase &test : cases) {
		EXPECT_EQ(test.result, test.expected) << test.name;
	}
}

TEST(StringTrim, DedentRemovesTheFirstContentLinesIndentation) {
	const TrimCase cases[] = {
			{"nested", String("  a\n    b\n  c").dedent(), "a\n  b\nc"},
			{"shallower later line", String("    a\n  b").dedent(), "a\nb"},
			{"tab reference keeps spaces", String("\ta\n    b").dedent(), "a\n    b"},
			{"blank lines before and between", String(" \n  a\n   \n  b\n").dedent(), "\na\n\nb\n"},
			{"trailing blank rest dropped", String("  a\n  ").dedent(), "a\n"},
			{"carriage return kept", String("  a\r\n  b").dedent(), "a\r\nb"},
			{"no indentation", String("a\nb").dedent(), "a\nb"},
			{"only blanks", String("  \n \t").dedent(), "\n"},
			{"empty", String().dedent(), ""},
	};
	for (const TrimCase &test : cases) {
		EXPECT_EQ(test.result, test.expected) << test.name;
	}
}

} // namespace test_ustring_trim_local
