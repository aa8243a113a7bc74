#include "core/string/ustring.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace test_ustring_pad_local {

constexpr const char *TOO_LONG = "Text would exceed the longest length a String can hold.";

struct PadCase {
	const char *text;
	int digits;
	const char *expected;
};

TEST(StringPad, PadDecimalsCutsOrAddsDecimals) {
	const PadCase cases[] = {
			{"3.14159", 2, "3.14"}, {"3.9", 0, "3"},   {"3", 2, "3.00"}, {"3", 0, "3"},	 {"3.1", 3, "3.100"},
			{"-2.5", 1, "-2.5"},	{"3.", 2, "3.00"}, {"3.5", -1, "3"}, {"", 2, ".00"},
	};
	for (const PadCase &test : cases) {
		EXPECT_EQ(String(test.text).pad_decimals(test.digits), test.expected) << test.text;
	}
}

TEST(StringPad, PadZerosPadsTheIntegerDigits) {
	const PadCase cases[] = {
			{"5", 3, "005"}, {"-5.25", 3, "-005.25"}, {"12345", 3, "12345"}, {".5", 3, ".5"},
			{"", 3, ""},	 {"-", 2, "-00"},		  {"x7", 2, "x07"},		 {"5", 0, "5"},
	};
	for (const PadCase &test : cases) {
		EXPECT_EQ(String(test.text).pad_zeros(test.digits), test.expected) << test.text;
	}
}

struct FillCase {
	const char *text;
	int min_length;
	const char *fill;
	const char *left;
	const char *right;
};

TEST(StringPad, LpadAndRpadRepeatTheWholeFill) {
	const FillCase cases[] = {
			{"7", 3, "0", "007", "700"},   {"ab", 5, "xy", "xyxyxyab", "abxyxyxy"},
			{"abc", 2, " ", "abc", "abc"}, {"", 2, "-", "--", "--"},
			{"a", 3, "", "a", "a"},
	};
	for (const FillCase &test : cases) {
		EXPECT_EQ(String(test.text).lpad(test.min_length, test.fill), test.left) << test.text;
		EXPECT_EQ(String(test.text).rpad(test.min_length, test.fill), test.right) << test.text;
	}
}

// Sizes are computed in 64 bits, so a length that would wrap a 32-bit count is
// refused before anything is allocated.
TEST(StringPad, OversizeResultsAreRefused) {
	const String one = "1";
	const std::vector<std::pair<std::function<String()>, String>> calls = {
			{[] { return String("ab").repeat(1073741824); }, String()},
			{[&] { return one.lpad(INT32_MAX, "xy"); }, one},
			{[&] { return one.rpad(INT32_MAX, "x"); }, one},
			{[&] { return one.pad_decimals(INT32_MAX); }, one},
			{[] { return String("1.5").pad_decimals(INT32_MAX); }, String("1.5")},
			{[] { return String("5").pad_zeros(INT32_MAX); }, String("5")},
	};
	for (const auto &[call, expected] : calls) {
		ErrorCapture capture;
		EXPECT_EQ(call(), expected);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{TOO_LONG});
	}
}

TEST(StringPad, TrimPrefixAndSuffix) {
	const String path = "res://a";
	EXPECT_EQ(path.trim_prefix(String("res://")), "a");
	EXPECT_EQ(path.trim_prefix("res://"), "a");
	EXPECT_EQ(path.trim_prefix(String("user://")), path);
	EXPECT_EQ(path.trim_prefix("user://"), path);
	EXPECT_EQ(path.trim_prefix(String()), path);
	EXPECT_EQ(path.trim_prefix(nullptr), path);
	EXPECT_EQ(String("res").trim_prefix("res://"), "res");
	EXPECT_EQ(String("file.png").trim_suffix(String(".png")), "file");
	EXPECT_EQ(String("file.png").trim_suffix(".png"), "file");
	EXPECT_EQ(String("png").trim_suffix(String(".png")), "png");
	EXPECT_EQ(String("png").trim_suffix(".png"), "png");
	EXPECT_EQ(String(".png").trim_suffix(".png"), "");
	EXPECT_EQ(String("file").trim_suffix(nullptr), "file");
}

std::vector<uint8_t> bytes_of(const Vector<uint8_t> &p_buffer) {
	return std::vector<uint8_t>(p_buffer.begin(), p_buffer.end());
}

TEST(StringPad, ByteBuffersAreLittleEndianWithoutTerminator) {
	const String e_acute = U"é";
	EXPECT_EQ(bytes_of(e_acute.to_utf8_buffer()), (std::vector<uint8_t>{0xC3, 0xA9}));
	EXPECT_EQ(bytes_of(e_acute.to_utf16_buffer()), (std::vector<uint8_t>{0xE9, 0x00}));
	EXPECT_EQ(bytes_of(e_acute.to_wchar_buffer()), (std::vector<uint8_t>{0xE9, 0x00}));
	EXPECT_EQ(bytes_of(String("A").to_utf32_buffer()), (std::vector<uint8_t>{0x41, 0x00, 0x00, 0x00}));
	EXPECT_EQ(bytes_of(String("Az").to_ascii_buffer()), (std::vector<uint8_t>{0x41, 0x7A}));
	const String emoji = U"\U0001F600";
	EXPECT_EQ(bytes_of(emoji.to_utf16_buffer()), (std::vector<uint8_t>{0x3D, 0xD8, 0x00, 0xDE}));
	EXPECT_EQ(bytes_of(emoji.to_utf32_buffer()), (std::vector<uint8_t>{0x00, 0xF6, 0x01, 0x00}));
	const String empty;
	EXPECT_TRUE(empty.to_ascii_buffer().is_empty());
	EXPECT_TRUE(empty.to_utf8_buffer().is_empty());
	EXPECT_TRUE(empty.to_utf16_buffer().is_empty());
	EXPECT_TRUE(empty.to_wchar_buffer().is_empty());
	EXPECT_TRUE(empty.to_utf32_buffer().is_empty());
}

