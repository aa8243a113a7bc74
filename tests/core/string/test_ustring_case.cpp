#include "core/string/ustring.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_ustring_case_local {

struct CaseCase {
	const char32_t *text;
	const char32_t *expected;
};

TEST(StringCase, ToUpperAndToLowerMapEachCodePoint) {
	const CaseCase upper[] = {
			{U"", U""},
			{U"straße", U"STRAßE"},
			{U"ǅ ǆ ı ſ µ ÿ", U"Ǆ Ǆ I S Μ Ÿ"},
			{U"mixed 123 Case!", U"MIXED 123 CASE!"},
	};
	for (const CaseCase &test : upper) {
		EXPECT_EQ(String(test.text).to_upper(), String(test.expected));
	}
	const CaseCase lower[] = {
			{U"", U""},
			{U"İ ǅ Ω K Å", U"i ǆ ω k å"},
			{U"ẞ", U"ß"},
			{U"MIXED 123 Case!", U"mixed 123 case!"},
	};
	for (const CaseCase &test : lower) {
		EXPECT_EQ(String(test.text).to_lower(), String(test.expected));
	}
}

TEST(StringCase, ToUpperLeavesTheReceiverAndSharesAnEmptyText) {
	const String text = "abc";
	const String upper = text.to_upper();
	EXPECT_EQ(text, "abc");
	EXPECT_EQ(upper, "ABC");
	EXPECT_EQ(upper.size(), 4);
	EXPECT_EQ(String().to_lower().size(), 0);
}

TEST(StringCase, SeparateWordsSplitsAtCaseAndDigitBoundaries) {
	const CaseCase cases[] = {
			{U"", U""},
			{U"XMLParser", U"xml parser"},
			{U"Node2D", U"node 2d"},
			{U"x86Arch", U"x 86 arch"},
			{U"2dd", U"2 dd"},
			{U"my_var2", U"my var 2"},
			{U"__init__", U"  init  "},
			{U"ÉtéCafé", U"été café"},
			{U"a-b\u2010c\u2011d\u3000e\tf", U"a b c d e f"},
			{U"aB", U"a b"},
			{U"A2", U"a 2"},
			{U"ⅫⅩb", U"ⅻ ⅹb"},
	};
	for (const CaseCase &test : cases) {
		EXPECT_EQ(String(test.text).separate_words(), String(test.expected))
				<< testing::PrintToString(String(test.text));
	}
}

struct StyleCase {
	const char32_t *text;
	const char32_t *capitalized;
	const char32_t *camel;
	const char32_t *pascal;
	const char32_t *snake;
	const char32_t *kebab;
};

TEST(StringCase, NameStylesJoinTheSeparatedWords) {
	const StyleCase cases[] = {
			{U"", U"", U"", U"", U"", U""},
			{U"XMLParser", U"Xml Parser", U"xmlParser", U"XmlParser", U"xml_parser", U"xml-parser"},
			{U"A  B", U"A B", U"aB", U"AB", U"a__b", U"a--b"},
			{U"  leading", U"Leading", U"leading", U"Leading", U"__leading", U"--leading"},
			{U"snake_case_name", U"Snake Case Name", U"snakeCaseName", U"SnakeCaseName", U"snake_case_name",
			 U"snake-case-name"},
			{U"3dModel", U"3d Model", U"3dModel", U"3dModel", U"3d_model", U"3d-model"},
			{U"Node2D", U"Node 2d", U"node2d", U"Node2d", U"node_2d", U"node-2d"},
			{U"get_XML_node", U"Get Xml Node", U"getXmlNode", U"GetXmlNode", U"get_xml_node", U"get-xml-node"},
			{U"x86Arch", U"X 86 Arch", U"x86Arch", U"X86Arch", U"x_86_arch", U"x-86-arch"},
			{U"Vector3i", U"Vector 3i", U"vector3i", U"Vector3i", U"vector_3i", U"vector-3i"},
			{U"__init__", U"Init", U"init", U"Init", U"__init__", U"--init--"},
			{U"éCole", U"É Cole", U"éCole", U"ÉCole", U"é_cole", U"é-cole"},
	};
	for (const StyleCase &test : cases) {
		const String text(test.text);
		EXPECT_EQ(text.capitalize(), String(test.capitalized)) << testing::PrintToString(text);
		EXPECT_EQ(text.to_camel_case(), String(test.camel)) << testing::PrintToString(text);
		EXPECT_EQ(text.to_pascal_case(), String(test.pascal)) << testing::PrintToString(text);
		EXPECT_EQ(text.to_snake_case(), String(test.snake)) << testing::PrintToString(text);
		EXPECT_EQ(text.to_kebab_case(), String(test.kebab)) << testing::PrintToString(text);
	}
}

} // namespace test_ustring_case_local
