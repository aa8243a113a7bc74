#include "core/io/xml_parser.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <string>

#include <gtest/gtest.h>

namespace test_xml_parser_local {

Ref<XMLParser> parser_for(const std::string &p_text) {
	Vector<uint8_t> bytes;
	for (const char c : p_text) {
		bytes.push_back(uint8_t(c));
	}
	Ref<XMLParser> parser = memnew(XMLParser);
	EXPECT_EQ(parser->open_buffer(bytes), OK);
	return parser;
}

TEST(XMLParser, ElementsAndTheirAttributes) {
	const struct {
		const char *text;
		const char *name;
		bool empty;
		std::vector<std::pair<const char *, const char *>> attributes;
	} cases[] = {
			{"<a x='1' y=\"2\"/>  ", "a", true, {{"x", "1"}, {"y", "2"}}},
			{"<a x = '1'>  ", "a", false, {{"x", "1"}}},
			{"<a x=1 y='2'>  ", "a", false, {{"x", "2"}}},
			{"<a x>rest", "a", false, {}},
			{"<br/>  ", "br", true, {}},
			{"<e v='&lt;&amp;&#65;'>  ", "e", false, {{"v", "<&A"}}},
	};
	for (const auto &c : cases) {
		Ref<XMLParser> parser = parser_for(c.text);
		ASSERT_EQ(parser->read(), OK) << c.text;
		EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_ELEMENT) << c.text;
		EXPECT_EQ(parser->get_node_name(), c.name) << c.text;
		EXPECT_EQ(parser->is_empty(), c.empty) << c.text;
		ASSERT_EQ(parser->get_attribute_count(), int(c.attributes.size())) << c.text;
		for (size_t i = 0; i < c.attributes.size(); i++) {
			EXPECT_EQ(parser->get_attribute_name(int(i)), c.attributes[i].first) << c.text;
			EXPECT_EQ(parser->get_attribute_value(int(i)), c.attributes[i].second) << c.text;
		}
	}
}

TEST(XMLParser, NodeKindsInOrder) {
	Ref<XMLParser> parser = parser_for("<?xml version='1.0'?><!DOCTYPE a [<!ENTITY b 'c'>]><!-- c\n -->"
									   "<![CDATA[x &amp; y]]>a &lt;b&gt; &#65;&#x42; &foo; &#0;</a >\n\t<a / >z  ");
	const std::vector<std::pair<XMLParser::NodeType, const char *>> expected = {
			{XMLParser::NODE_UNKNOWN, "?xml version='1.0'?"},
			{XMLParser::NODE_COMMENT, "DOCTYPE a [<!ENTITY b 'c'>]"},
			{XMLParser::NODE_COMMENT, " c\n "},
			{XMLParser::NODE_CDATA, "x &amp; y"},
			{XMLParser::NODE_TEXT, "a <b> AB &foo; &#0;"},
			{XMLParser::NODE_ELEMENT_END, "a "},
			{XMLParser::NODE_ELEMENT, "a"},
			{XMLParser::NODE_TEXT, ">z  "},
	};
	for (const auto &node : expected) {
		ASSERT_EQ(parser->read(), OK) << node.second;
		EXPECT_EQ(parser->get_node_type(), node.first) << node.second;
		const String text = node.first == XMLParser::NODE_TEXT ? parser->get_node_data() : parser->get_node_name();
		EXPECT_EQ(text, String::from_utf8(node.second));
	}
	EXPECT_EQ(parser->get_current_line(), 1);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

TEST(XMLParser, NodesNeverStartAtTheLastByte) {
	Ref<XMLParser> parser = parser_for("<a/>x");
	EXPECT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
	parser = parser_for("<a/>xy");
	EXPECT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->get_node_data(), "xy");
	parser = parser_for("<a/>\n\n");
	EXPECT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

TEST(XMLParser, SkipSectionAndSeek) {
	Ref<XMLParser> parser = parser_for("<a><b/><c></c></a>  <d/>  ");
	ASSERT_EQ(parser->read(), OK);
	parser->skip_section();
	EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_ELEMENT_END);
	EXPECT_EQ(parser->get_node_name(), "a");
	ASSERT_EQ(parser->seek(3), OK);
	EXPECT_EQ(parser->get_node_name(), "b");
	EXPECT_EQ(parser->get_node_offset(), 3u);
	ErrorCapture capture;
	EXPECT_EQ(parser->seek(1000), ERR_FILE_EOF);
	EXPECT_EQ(parser->get_named_attribute_value("nope"), "");
	EXPECT_EQ(parser->get_named_attribute_value_safe("nope"), "");
	EXPECT_EQ(capture.get_shown_errors().back(), "Attribute not found: 'nope'.");
}

TEST(XMLParser, UnterminatedMarkupEndsAtTheEndOfTheData) {
	for (const char *text : {"<!-- open", "<![CDATA[open", "<a b='open", "<!x", "</a", "<?x"}) {
		const std::string source = text;
		Ref<XMLParser> parser = parser_for(source);
		EXPECT_EQ(parser->read(), OK) << text;
		EXPECT_EQ(parser->read(), ERR_FILE_EOF) << text;
	}
	Ref<XMLParser> parser = memnew(XMLParser);
	ErrorCapture capture;
	EXPECT_EQ(parser->open_buffer(Vector<uint8_t>()), ERR_INVALID_DATA);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

} // namespace test_xml_parser_local
