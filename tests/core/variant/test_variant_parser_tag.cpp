#include "core/variant/variant_parser.h"

#include "tests/support/string_print.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace test_variant_parser_tag_local {

using VP = VariantParser;

// One item read by read_tag_or_assignment: a tag (key empty) or a key = value line.
struct Item {
	String tag_name;
	std::vector<std::pair<String, Variant>> fields;
	String key;
	Variant value;
};

struct ReadResult {
	std::vector<Item> items;
	Error error = OK;
	String message;
	int line = 1;
};

// Reads items until the first result other than OK.
ReadResult read_items(VP::Stream &p_stream, bool p_simple) {
	ReadResult result;
	VP::Tag tag;
	while (true) {
		Item item;
		result.error = VP::read_tag_or_assignment(&p_stream, result.line, result.message, tag, item.key, item.value,
												  nullptr, p_simple);
		if (result.error != OK) {
			return result;
		}
		if (item.key.is_empty()) {
			item.tag_name = tag.name;
			for (const KeyValue<String, Variant> &entry : tag.entries) {
				item.fields.emplace_back(entry.key, entry.value);
			}
		}
		result.items.push_back(item);
	}
}

ReadResult read_text(const String &p_text, bool p_simple) {
	VP::StreamString stream(p_text);
	return read_items(stream, p_simple);
}

TEST(VariantParserTag, SimpleTagsAndAssignments) {
	const ReadResult result =
			read_text("; settings\n[ section one ]\n\nkey = 1\nname=\"x\"\n[a\\]b] \nlast = Vector2(1, 2)", true);
	EXPECT_EQ(result.error, ERR_FILE_EOF);
	EXPECT_EQ(result.message, String());
	ASSERT_EQ(result.items.size(), 5u);
	EXPECT_EQ(result.items[0].tag_name, String("section one"));
	EXPECT_EQ(result.items[1].key, String("key"));
	EXPECT_TRUE(result.items[1].value.hash_compare(1));
	EXPECT_EQ(result.items[2].key, String("name"));
	EXPECT_TRUE(result.items[2].value.hash_compare("x"));
	EXPECT_EQ(result.items[3].tag_name, String("a\\]b"));
	EXPECT_EQ(result.items[4].key, String("last"));
	EXPECT_TRUE(result.items[4].value.hash_compare(Vector2(1, 2)));
	EXPECT_EQ(result.line, 7);
}

TEST(VariantParserTag, Keys) {
	struct Case {
		const char32_t *text;
		const char32_t *key;
	};
	const Case cases[] = {
			{U"a b = 1", U"ab"},	  {U"\"a b\" = 1", U"a b"},			 {U"key ; comment\n more = 1", U"keymore"},
			{U"x\"q\"y = 1", U"qy"},  {U"\"q\\u00e9\" = 1", U"q\u00e9"}, {U"a[0] = 1", U"a[0]"},
			{U"p/q.r = 1", U"p/q.r"},
	};
	for (const Case &c : cases) {
		const ReadResult result = read_text(c.text, true);
		ASSERT_EQ(result.items.size(), 1u) << String(c.text).utf8().get_data();
		EXPECT_EQ(result.items[0].key, String(c.key)) << String(c.text).utf8().get_data();
		EXPECT_TRUE(result.items[0].value.hash_compare(1));
	}
}

TEST(VariantParserTag, FullTags) {
	const ReadResult result =
			read_text("[gd_scene load_steps=2 format=3]\n[node name=\"Root\" type=\"Node\" name=\"Again\"]\n"
					  "[sub.res]\n[a:b.c]\n",
					  false);
	EXPECT_EQ(result.error, ERR_FILE_EOF);
	ASSERT_EQ(result.items.size(), 4u);
	EXPECT_EQ(result.items[0].tag_name, String("gd_scene"));
	ASSERT_EQ(result.items[0].fields.size(), 2u);
	EXPECT_EQ(result.items[0].fields[0].first, String("load_steps"));
	EXPECT_TRUE(result.items[0].fields[0].second.hash_compare(2));
	EXPECT_EQ(result.items[0].fields[1].first, String("format"));
	ASSERT_EQ(result.items[1].fields.size(), 2u);
	EXPECT_EQ(result.items[1].fields[0].first, String("name"));
	EXPECT_TRUE(result.items[1].fields[0].second.hash_compare("Again"));
	EXPECT_EQ(result.items[2].tag_name, String("sub.res"));
	EXPECT_TRUE(result.items[2].fields.empty());
	EXPECT_EQ(result.items[3].tag_name, String("a:b.c"));
}

