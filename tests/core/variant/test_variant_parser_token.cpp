#include "core/variant/variant_parser.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace test_variant_parser_token_local {

using VP = VariantParser;

struct ReadToken {
	VP::TokenType type;
	Variant value;
};

// Every token up to the end or the first error.
std::vector<ReadToken> read_tokens(VP::Stream &p_stream, String *r_error = nullptr, int *r_line = nullptr) {
	std::vector<ReadToken> tokens;
	int line = 1;
	String error;
	while (true) {
		VP::Token token;
		const Error err = VP::get_token(&p_stream, token, line, error);
		if (err != OK || token.type == VP::TOKEN_EOF) {
			if (err != OK) {
				EXPECT_EQ(token.type, VP::TOKEN_ERROR);
				EXPECT_EQ(err, ERR_PARSE_ERROR);
				tokens.push_back({VP::TOKEN_ERROR, Variant()});
			}
			break;
		}
		tokens.push_back({token.type, token.type <= VP::TOKEN_PAREN_CLOSE ? Variant() : token.value});
	}
	if (r_error) {
		*r_error = error;
	}
	if (r_line) {
		*r_line = line;
	}
	return tokens;
}

std::vector<ReadToken> tokens_of(const String &p_text, String *r_error = nullptr, int *r_line = nullptr) {
	VP::StreamString stream(p_text);
	return read_tokens(stream, r_error, r_line);
}

void expect_tokens(const std::vector<ReadToken> &p_actual, const std::vector<ReadToken> &p_expected,
				   const String &p_text) {
	ASSERT_EQ(p_actual.size(), p_expected.size()) << p_text.utf8().get_data();
	for (size_t i = 0; i < p_expected.size(); i++) {
		EXPECT_EQ(p_actual[i].type, p_expected[i].type) << p_text.utf8().get_data() << " token " << i;
		EXPECT_EQ(p_actual[i].value.get_type(), p_expected[i].value.get_type()) << p_text.utf8().get_data();
		EXPECT_TRUE(p_actual[i].value.hash_compare(p_expected[i].value)) << p_text.utf8().get_data() << " token " << i;
	}
}

TEST(VariantParserToken, Kinds) {
	struct Case {
		const char *text;
		std::vector<ReadToken> expected;
	};
	const Case cases[] = {
			{"{}[]():,.=",
			 {{VP::TOKEN_BRACE_OPEN, {}},
			  {VP::TOKEN_BRACE_CLOSE, {}},
			  {VP::TOKEN_BRACKET_OPEN, {}},
			  {VP::TOKEN_BRACKET_CLOSE, {}},
			  {VP::TOKEN_PAREN_OPEN, {}},
			  {VP::TOKEN_PAREN_CLOSE, {}},
			  {VP::TOKEN_COLON, {}},
			  {VP::TOKEN_COMMA, {}},
			  {VP::TOKEN_PERIOD, {}},
			  {VP::TOKEN_EQUAL, {}}}},
			{"-inf", {{VP::TOKEN_IDENTIFIER, "-inf"}}},
			{"-5", {{VP::TOKEN_NUMBER, -5}}},
			{"1.", {{VP::TOKEN_NUMBER, 1.0}}},
			{"1e5", {{VP::TOKEN_NUMBER, 100000.0}}},
			{"2.5E-3", {{VP::TOKEN_NUMBER, 0.0025}}},
			{"1e+2+", {{VP::TOKEN_NUMBER, 100.0}, {VP::TOKEN_ERROR, {}}}},
			{"12", {{VP::TOKEN_NUMBER, 12}}},
			{"-123456789012345678 999999999999999999",
			 {{VP::TOKEN_NUMBER, int64_t(-123456789012345678)}, {VP::TOKEN_NUMBER, int64_t(999999999999999999)}}},
			{"-9223372036854775808 1234567890123456789",
			 {{VP::TOKEN_NUMBER, INT64_MIN}, {VP::TOKEN_NUMBER, int64_t(1234567890123456789)}}},
			{"-0 007", {{VP::TOKEN_NUMBER, 0}, {VP::TOKEN_NUMBER, 7}}},
			{"0x1F", {{VP::TOKEN_NUMBER, 0}, {VP::TOKEN_IDENTIFIER, "x1F"}}},
			{"1.5.", {{VP::TOKEN_NUMBER, 1.5}, {VP::TOKEN_PERIOD, {}}}},
			{"1e5e2", {{VP::TOKEN_NUMBER, 100000.0}, {VP::TOKEN_IDENTIFIER, "e2"}}},
			{"1.5e2.5", {{VP::TOKEN_NUMBER, 150.0}, {VP::TOKEN_PERIOD, {}}, {VP::TOKEN_NUMBER, 5}}},
			{"2E-1-3", {{VP::TOKEN_NUMBER, 0.2}, {VP::TOKEN_NUMBER, -3}}},
			{"4e3,", {{VP::TOKEN_NUMBER, 4000.0}, {VP::TOKEN_COMMA, {}}}},
			{"_a1 b_2", {{VP::TOKEN_IDENTIFIER, "_a1"}, {VP::TOKEN_IDENTIFIER, "b_2"}}},
			{"\"s\" &\"n\" @\"m\"",
			 {{VP::TOKEN_STRING, "s"},
			  {VP::TOKEN_STRING_NAME, StringName("n")},
			  {VP::TOKEN_STRING_NAME, StringName("m")}}},
			{"#fff ", {{VP::TOKEN_COLOR, Color(1, 1, 1, 1)}}},
			{"#ff000080)", {{VP::TOKEN_COLOR, Color::html("#ff000080")}, {VP::TOKEN_PAREN_CLOSE, {}}}},
			{"a ; comment \"x\"\nb", {{VP::TOKEN_IDENTIFIER, "a"}, {VP::TOKEN_IDENTIFIER, "b"}}},
			{"a ; comment to the end", {{VP::TOKEN_IDENTIFIER, "a"}}},
			{"\"a;b\"", {{VP::TOKEN_STRING, "a;b"}}},
			{" \t\r\n\x01 x", {{VP::TOKEN_IDENTIFIER, "x"}}},
			{"", {}},
	};
	for (const Case &c : cases) {
		expect_tokens(tokens_of(c.text), c.expected, c.text);
	}
}