TEST(StringPad, AsciiBufferReportsAndBlanksOtherCharacters) {
	ErrorCapture capture;
	EXPECT_EQ(bytes_of(String(U"aé").to_ascii_buffer()), (std::vector<uint8_t>{0x61, 0x20}));
	const std::vector<CapturedPrint> prints = capture.get_prints();
	ASSERT_EQ(prints.size(), 1u);
	EXPECT_TRUE(prints[0].error);
	EXPECT_EQ(prints[0].text,
			  "Unicode parsing error: Invalid unicode codepoint (e9), cannot represent as ASCII/Latin-1");
}

// Answers with the encoding name's bytes, then the text's UTF-8 bytes.
class CodePageOS : public CaptureOS {
public:
	Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const override {
		Vector<uint8_t> bytes = p_encoding.to_utf8_buffer();
		bytes.append_array(p_string.to_utf8_buffer());
		return bytes;
	}
};

TEST(StringPad, MultibyteBufferComesFromTheOs) {
	EXPECT_TRUE(String("x").to_multibyte_char_buffer("CP1252").is_empty());
	CodePageOS os;
	EXPECT_EQ(bytes_of(String("x").to_multibyte_char_buffer("cp")), (std::vector<uint8_t>{'c', 'p', 'x'}));
	EXPECT_EQ(bytes_of(String().to_multibyte_char_buffer("cp")), (std::vector<uint8_t>{'c', 'p'}));
}

TEST(StringPad, HumanizeSizeUsesBinaryUnitsAndCutsDecimals) {
	const std::pair<uint64_t, const char *> cases[] = {
			{0, "0 B"},
			{1024, "1024 B"},
			{1025, "1.00 KiB"},
			{1536, "1.50 KiB"},
			{2046, "1.99 KiB"},
			{1048576, "1024 KiB"},
			{1048577, "1.00 MiB"},
			{150ull << 20, "150.0 MiB"},
			{1073741824, "1024 MiB"},
			{(1ull << 30) + 1, "1.00 GiB"},
			{5ull << 40, "5.00 TiB"},
			{3ull << 50, "3.00 PiB"},
			{1ull << 60, "1024 PiB"},
			{UINT64_MAX, "16.00 EiB"},
	};
	for (const auto &[size, expected] : cases) {
		EXPECT_EQ(String::humanize_size(size), expected) << size;
	}
}

TEST(StringPad, TranslateRuntimeWithoutServerReturnsTheMessage) {
	EXPECT_EQ(translate_runtime("KiB"), "KiB");
	EXPECT_EQ(translate_runtime("Open", "menu"), "Open");
	EXPECT_EQ(translate_runtime(String()), String());
}

TEST(StringPad, EqualityHelpers) {
	const char32_t text[] = U"AbÇ\u0130";
	const char32_t lower[] = U"abç\u0069";
	EXPECT_TRUE(span_equals(Span<char32_t>(text, 4), Span<char32_t>(text, 4)));
	EXPECT_FALSE(span_equals(Span<char32_t>(text, 4), Span<char32_t>(text, 3)));
	EXPECT_FALSE(span_equals(Span<char32_t>(text, 4), Span<char32_t>(lower, 4)));
	EXPECT_TRUE(span_equals(Span<char32_t>(), Span<char32_t>()));

	EXPECT_TRUE(span_equals_latin1(Span<char32_t>(text, 3), Span<char>("Ab\xC7", 3)));
	EXPECT_FALSE(span_equals_latin1(Span<char32_t>(text, 3), Span<char>("Ab", 2)));
	EXPECT_TRUE(text_equals_latin1_n(text, "Ab\xC7", 3));
	EXPECT_FALSE(text_equals_latin1_n(text, "AB", 2));

	EXPECT_TRUE(text_equals_nocase_n(text, lower, 4));
	EXPECT_FALSE(text_equals_nocase_n(U"ß", U"SS", 1));
	EXPECT_TRUE(text_equals_nocase_latin1_n(text, "aB", 2));
	EXPECT_FALSE(text_equals_nocase_latin1_n(U"\u00E7", "\xE7", 1));
	EXPECT_FALSE(text_equals_nocase_latin1_n(U"\u00C7", "\xC7", 1));
	EXPECT_TRUE(text_equals_nocase_latin1_n(U"x", "y", 0));
}

} // namespace test_ustring_pad_local
