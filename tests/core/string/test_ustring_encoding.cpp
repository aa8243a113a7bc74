#include "core/string/ustring.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace test_ustring_encoding_local {

std::string critical(const std::string &p_message) {
	return "Unicode parsing error, some characters were replaced with \xEF\xBF\xBD (U+FFFD): " + p_message;
}

std::string plain(const std::string &p_message) {
	return "Unicode parsing error: " + p_message;
}

// Builds a String from raw code points, bypassing validation.
String raw(const std::vector<char32_t> &p_chars) {
	String result;
	result.append_span(Span<char32_t>(p_chars.data(), p_chars.size()));
	return result;
}

struct Utf8DecodeCase {
	std::vector<uint8_t> bytes;
	int length; // -1: up to the first zero byte
	std::vector<char32_t> expected;
	std::vector<std::string> reports;
	Error error;
};

TEST(StringEncoding, Utf8DecodingReportsEveryMalformedSequence) {
	const char32_t R = 0xFFFD;
	const std::vector<Utf8DecodeCase> cases = {
			{{0xEF, 0xBB, 0xBF, 'A'}, -1, {'A'}, {}, OK},
			{{'A', 0xEF, 0xBB, 0xBF}, -1, {'A', 0xFEFF}, {}, OK},
			{{0xEF, 0xBB, 0xBF}, 3, {}, {}, OK},
			{{0xC2, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, -1, {0xA9, 0x20AC, 0x1F600}, {}, OK},
			{{'A', 0, 'B'}, 3, {'A'}, {}, OK},
			{{}, 0, {}, {}, OK},
			{{0xC0, 0x80},
			 2,
			 {R, R},
			 {plain("Overlong encoding (c0 80)"), critical("Invalid UTF-8 leading byte (80)")},
			 ERR_INVALID_DATA},
			{{0xC3}, 1, {R}, {critical("Missing c3 UTF-8 continuation byte")}, ERR_INVALID_DATA},
			{{0xC3, 0, 'B'}, 3, {R}, {plain("Byte 0 is not a correct continuation byte after c3")}, ERR_INVALID_DATA},
			{{0xC3, 'A'},
			 2,
			 {R, 'A'},
			 {plain("Byte 41 is not a correct continuation byte after c3")},
			 ERR_INVALID_DATA},
			{{0xE2, 0x82},
			 2,
			 {R, R},
			 {critical("Missing e2 82 UTF-8 continuation byte"), critical("Invalid UTF-8 leading byte (82)")},
			 ERR_INVALID_DATA},
			{{0xE2, 0, 'B'}, 3, {R}, {critical("Missing e2 UTF-8 continuation byte")}, ERR_INVALID_DATA},
			{{0xED, 0xA0, 0x80},
			 3,
			 {R, R, R},
			 {plain("Byte a0 is not a correct continuation byte after ed"), critical("Invalid UTF-8 leading byte (a0)"),
			  critical("Invalid UTF-8 leading byte (80)")},
			 ERR_INVALID_DATA},
			{{0xE0, 0x80, 0x80},
			 3,
			 {R, R, R},
			 {plain("Byte 80 is not a correct continuation byte after e0"), critical("Invalid UTF-8 leading byte (80)"),
			  critical("Invalid UTF-8 leading byte (80)")},
			 ERR_INVALID_DATA},
			{{0xE2, 0x82, '('},
			 3,
			 {R, '('},
			 {plain("Byte 28 is not a correct continuation byte after e2 82")},
			 ERR_INVALID_DATA},
			{{0xF4, 0x90, 0x80, 0x80},
			 4,
			 {R, R, R, R},
			 {plain("Byte 90 is not a correct continuation byte after f4"), critical("Invalid UTF-8 leading byte (90)"),
			  critical("Invalid UTF-8 leading byte (80)"), critical("Invalid UTF-8 leading byte (80)")},
			 ERR_INVALID_DATA},
			{{0xF5, 0x80, 0x80, 0x80},
			 4,
			 {R, R, R, R},
			 {critical("Invalid unicode codepoint (1310720)"), critical("Invalid UTF-8 leading byte (80)"),
			  critical("Invalid UTF-8 leading byte (80)"), critical("Invalid UTF-8 leading byte (80)")},
			 ERR_INVALID_DATA},
			{{0xF0}, 1, {R}, {critical("Missing f0 UTF-8 continuation byte")}, ERR_INVALID_DATA},
			{{0xF0, 0x9F},
			 2,
			 {R, R},
			 {critical("Missing f0 9f UTF-8 continuation byte"), critical("Invalid UTF-8 leading byte (9f)")},
			 ERR_INVALID_DATA},
			{{0xF0, 0x9F, 0x28},
			 3,
			 {R, '('},
			 {plain("Byte 28 is not a correct continuation byte after f0 9f")},
			 ERR_INVALID_DATA},
			{{0xF0, 0x9F, 0x98},
			 3,
			 {R, R, R},
			 {critical("Missing f0 9f 98 UTF-8 continuation byte"), critical("Invalid UTF-8 leading byte (9f)"),
			  critical("Invalid UTF-8 leading byte (98)")},
			 ERR_INVALID_DATA},
			{{0xF0, 0x9F, 0x98, 0x28},
			 4,
			 {R, '('},
			 {plain("Byte 28 is not a correct continuation byte after f0 9f 98")},
			 ERR_INVALID_DATA},
			{{0xF8}, 1, {R}, {critical("Invalid UTF-8 leading byte (f8)")}, ERR_INVALID_DATA},
	};
	for (size_t i = 0; i < cases.size(); i++) {
		const Utf8DecodeCase &test = cases[i];
		SCOPED_TRACE("case " + std::to_string(i));
		std::vector<char> bytes(test.bytes.begin(), test.bytes.end());
		bytes.push_back(0);
		ErrorCapture capture;
		String text;
		EXPECT_EQ(text.append_utf8(bytes.data(), test.length), test.error);
		EXPECT_EQ(code_points(text), test.expected);
		EXPECT_EQ(capture.get_printed_errors(), test.reports);
	}
}

// The decoder reads ASCII eight bytes at a time and takes well-formed two- and
// three-byte sequences on a short path: a sequence of every kind placed at each
// position of an ASCII text, around and across the eight-byte steps, must decode
// and report as on its own, a zero byte must still end the text, and a sequence
// cut by the length must not be completed from the bytes past it.
TEST(StringEncoding, Utf8DecodingKeepsEverySequenceAtEveryPositionOfAnAsciiRun) {
	const char32_t R = 0xFFFD;
	const std::vector<Utf8DecodeCase> sequences = {
			{{0xC3, 0xA9}, 0, {0xE9}, {}, OK},
			{{0xE2, 0x82, 0xAC}, 0, {0x20AC}, {}, OK},
			{{0xEF, 0xBF, 0xBF}, 0, {0xFFFF}, {}, OK},
			{{0xF0, 0x9F, 0x98, 0x80}, 0, {0x1F600}, {}, OK},
			{{0x80}, 0, {R}, {critical("Invalid UTF-8 leading byte (80)")}, ERR_INVALID_DATA},
			{{0xC0, 0x80},
			 0,
			 {R, R},
			 {plain("Overlong encoding (c0 80)"), critical("Invalid UTF-8 leading byte (80)")},
			 ERR_INVALID_DATA},
			{{0xE0, 0x9F, 0xBF},
			 0,
			 {R, R, R},
			 {plain("Byte 9f is not a correct continuation byte after e0"), critical("Invalid UTF-8 leading byte (9f)"),
			  critical("Invalid UTF-8 leading byte (bf)")},
			 ERR_INVALID_DATA},
			{{0xED, 0xBF, 0xBF},
			 0,
			 {R, R, R},
			 {plain("Byte bf is not a correct continuation byte after ed"), critical("Invalid UTF-8 leading byte (bf)"),
			  critical("Invalid UTF-8 leading byte (bf)")},
			 ERR_INVALID_DATA},
	};
	for (const Utf8DecodeCase &sequence : sequences) {
		for (int length = 1; length <= 20; length++) {
			for (int position = 0; position < length; position++) {
				SCOPED_TRACE("sequence " + std::to_string(sequence.bytes[0]) + " at " + std::to_string(position) +
							 " of " + std::to_string(length));
				std::vector<char> bytes;
				std::vector<char32_t> expected;
				for (int i = 0; i < length; i++) {
					const char ascii = char('A' + i);
					if (i == position) {
						bytes.insert(bytes.end(), sequence.bytes.begin(), sequence.bytes.end());
						expected.insert(expected.end(), sequence.expected.begin(), sequence.expected.end());
					} else {
						bytes.push_back(ascii);
						expected.push_back(char32_t(ascii));
					}
				}
				ErrorCapture capture;
				String text;
				EXPECT_EQ(text.append_utf8(bytes.data(), int(bytes.size())), sequence.error);
				EXPECT_EQ(code_points(text), expected);
				EXPECT_EQ(capture.get_printed_errors(), sequence.reports);

				std::vector<char> ended(bytes.begin(), bytes.end());
				ended.insert(ended.begin() + position, 0);
				String cut;
				EXPECT_EQ(cut.append_utf8(ended.data(), int(ended.size())), OK);
				EXPECT_EQ(code_points(cut), std::vector<char32_t>(expected.begin(), expected.begin() + position));
			}
		}
	}

	const std::vector<Utf8DecodeCase> cut_sequences = {
			{{0xC3, 0xA9}, 1, {R}, {critical("Missing c3 UTF-8 continuation byte")}, ERR_INVALID_DATA},
			{{0xE2, 0x82, 0xAC},
			 2,
			 {R, R},
			 {critical("Missing e2 82 UTF-8 continuation byte"), critical("Invalid UTF-8 leading byte (82)")},
			 ERR_INVALID_DATA},
			{{0xE2, 0x82, 0xAC}, 1, {R}, {critical("Missing e2 UTF-8 continuation byte")}, ERR_INVALID_DATA},
	};
	for (const Utf8DecodeCase &sequence : cut_sequences) {
		for (int ascii_count = 0; ascii_count <= 17; ascii_count++) {
			SCOPED_TRACE("cut after " + std::to_string(sequence.length) + " bytes, behind " +
						 std::to_string(ascii_count) + " ASCII bytes");
			std::vector<char> bytes(size_t(ascii_count), 'a');
			bytes.insert(bytes.end(), sequence.bytes.begin(), sequence.bytes.end());
			std::vector<char32_t> expected(size_t(ascii_count), 'a');
			expected.insert(expected.end(), sequence.expected.begin(), sequence.expected.end());
			ErrorCapture capture;
			String text;
			EXPECT_EQ(text.append_utf8(bytes.data(), ascii_count + sequence.length), sequence.error);
			EXPECT_EQ(code_points(text), expected);
			EXPECT_EQ(capture.get_printed_errors(), sequence.reports);
		}
	}
}

TEST(StringEncoding, Utf8AppendsAfterExistingTextAndRefusesNull) {
	String text = "ab";
	EXPECT_EQ(text.append_utf8(nullptr), ERR_INVALID_DATA);
	EXPECT_EQ(text, "ab");
	EXPECT_EQ(text.append_utf8("c\xC3\xA9"), OK);
	EXPECT_EQ(code_points(text), (std::vector<char32_t>{'a', 'b', 'c', 0xE9}));
	ErrorCapture capture;
	EXPECT_EQ(code_points(String::from_utf8("x\xC3\xA9", 2)),
			  (std::vector<char32_t>{'x', 0xFFFD})); // Cut inside a sequence.
}

struct Utf16DecodeCase {
	std::vector<char16_t> units;
	int length;
	bool little_endian;
	std::vector<char32_t> expected;
	std::vector<std::string> reports;
	Error error;
};

TEST(StringEncoding, Utf16DecodingPairsSurrogatesAndReportsUnpairedOnes) {
	const std::vector<Utf16DecodeCase> cases = {
			{{0xD800, 0xDC00}, -1, true, {0x10000}, {}, OK},
			{{0xD800}, -1, true, {0xD800}, {plain("Unpaired lead surrogate (d800 [eol])")}, ERR_PARSE_ERROR},
			{{0xDC00}, -1, true, {0xDC00}, {plain("Unpaired trail surrogate (0 [lead?] dc00)")}, ERR_PARSE_ERROR},
			{{'A', 0xDC00},
			 -1,
			 true,
			 {'A', 0xDC00},
			 {plain("Unpaired trail surrogate (41 [lead?] dc00)")},
			 ERR_PARSE_ERROR},
			{{0xD800, 0xD800, 0xDC00},
			 -1,
			 true,
			 {0xD800, 0x10000},
			 {plain("Unpaired lead surrogate (d800 [trail?] d800)")},
			 ERR_PARSE_ERROR},
			{{0xD800, 0x0041}, -1, true, {0xD800, 'A'}, {}, OK},
			{{0xFFFE, 0x4100}, -1, true, {'A'}, {}, OK},
			{{0xFEFF, 0x0041}, -1, false, {'A'}, {}, OK},
			{{0x0041}, -1, false, {0x4100}, {}, OK},
			{{0x0041, 0, 0x0042}, 3, true, {'A'}, {}, OK},
			{{0x0041, 0x0042}, 1, true, {'A'}, {}, OK},
			{{0xFEFF}, 1, true, {}, {}, OK},
	};
	for (size_t i = 0; i < cases.size(); i++) {
		const Utf16DecodeCase &test = cases[i];
		SCOPED_TRACE("case " + std::to_string(i));
		std::vector<char16_t> units = test.units;
		units.push_back(0);
		ErrorCapture capture;
		String text;
		EXPECT_EQ(text.append_utf16(units.data(), test.length, test.little_endian), test.error);
		EXPECT_EQ(code_points(text), test.expected);
		EXPECT_EQ(capture.get_printed_errors(), test.reports);
	}
	String text = "x";
	EXPECT_EQ(text.append_utf16(nullptr), ERR_INVALID_DATA);
	EXPECT_EQ(text, "x");
}

struct EncodeCase {
	std::vector<char32_t> chars;
	std::vector<uint8_t> utf8;
	std::vector<std::string> reports;
};

TEST(StringEncoding, Utf8EncodingCountsThenWritesEachCodePoint) {
	const std::vector<EncodeCase> cases = {
			{{'a', 0xE9, 0x20AC, 0x1F600}, {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, {}},
			{{0xD800}, {0xED, 0xA0, 0x80}, {}},
			{{0x110000}, {0xF4, 0x90, 0x80, 0x80}, {}},
			{{0x200000}, {0xF8, 0x88, 0x80, 0x80, 0x80}, {plain("Invalid unicode codepoint (200000)")}},
			{{0x4000000}, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {plain("Invalid unicode codepoint (4000000)")}},
			{{0x80000000, 'a'},
			 {0xEF, 0xBF, 0xBD, 'a'},
			 {critical("Invalid unicode codepoint (80000000), cannot represent as UTF-8"),
			  critical("Non scalar value (80000000)")}},
	};
	for (size_t i = 0; i < cases.size(); i++) {
		const EncodeCase &test = cases[i];
		SCOPED_TRACE("case " + std::to_string(i));
		ErrorCapture capture;
		const CharString utf8 = raw(test.chars).utf8();
		ASSERT_EQ(utf8.length(), int(test.utf8.size()));
		EXPECT_EQ(std::vector<uint8_t>(utf8.get_data(), utf8.get_data() + utf8.length()), test.utf8);
		EXPECT_EQ(utf8.get_data()[utf8.length()], 0);
		EXPECT_EQ(capture.get_printed_errors(), test.reports);
	}
	EXPECT_EQ(String().utf8().size(), 0);
}

// An ASCII prefix is counted and copied apart from the rest: a code point of
// every form placed at each position of an ASCII run, with or without a
// two-byte letter before the run, must come out whole, between the right ASCII
// bytes, and one past U+1FFFFF is still reported once.
TEST(StringEncoding, Utf8EncodingKeepsEveryFormAtEveryPositionOfAnAsciiRun) {
	const std::vector<EncodeCase> forms = {
			{{0xE9}, {0xC3, 0xA9}, {}},
			{{0x20AC}, {0xE2, 0x82, 0xAC}, {}},
			{{0xDFFF}, {0xED, 0xBF, 0xBF}, {}},
			{{0x1F600}, {0xF0, 0x9F, 0x98, 0x80}, {}},
			{{0x200000}, {0xF8, 0x88, 0x80, 0x80, 0x80}, {plain("Invalid unicode codepoint (200000)")}},
	};
	const std::vector<EncodeCase> leads = {{{}, {}, {}}, {{0xF1}, {0xC3, 0xB1}, {}}};
	for (const EncodeCase &lead : leads) {
		for (const EncodeCase &form : forms) {
			for (int length = 1; length <= 20; length++) {
				for (int position = 0; position < length; position++) {
					SCOPED_TRACE("code point " + std::to_string(form.chars[0]) + " at " + std::to_string(position) +
								 " of " + std::to_string(length) + (lead.chars.empty() ? "" : " after U+F1"));
					std::vector<char32_t> chars = lead.chars;
					std::vector<uint8_t> expected = lead.utf8;
					for (int i = 0; i < length; i++) {
						const char32_t ascii = char32_t('A' + i);
						chars.push_back(i == position ? form.chars[0] : ascii);
						if (i == position) {
							expected.insert(expected.end(), form.utf8.begin(), form.utf8.end());
						} else {
							expected.push_back(uint8_t(ascii));
						}
					}
					ErrorCapture capture;
					const CharString utf8 = raw(chars).utf8();
					ASSERT_EQ(utf8.length(), int(expected.size()));
					EXPECT_EQ(std::vector<uint8_t>(utf8.get_data(), utf8.get_data() + utf8.length()), expected);
					EXPECT_EQ(capture.get_printed_errors(), form.reports);
				}
			}
		}
	}
}

// Long texts whose UTF-8 size lies far below four bytes per code point after
// their ASCII prefix, or exactly at it, must come out whole and exactly sized;
// a code point past U+1FFFFF late in a long text is still reported before any
// output, and every first-pass report comes before every second-pass one.
TEST(StringEncoding, Utf8EncodingOfLongTextsFarFromAndAtFourBytesPerCodePoint) {
	const EncodeCase ascii = {{'x'}, {'x'}, {}};
	const EncodeCase e_acute = {{0xE9}, {0xC3, 0xA9}, {}};
	const EncodeCase cjk = {{0x6E38}, {0xE6, 0xB8, 0xB8}, {}};
	const EncodeCase emoji = {{0x1F600}, {0xF0, 0x9F, 0x98, 0x80}, {}};
	const EncodeCase beyond = {{0x200000}, {0xF8, 0x88, 0x80, 0x80, 0x80}, {}};
	const EncodeCase non_scalar = {{0x80000000}, {0xEF, 0xBF, 0xBD}, {}};
	struct Run {
		const EncodeCase *sample;
		int times;
	};
	struct LongCase {
		std::vector<Run> runs;
		std::vector<std::string> reports;
	};
	const std::vector<LongCase> cases = {
			{{{&e_acute, 1}, {&ascii, 5000}}, {}},
			{{{&emoji, 5000}}, {}},
			{{{&ascii, 37}, {&emoji, 3000}}, {}},
			{{{&ascii, 40}, {&cjk, 1}, {&ascii, 3000}, {&emoji, 1}}, {}},
			{{{&cjk, 3000}, {&e_acute, 3000}, {&beyond, 1}}, {plain("Invalid unicode codepoint (200000)")}},
			{{{&emoji, 3000}, {&non_scalar, 1}, {&beyond, 1}, {&ascii, 2}, {&non_scalar, 1}},
			 {critical("Invalid unicode codepoint (80000000), cannot represent as UTF-8"),
			  plain("Invalid unicode codepoint (200000)"),
			  critical("Invalid unicode codepoint (80000000), cannot represent as UTF-8"),
			  critical("Non scalar value (80000000)"), critical("Non scalar value (80000000)")}},
	};
	for (size_t i = 0; i < cases.size(); i++) {
		SCOPED_TRACE("case " + std::to_string(i));
		std::vector<char32_t> chars;
		std::vector<uint8_t> expected;
		for (const Run &run : cases[i].runs) {
			for (int n = 0; n < run.times; n++) {
				chars.insert(chars.end(), run.sample->chars.begin(), run.sample->chars.end());
				expected.insert(expected.end(), run.sample->utf8.begin(), run.sample->utf8.end());
			}
		}
		ErrorCapture capture;
		const CharString utf8 = raw(chars).utf8();
		ASSERT_EQ(utf8.size(), int64_t(expected.size()) + 1);
		EXPECT_EQ(std::vector<uint8_t>(utf8.get_data(), utf8.get_data() + utf8.length()), expected);
		EXPECT_EQ(utf8.get_data()[utf8.length()], 0);
		EXPECT_EQ(capture.get_printed_errors(), cases[i].reports);
	}
}

TEST(StringEncoding, Utf16EncodingSplitsSupplementaryCodePoints) {
	ErrorCapture capture;
	const Char16String pair = raw({'a', 0x10FFFF}).utf16();
	EXPECT_EQ(std::u16string(pair.get_data()), u"a\U0010FFFF");
	EXPECT_EQ(pair.length(), 3);
	EXPECT_TRUE(capture.get_printed_errors().empty());

	const Char16String replaced = raw({0x110000, 0xD800}).utf16();
	EXPECT_EQ(std::u16string(replaced.get_data()), (std::u16string{0xFFFD, 0xD800}));
	EXPECT_EQ(capture.get_printed_errors(),
			  (std::vector<std::string>{critical("Invalid unicode codepoint (110000), cannot represent as UTF-16"),
										plain("Unpaired surrogate (d800)")}));
	EXPECT_EQ(String().utf16().size(), 0);
}

TEST(StringEncoding, Latin1ReplacesWhatDoesNotFitWithASpace) {
	ErrorCapture capture;
	const String text = raw({'a', 0xE9, 0x100});
	EXPECT_EQ(std::string(text.latin1(true).get_data()), "a\xE9 ");
	EXPECT_EQ(std::string(text.latin1(false).get_data()), "a  ");
	EXPECT_EQ(capture.get_printed_errors(),
			  (std::vector<std::string>{plain("Invalid unicode codepoint (100), cannot represent as ASCII/Latin-1"),
										plain("Invalid unicode codepoint (e9), cannot represent as ASCII/Latin-1"),
										plain("Invalid unicode codepoint (100), cannot represent as ASCII/Latin-1")}));
	EXPECT_EQ(text.latin1(true).size(), text.size());
	EXPECT_EQ(String().latin1(true).size(), 0);
}

TEST(StringEncoding, RandomValidTextRoundTrips) {
	std::mt19937 rng(7);
	std::uniform_int_distribution<uint32_t> pick(1, 0x10FFFF);
	for (int round = 0; round < 200; round++) {
		std::vector<char32_t> chars;
		for (int i = 0; i < 20; i++) {
			char32_t c = pick(rng);
			if ((c & 0xFFFFF800) == 0xD800) {
				c = 'x';
			}
			chars.push_back(c);
		}
		const String text = raw(chars);
		EXPECT_EQ(String::from_utf8(text.utf8().get_data()), text);
		EXPECT_EQ(String::from_utf16(text.utf16().get_data()), text);
	}
}

TEST(StringEncoding, CharStringValueBehaviour) {
	CharString empty;
	EXPECT_EQ(empty.size(), 0);
	EXPECT_EQ(empty.get_data()[0], 0);
	empty.copy_from("");
	EXPECT_EQ(empty.size(), 0);

	CharString abc = "abc";
	EXPECT_EQ(abc.length(), 3);
	EXPECT_EQ(abc.size(), 4);
	const CharString shared = abc;
	abc += 'd';
	EXPECT_EQ(std::string(abc.get_data()), "abcd");
	EXPECT_EQ(std::string(shared.get_data()), "abc");
	EXPECT_TRUE(shared == CharString("abc"));
	EXPECT_TRUE(shared < abc);
	EXPECT_FALSE(abc < shared);
	EXPECT_TRUE(CharString("\x7F") < CharString("\x80"));

	EXPECT_EQ(CharString().hash(), 5381u);
	EXPECT_EQ(CharString("a").hash(), 177604u);
	EXPECT_EQ(CharString("\xE9").hash(), 177484u);
	EXPECT_EQ(Char16String(u"\u00E9").length(), 1);
}

} // namespace test_ustring_encoding_local