// A String read through the read-ahead buffer, as a source that cannot lend its
// text in place is read. Buffered only: its end shows as soon as the last code
// point has been handed out.
class CopiedStringStream : public VP::Stream {
	String text;
	int position = 0;

protected:
	uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_count) override {
		uint32_t count = 0;
		while (count < p_count && position < text.length()) {
			p_buffer[count++] = text[position++];
		}
		return count;
	}
	bool _source_at_end() const override { return position >= text.length(); }

public:
	bool decodes_utf8() const override { return false; }
	explicit CopiedStringStream(const String &p_text) : text(p_text) {}
};

TEST(VariantParserToken, LongTokensSpillPastTheInlineBuffer) {
	const String name = String("n").repeat(200);
	const String digits = String("1").repeat(70) + ".5";
	const String text = name + " " + digits;
	const std::vector<ReadToken> expected = {{VP::TOKEN_IDENTIFIER, name}, {VP::TOKEN_NUMBER, digits.to_float()}};
	expect_tokens(tokens_of(text), expected, "long");
	// A refill cuts the name, then the number, inside their first 64 code points and past them.
	for (const int cut : {10, 100, 201 + 10, 201 + 68}) {
		SCOPED_TRACE(cut);
		CopiedStringStream copied(String(" ").repeat(2048 - cut) + text);
		expect_tokens(read_tokens(copied), expected, "long, copied");
	}
}