TEST(VariantParserTag, Errors) {
	struct Case {
		const char *text;
		bool simple;
		Error error;
		const char *message;
		int line;
	};
	const Case cases[] = {
			{"", true, ERR_FILE_EOF, "", 1},
			{"; only\n\n ; comments\n", false, ERR_FILE_EOF, "", 4},
			{"[abc", true, ERR_PARSE_ERROR, "Unexpected EOF while parsing simple tag", 1},
			{"[1]", false, ERR_PARSE_ERROR, "Expected identifier (tag name)", 1},
			{"[node name]", false, ERR_PARSE_ERROR, "Expected '=' after identifier", 1},
			{"[node 1=2]", false, ERR_PARSE_ERROR, "Expected identifier", 1},
			{"[node.]", false, ERR_PARSE_ERROR, "Expected identifier", 1},
			{"[node a=1", false, ERR_FILE_CORRUPT, "Unexpected EOF while parsing tag 'node'", 1},
			{"[node a=\"s\"", false, ERR_PARSE_ERROR, "Expected identifier", 1},
			{"[node a=1\n", false, ERR_PARSE_ERROR, "Expected identifier", 2},
			{"[node a=]", false, ERR_PARSE_ERROR, "Expected value, got '']''", 1},
			{"[node a=&x]", false, ERR_PARSE_ERROR, "Expected value, got 'ERROR'", 1},
			{"key = \n\n]", true, ERR_PARSE_ERROR, "Expected value, got '']''", 3},
			{"\"key = 1", true, ERR_PARSE_ERROR, "Unterminated string", 1},
			{"k = Vector2(1)", true, ERR_PARSE_ERROR, "Expected 2 arguments for constructor", 1},
	};
	for (const Case &c : cases) {
		const ReadResult result = read_text(c.text, c.simple);
		EXPECT_TRUE(result.items.empty()) << c.text;
		EXPECT_EQ(result.error, c.error) << c.text;
		EXPECT_EQ(result.message, String(c.message)) << c.text;
		EXPECT_EQ(result.line, c.line) << c.text;
	}
}

TEST(VariantParserTag, ReadTagAlone) {
	VP::StreamString stream("x");
	VP::Tag tag;
	tag.name = "old";
	tag.entries["stale"] = 1;
	int line = 1;
	String message;
	EXPECT_EQ(VP::read_tag(&stream, line, message, tag), ERR_PARSE_ERROR);
	EXPECT_EQ(message, String("Expected '['"));

	VP::StreamString good("[next]");
	ASSERT_EQ(VP::read_tag(&good, line, message, tag), OK);
	EXPECT_EQ(tag.name, String("next"));
	EXPECT_TRUE(tag.entries.is_empty());
}

class VariantParserTagFile : public TempDirTest {};

TEST_F(VariantParserTagFile, ConfigurationFile) {
	const std::filesystem::path path = path_of("settings.cfg");
	std::ofstream(path, std::ios::binary) << "[s\xC3\xA9"
											 "ction]\n\"cl\xC3\xA9\" = \"caf\xC3\xA9\"\n"
										  << "k\xC3\xA9y = 1\nlast = [1, 2]";
	for (const bool buffered : {true, false}) {
		VP::StreamFile stream(buffered);
		ASSERT_EQ(stream.open(String::from_utf8(path.string().c_str())), OK);
		const ReadResult result = read_items(stream, true);
		EXPECT_EQ(result.error, ERR_FILE_EOF);
		ASSERT_EQ(result.items.size(), 4u);
		EXPECT_EQ(result.items[0].tag_name, String(U"s\u00e9ction"));
		EXPECT_EQ(result.items[1].key, String(U"cl\u00e9"));
		EXPECT_EQ(String(result.items[1].value), String(U"caf\u00e9"));
		// An unquoted key keeps its bytes undecoded.
		EXPECT_EQ(result.items[2].key, String(U"k\u00c3\u00a9y"));
		EXPECT_EQ(result.items[3].key, String("last"));
		EXPECT_EQ(result.line, 4);
	}
}

} // namespace test_variant_parser_tag_local
