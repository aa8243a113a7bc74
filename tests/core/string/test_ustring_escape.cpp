#include "core/string/ustring.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_ustring_escape_local {

struct EscapeCase {
	const char32_t *text;
	const char32_t *expected;
};

void expect_all(String (String::*p_operation)() const, const char *p_name, Span<EscapeCase> p_cases) {
	for (const EscapeCase &test : p_cases) {
		const String text = test.text;
		const String result = (text.*p_operation)();
		EXPECT_EQ(result, String(test.expected)) << p_name << " of " << text.utf8().get_data();
		if (result == text) {
			EXPECT_EQ(result.ptr(), text.ptr()) << p_name << " copied an unchanged text";
		}
	}
}

TEST(StringEscape, BackslashEscapes) {
	const EscapeCase escape[] = {
			{U"\t\"\\", U"\\t\\\"\\\\"},
			{U"\a\b\f\n\r\v'", U"\\a\\b\\f\\n\\r\\v\\'"},
			{U"\x01plain", U"\x01plain"},
			{U"", U""},
	};
	expect_all(&String::c_escape, "c_escape", escape);
	const EscapeCase unescape[] = {
			{U"\\t\\\"\\\\", U"\t\"\\"},
			{U"\\a\\b\\f\\n\\r\\v\\'", U"\a\b\f\n\r\v'"},
			// An escaped backslash is not read again as the start of an escape.
			{U"\\\\n", U"\\n"},
			{U"\\\\\\n", U"\\\n"},
			{U"\\q\\", U"\\q\\"},
			{U"no escapes", U"no escapes"},
	};
	expect_all(&String::c_unescape, "c_unescape", unescape);
	const EscapeCase keep_lines[] = {
			{U"a\n\"b\\", U"a\n\\\"b\\\\"},
			{U"tab\there", U"tab\there"},
	};
	expect_all(&String::c_escape_keep_lines, "c_escape_keep_lines", keep_lines);
	const EscapeCase json[] = {
			{U"a/b", U"a/b"},
			{U"\x01", U"\x01"},
			{U"\"\\\b\f\n\r\t\v", U"\\\"\\\\\\b\\f\\n\\r\\t\\v"},
			{U"'\a", U"'\a"},
	};
	expect_all(&String::json_escape, "json_escape", json);
}

TEST(StringEscape, CUnescapeReversesCEscape) {
	const String texts[] = {"\\n", "\\\\n", "a\\\nb\"'", "\\\\\\t\a"};
	for (const String &text : texts) {
		EXPECT_EQ(text.c_escape().c_unescape(), text);
	}
}

TEST(StringEscape, Xml) {
	EXPECT_EQ(String("<a href='x'>&").xml_escape(), String("&lt;a href='x'&gt;&amp;"));
	EXPECT_EQ(String("<a href='x'>\"").xml_escape(true), String("&lt;a href=&apos;x&apos;&gt;&quot;"));
	const EscapeCase unescape[] = {
			{U"&lt;&gt;&amp;", U"<>&"},
			{U"&quot;&apos;", U"\"'"},
			{U"&#65;&#x42;&#x62;", U"ABb"},
			{U"&#x1F600;", U"\U0001F600"},
			{U"&#0;", U"&#0;"},
			{U"&#65", U"&#65"},
			{U"&#x;", U"&#x;"},
			{U"&#;", U"&#;"},
			{U"&#X41;", U"&#X41;"},
			{U"&#x100000000;", U"&#x100000000;"},
			{U"&#4294967296;", U"&#4294967296;"},
			{U"&#99999999999999999999999;", U"&#99999999999999999999999;"},
			{U"&amp", U"&amp"},
			{U"&unknown;", U"&unknown;"},
			{U"a&", U"a&"},
			{U"&&lt;", U"&<"},
			{U"", U""},
	};
	ErrorCapture capture;
	expect_all(&String::xml_unescape, "xml_unescape", unescape);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(StringEscape, Uri) {
	const EscapeCase encode[] = {
			{U"a b/c~", U"a%20b%2Fc~"},
			{U"\u00e9", U"%C3%A9"},
			{U"AZaz09-._~", U"AZaz09-._~"},
	};
	expect_all(&String::uri_encode, "uri_encode", encode);
	const EscapeCase decode[] = {
			{U"a%20b+c", U"a b c"}, {U"100%", U"100%"}, {U"%4G", U"%4G"}, {U"%e9", U"%e9"},
			{U"%C3%A9", U"\u00e9"}, {U"%2", U"%2"},		{U"%41", U"A"},	  {U"", U""},
	};
	expect_all(&String::uri_decode, "uri_decode", decode);
	EXPECT_EQ(String("a%20b+c").uri_file_decode(), String("a b+c"));
	EXPECT_EQ(String(U"\u00e9 x/\U0001F600").uri_encode().uri_decode(), String(U"\u00e9 x/\U0001F600"));
}

TEST(StringEscape, Quoting) {
	const EscapeCase config_keys[] = {
			{U"key_1/x", U"key_1/x"}, {U"my key", U"\"my key\""}, {U"a=b", U"\"a=b\""},	  {U"a\"b", U"\"a\\\"b\""},
			{U"[x];", U"\"[x];\""},	  {U"\u00e9", U"\"\u00e9\""}, {U"a\nb", U"\"a\nb\""},
	};
	expect_all(&String::quote_config_key, "quote_config_key", config_keys);
	EXPECT_EQ(String("x").quote(), String("\"x\""));
	EXPECT_EQ(String("x").quote("'"), String("'x'"));
	const EscapeCase unquote[] = {
			{U"\"x\"", U"x"}, {U"'x'", U"x"}, {U"\"x", U"\"x"}, {U"\"", U""}, {U"\"\"", U""}, {U"x", U"x"},
	};
	expect_all(&String::unquote, "unquote", unquote);
}

} // namespace test_ustring_escape_local