// Tokens are scanned as runs of the read-ahead buffer; wherever a refill cuts
// one, it reads as a whole, as it does from lent text and one code point at a
// time unbuffered.
TEST(VariantParserToken, TokensCutByARefillReadWhole) {
	const String tokens = U"name_2x -12.5e+3 -4071 7e 0.25E-2 \"a\\\"b\\n\nc\\uD83D\\uDE00d\" &\"n\" -x9";
	const std::vector<ReadToken> expected = {
			{VP::TOKEN_IDENTIFIER, "name_2x"},
			{VP::TOKEN_NUMBER, -12500.0},
			{VP::TOKEN_NUMBER, -4071},
			{VP::TOKEN_NUMBER, 7.0},
			{VP::TOKEN_NUMBER, 0.0025},
			{VP::TOKEN_STRING, String(U"a\"b\n\nc\U0001F600d")},
			{VP::TOKEN_STRING_NAME, StringName("n")},
			{VP::TOKEN_IDENTIFIER, "-x9"},
	};
	constexpr int READAHEAD_SIZE = 2048;
	for (int padding = READAHEAD_SIZE - tokens.length(); padding <= READAHEAD_SIZE; padding++) {
		const String text = String(" ").repeat(padding) + tokens;
		for (const bool buffered : {true, false}) {
			SCOPED_TRACE(std::to_string(padding) + (buffered ? " buffered" : " unbuffered"));
			VP::StreamString stream(text, buffered);
			int line = 0;
			expect_tokens(read_tokens(stream, nullptr, &line), expected, text);
			EXPECT_EQ(line, 2);
		}
		SCOPED_TRACE(std::to_string(padding) + " copied");
		CopiedStringStream copied(text);
		int line = 0;
		expect_tokens(read_tokens(copied, nullptr, &line), expected, text);
		EXPECT_EQ(line, 2);
	}
}

// Plain literals and identifiers read ahead whole are shared between equal
// texts; each reads as it does one code point at a time unbuffered, whichever
// texts share a slot of the stream's table and however often one repeats.
TEST(VariantParserToken, SharedTextsReadAsCollectedOnes) {
	String many_keys;
	for (int i = 0; i < 300; i++) {
		many_keys += "\"key_" + itos(i % 150) + "\" id" + itos(i % 97) + " ";
	}
	const String cases[] = {
			"\"name\" \"name\" name name \"\" \"name\"",
			"\"two\nlines\" \"two\nlines\" x",
			U"\"caf\u00e9\" \"caf\u00e9\" \"caf\" \"a\\tb\" \"a\tb\"",
			"\"" + String("k").repeat(32) + "\" \"" + String("k").repeat(33) + "\" " + String("i").repeat(33),
			"&\"name\" \"name\" -name name",
			many_keys,
	};
	for (const String &text : cases) {
		VP::StreamString unbuffered(text, false);
		int unbuffered_line = 1;
		const std::vector<ReadToken> expected = read_tokens(unbuffered, nullptr, &unbuffered_line);
		VP::StreamString buffered(text);
		int line = 1;
		expect_tokens(read_tokens(buffered, nullptr, &line), expected, text);
		EXPECT_EQ(line, unbuffered_line) << text.utf8().get_data();
	}
	VP::StreamString stream(many_keys);
	const std::vector<ReadToken> tokens = read_tokens(stream);
	ASSERT_EQ(tokens.size(), 600u);
	for (int i = 0; i < 300; i++) {
		EXPECT_EQ(String(tokens[2 * i].value), "key_" + itos(i % 150));
		EXPECT_EQ(String(tokens[2 * i + 1].value), "id" + itos(i % 97));
	}
}

TEST(VariantParserToken, StringEscapes) {
	struct Case {
		const char32_t *text;
		const char32_t *expected;
	};
	const Case cases[] = {
			{U"\"\\b\\t\\n\\f\\r\"", U"\b\t\n\f\r"},
			{U"\"\\q\\a\\v\"", U"qav"},
			{U"\"\\\\ \\\" \\'\"", U"\\ \" '"},
			{U"\"\\u00e9\\u4E2D\"", U"\u00e9\u4e2d"},
			{U"\"\\uD83D\\uDE00\"", U"\U0001F600"},
			{U"\"\\U01F600\"", U"\U0001F600"},
			{U"\"raw \u00e9 \U0001F600\"", U"raw \u00e9 \U0001F600"},
			{U"\"two\nlines\"", U"two\nlines"},
	};
	for (const Case &c : cases) {
		String error;
		const std::vector<ReadToken> tokens = tokens_of(c.text, &error);
		ASSERT_EQ(tokens.size(), 1u) << String(c.text).utf8().get_data() << ": " << error.utf8().get_data();
		EXPECT_EQ(code_points(tokens[0].value), code_points(c.expected)) << String(c.text).utf8().get_data();
	}
}

TEST(VariantParserToken, EscapesOfUnstorableCodePointsBecomeReplacementCharacters) {
	ErrorCapture capture;
	const String long_tail = String("x").repeat(100);
	const std::vector<ReadToken> tokens = tokens_of(String("\"a\\u0000b\\U110000") + long_tail + "\"");
	ASSERT_EQ(tokens.size(), 1u);
	EXPECT_EQ(code_points(tokens[0].value), code_points(String(U"a\uFFFDb\uFFFD") + long_tail));
	EXPECT_EQ(capture.get_printed_errors().size(), 2u);
}

// A literal with an escape is collected: a code point of the text itself that
// String refuses is replaced and reported while the literal is short, and kept
// as it stands once the literal is longer than 63 code points.
TEST(VariantParserToken, CollectedLiteralsCheckTheirOwnCodePointsWhileShort) {
	const char32_t lone[] = {0xD800};
	String with_lone;
	with_lone.append_span(Span<char32_t>(lone, 1));
	struct Case {
		int tail;
		String expected_middle;
		size_t errors;
	};
	const Case cases[] = {
			{60, String(U"\uFFFD"), 1},
			{61, with_lone, 0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.tail);
		ErrorCapture capture;
		const String tail = String("x").repeat(c.tail);
		const std::vector<ReadToken> tokens = tokens_of("\"a\\t" + with_lone + tail + "\"");
		ASSERT_EQ(tokens.size(), 1u);
		EXPECT_EQ(code_points(tokens[0].value), code_points("a\t" + c.expected_middle + tail));
		EXPECT_EQ(capture.get_printed_errors().size(), c.errors);
	}
}

TEST(VariantParserToken, Errors) {
	struct Case {
		const char32_t *text;
		const char *message;
	};
	const Case cases[] = {
			{U"\"abc", "Unterminated string"},
			{U"\"abc\\", "Unterminated string"},
			{U"\"\\u12", "Unterminated string"},
			{U"\"\\u12G4\"", "Malformed hex constant in string"},
			{U"\"\\U01F60\"", "Malformed hex constant in string"},
			{U"\"\\uD83Dx\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate"},
			{U"\"\\uD83D\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate"},
			{U"\"\\uD83D\\uD83D\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate"},
			{U"\"\\uD83D\\n\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate"},
			{U"\"\\uDE00\"", "Invalid UTF-16 sequence in string, unpaired trail surrogate"},
			{U"&x", "Expected '\"' after '&'"},
			{U"@x", "Expected '\"' after '&'"},
			{U"- 1", "Unexpected character"},
			{U"$", "Unexpected character"},
			{U"\u00e9", "Unexpected character"},
			{U"+1", "Unexpected character"},
	};
	for (const Case &c : cases) {
		String error = "previous";
		const std::vector<ReadToken> tokens = tokens_of(c.text, &error);
		ASSERT_FALSE(tokens.empty()) << String(c.text).utf8().get_data();
		EXPECT_EQ(tokens.back().type, VP::TOKEN_ERROR) << String(c.text).utf8().get_data();
		EXPECT_EQ(error, String(c.message)) << String(c.text).utf8().get_data();
	}
}

TEST(VariantParserToken, SuccessLeavesTheErrorTextAndPunctuationTheValue) {
	VP::StreamString stream("\"kept\" ,");
	VP::Token token;
	int line = 1;
	String error = "untouched";
	ASSERT_EQ(VP::get_token(&stream, token, line, error), OK);
	ASSERT_EQ(VP::get_token(&stream, token, line, error), OK);
	EXPECT_EQ(token.type, VP::TOKEN_COMMA);
	EXPECT_EQ(String(token.value), String("kept"));
	EXPECT_EQ(error, String("untouched"));
}

TEST(VariantParserToken, LineCounting) {
	// Raw line feeds count wherever they stand; an escaped n does not.
	int line = 0;
	tokens_of("a\n\"x\ny\\n\"\n; comment\nb\n", nullptr, &line);
	EXPECT_EQ(line, 1 + 5);
}

TEST(VariantParserToken, ColourOfAnUnusualLengthIsReportedAndStaysAColour) {
	ErrorCapture capture;
	const std::vector<ReadToken> tokens = tokens_of("#12345 x");
	ASSERT_EQ(tokens.size(), 2u);
	EXPECT_EQ(tokens[0].type, VP::TOKEN_COLOR);
	EXPECT_TRUE(tokens[0].value.hash_compare(Color()));
	ASSERT_FALSE(capture.get_shown_errors().empty());
	EXPECT_EQ(capture.get_shown_errors()[0], "Invalid color code: #12345.");
}

TEST(VariantParserToken, EndInsideAColourIsTheEnd) {
	EXPECT_TRUE(tokens_of("#ff0000").empty());
}

TEST(VariantParserStream, StringStreamEnd) {
	for (const bool buffered : {true, false}) {
		VP::StreamString stream("ab", buffered);
		EXPECT_EQ(stream.read_char(), U'a');
		EXPECT_EQ(stream.read_char(), U'b');
		EXPECT_FALSE(stream.reached_end());
		EXPECT_EQ(stream.read_char(), U'\0');
		EXPECT_TRUE(stream.reached_end());
		EXPECT_EQ(stream.read_char(), U'\0');
		EXPECT_TRUE(stream.reached_end());
	}
}

class VariantParserFileStream : public TempDirTest {
protected:
	String write_file(const std::string &p_bytes) {
		const std::filesystem::path path = path_of("input.txt");
		std::ofstream(path, std::ios::binary) << p_bytes;
		return String::from_utf8(path.string().c_str());
	}

	// The tokens of a file's bytes, read buffered and unbuffered alike.
	std::vector<ReadToken> file_tokens(const std::string &p_bytes, String *r_error = nullptr) {
		const String path = write_file(p_bytes);
		std::vector<ReadToken> results[2];
		String errors[2];
		for (int buffered = 0; buffered < 2; buffered++) {
			VP::StreamFile stream(buffered == 1);
			EXPECT_EQ(stream.open(path), OK);
			results[buffered] = read_tokens(stream, &errors[buffered]);
		}
		expect_tokens(results[0], results[1], "unbuffered against buffered");
		EXPECT_EQ(errors[0], errors[1]);
		if (r_error) {
			*r_error = errors[1];
		}
		return results[1];
	}
};

TEST_F(VariantParserFileStream, StringLiteralsDecodeUtf8) {
	struct Case {
		std::string bytes;
		const char32_t *expected;
	};
	const Case cases[] = {
			{"\"\xC3\xA9\"", U"\u00e9"},
			// Escapes below U+0100 are single bytes of the UTF-8 text.
			{"\"\\u00C3\\u00A9\"", U"\u00e9"},
			{"\"\\u0041\"", U"A"},
			// Escapes above U+00FF stand for their own code point.
			{"\"\\u4E2D\"", U"\u4e2d"},
			{"\"\\U01F600\"", U"\U0001F600"},
			{"\"\\uD83D\\uDE00\"", U"\U0001F600"},
			{"\"x\xE4\xB8\xAD\\u4E2Dy\"", U"x\u4e2d\u4e2dy"},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		const std::vector<ReadToken> tokens = file_tokens(c.bytes);
		ASSERT_EQ(tokens.size(), 1u) << c.bytes;
		EXPECT_EQ(code_points(tokens[0].value), code_points(c.expected)) << c.bytes;
	}
}

TEST_F(VariantParserFileStream, LoneHighByteEscapeIsAnInvalidUtf8Byte) {
	ErrorCapture capture;
	const std::vector<ReadToken> tokens = file_tokens("\"\\u00e9\"");
	ASSERT_EQ(tokens.size(), 1u);
	EXPECT_EQ(code_points(tokens[0].value), code_points(U"\uFFFD"));
	EXPECT_FALSE(capture.get_printed_errors().empty());
}

TEST_F(VariantParserFileStream, EmbeddedNulEndsTheInput) {
	const std::vector<ReadToken> tokens = file_tokens(std::string("a \0b", 4));
	expect_tokens(tokens, {{VP::TOKEN_IDENTIFIER, "a"}}, "nul");
}

TEST_F(VariantParserFileStream, LargeFileCrossesRefills) {
	std::string text;
	for (int i = 0; i < 1000; i++) {
		text += "name" + std::to_string(i) + " ";
	}
	const std::vector<ReadToken> tokens = file_tokens(text);
	ASSERT_EQ(tokens.size(), 1000u);
	EXPECT_EQ(String(tokens[999].value), String("name999"));
}

TEST_F(VariantParserFileStream, MissingFileCannotOpen) {
	VP::StreamFile stream;
	EXPECT_EQ(stream.open(String::from_utf8(path_of("missing.txt").string().c_str())), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(stream.read_char(), U'\0');
	EXPECT_TRUE(stream.reached_end());
}

} // namespace test_variant_parser_token_local
