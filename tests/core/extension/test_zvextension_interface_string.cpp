#include "tests/core/extension/zvextension_interface_test.h"
#include "tests/support/error_capture.h"

#include <functional>
#include <gmock/gmock.h>

namespace test_zvextension_interface_string_local {

using testing::ElementsAre;
using testing::HasSubstr;

using StringSlot = ZVExtensionResultSlot<String>;

class ZVExtensionInterfaceString : public ZVExtensionInterfaceTest {};

// Decoders report malformed text as printed errors.
size_t unicode_reports(const ErrorCapture &p_capture) {
	return p_capture.get_errors().size() + p_capture.get_printed_errors().size();
}

// Code points as stored, unchecked: the UTF-16 decoder keeps unpaired surrogates.
String stored(std::initializer_list<char32_t> p_chars) {
	String text;
	text.append_span(Span<char32_t>(p_chars.begin(), p_chars.size()));
	return text;
}

struct BuildCase {
	const char *what;
	std::function<void(void *)> build;
	String expected;
	size_t reports;
};

TEST_F(ZVExtensionInterfaceString, StringsAreBuiltFromEveryEncoding) {
	const auto latin1 = fetch<void (*)(void *, const char *)>("string_new_with_latin1_chars");
	const auto utf8 = fetch<void (*)(void *, const char *)>("string_new_with_utf8_chars");
	const auto utf16 = fetch<void (*)(void *, const char16_t *)>("string_new_with_utf16_chars");
	const auto utf32 = fetch<void (*)(void *, const char32_t *)>("string_new_with_utf32_chars");
	const auto latin1_len =
			fetch<void (*)(void *, const char *, ZVExtensionInt)>("string_new_with_latin1_chars_and_len");
	const auto utf8_len = fetch<void (*)(void *, const char *, ZVExtensionInt)>("string_new_with_utf8_chars_and_len");
	const auto utf16_len =
			fetch<void (*)(void *, const char16_t *, ZVExtensionInt)>("string_new_with_utf16_chars_and_len");
	const auto utf32_len =
			fetch<void (*)(void *, const char32_t *, ZVExtensionInt)>("string_new_with_utf32_chars_and_len");
	const char16_t swapped[] = {0xFFFE, 0x6800, 0xE900, 0};
	const char16_t marked[] = {0xFEFF, 0x0068, 0};
	const char16_t pair[] = {0xD83D, 0xDE00, 0};
	const char16_t lone[] = {0xDC00, 0x61, 0};
	const char32_t wide[] = {U'a', 0x1F600, 0, U'b', 0};
	const char32_t bad[] = {0x110000, 0};
	const BuildCase cases[] = {
			{"latin1", [&](void *r) { latin1(r, "h\xe9"); }, U"h\u00e9", 0},
			{"latin1 null", [&](void *r) { latin1(r, nullptr); }, "", 0},
			{"utf8", [&](void *r) { utf8(r, "h\xc3\xa9"); }, U"h\u00e9", 0},
			{"utf8 invalid", [&](void *r) { utf8(r, "a\xff"); }, U"a\ufffd", 1},
			{"utf16", [&](void *r) { utf16(r, pair); }, U"\U0001F600", 0},
			{"utf16 swapped mark", [&](void *r) { utf16(r, swapped); }, U"h\u00e9", 0},
			{"utf16 mark", [&](void *r) { utf16(r, marked); }, "h", 0},
			{"utf16 unpaired", [&](void *r) { utf16(r, lone); }, stored({0xDC00, U'a'}), 1},
			{"utf32", [&](void *r) { utf32(r, wide); }, U"a\U0001F600", 0},
			{"utf32 invalid", [&](void *r) { utf32(r, bad); }, U"\ufffd", 1},
			{"latin1 len cut", [&](void *r) { latin1_len(r, "abc", 2); }, "ab", 0},
			{"latin1 len negative", [&](void *r) { latin1_len(r, "abc", -1); }, "abc", 0},
			{"latin1 len zero byte", [&](void *r) { latin1_len(r, "a\0bc", 4); }, "a", 0},
			{"latin1 len null", [&](void *r) { latin1_len(r, nullptr, 3); }, "", 0},
			{"utf8 len cut", [&](void *r) { utf8_len(r, "h\xc3\xa9llo", 3); }, U"h\u00e9", 0},
			{"utf8 len negative", [&](void *r) { utf8_len(r, "h\xc3\xa9llo", -1); }, U"h\u00e9llo", 0},
			{"utf8 len split sequence", [&](void *r) { utf8_len(r, "h\xc3\xa9", 2); }, U"h\ufffd", 1},
			{"utf16 len cuts a pair", [&](void *r) { utf16_len(r, pair, 1); }, stored({0xD83D}), 1},
			{"utf16 len mark only", [&](void *r) { utf16_len(r, swapped, 1); }, "", 0},
			{"utf32 len stops at zero", [&](void *r) { utf32_len(r, wide, 5); }, U"a\U0001F600", 0},
			{"utf32 len cut", [&](void *r) { utf32_len(r, wide, 1); }, "a", 0},
			{"utf32 len negative", [&](void *r) { utf32_len(r, wide, -1); }, U"a\U0001F600", 0},
			{"utf32 len null", [&](void *r) { utf32_len(r, nullptr, 4); }, "", 0},
	};
	for (const BuildCase &c : cases) {
		ErrorCapture capture;
		StringSlot text;
		c.build(text.memory());
		EXPECT_EQ(text.value(), c.expected) << c.what << ": " << text.value().utf8().get_data();
		EXPECT_EQ(unicode_reports(capture), c.reports) << c.what;
	}
}

TEST_F(ZVExtensionInterfaceString, SecondFormsAnswerTheDecodersCode) {
	const auto utf8_len2 =
			fetch<ZVExtensionInt (*)(void *, const char *, ZVExtensionInt)>("string_new_with_utf8_chars_and_len2");
	const auto utf16_len2 = fetch<ZVExtensionInt (*)(void *, const char16_t *, ZVExtensionInt, ZVExtensionBool)>(
			"string_new_with_utf16_chars_and_len2");
	const char16_t big_endian[] = {0x6800, 0x6900};
	const char16_t lone[] = {0xDC00, 0x61};
	struct CodeCase {
		const char *what;
		std::function<ZVExtensionInt(void *)> build;
		ZVExtensionInt code;
		String expected;
	} cases[] = {
			{"valid utf8", [&](void *r) { return utf8_len2(r, "ok", 2); }, OK, "ok"},
			{"invalid utf8", [&](void *r) { return utf8_len2(r, "o\xc0", 2); }, ERR_INVALID_DATA, U"o\ufffd"},
			{"big-endian default", [&](void *r) { return utf16_len2(r, big_endian, 2, false); }, OK, "hi"},
			{"unpaired utf16", [&](void *r) { return utf16_len2(r, lone, 2, true); }, ERR_PARSE_ERROR,
			 stored({0xDC00, U'a'})},
	};
	ErrorCapture capture;
	for (const CodeCase &c : cases) {
		StringSlot text;
		EXPECT_EQ(c.build(text.memory()), c.code) << c.what;
		EXPECT_EQ(text.value(), c.expected) << c.what;
	}
}

TEST_F(ZVExtensionInterfaceString, WideFormsAreTheUtf16Functions) {
	EXPECT_EQ(ZVExtension::get_interface_function("string_new_with_wide_chars"),
			  ZVExtension::get_interface_function("string_new_with_utf16_chars"));
	EXPECT_EQ(ZVExtension::get_interface_function("string_new_with_wide_chars_and_len"),
			  ZVExtension::get_interface_function("string_new_with_utf16_chars_and_len"));
	EXPECT_NE(ZVExtension::get_interface_function("string_to_wide_chars"),
			  ZVExtension::get_interface_function("string_to_utf16_chars"));
}

// Extraction: the full length always, at most the maximum copied, never a terminator.
template <typename T>
void check_extraction(const char *p_name, const String &p_text, const std::vector<T> &p_expected) {
	using Extract = ZVExtensionInt (*)(const void *, T *, ZVExtensionInt);
	const Extract extract = ZVExtensionInterfaceTest::fetch<Extract>(p_name);
	const ZVExtensionInt length = ZVExtensionInt(p_expected.size());
	EXPECT_EQ(extract(&p_text, nullptr, 100), length) << p_name;
	std::vector<T> buffer(p_expected.size() + 2, T(0x2A));
	EXPECT_EQ(extract(&p_text, buffer.data(), 100), length) << p_name;
	EXPECT_EQ(std::vector<T>(buffer.begin(), buffer.begin() + length), p_expected) << p_name;
	EXPECT_EQ(buffer[length], T(0x2A)) << p_name << ": no terminator";
	std::fill(buffer.begin(), buffer.end(), T(0x2A));
	EXPECT_EQ(extract(&p_text, buffer.data(), 1), length) << p_name;
	EXPECT_EQ(buffer[0], p_expected[0]) << p_name;
	EXPECT_EQ(buffer[1], T(0x2A)) << p_name << ": the maximum holds";
	EXPECT_EQ(extract(&p_text, buffer.data(), -5), length) << p_name;
	EXPECT_EQ(buffer[1], T(0x2A)) << p_name << ": a negative maximum copies nothing";
}

TEST_F(ZVExtensionInterfaceString, TextIsCopiedOutInEveryEncoding) {
	const String text = U"h\u00e9\U0001F600";
	check_extraction<char>("string_to_utf8_chars", text,
						   {'h', char(0xC3), char(0xA9), char(0xF0), char(0x9F), char(0x98), char(0x80)});
	check_extraction<char16_t>("string_to_utf16_chars", text, {u'h', 0xE9, 0xD83D, 0xDE00});
	check_extraction<char16_t>("string_to_wide_chars", text, {u'h', 0xE9, 0xD83D, 0xDE00});
	check_extraction<char32_t>("string_to_utf32_chars", text, {U'h', 0xE9, 0x1F600});
	ErrorCapture capture;
	check_extraction<char>("string_to_latin1_chars", text, {'h', char(0xE9), ' '});
	EXPECT_GT(unicode_reports(capture), 0u) << "a code point past Latin-1 is reported";

	const String empty;
	const auto utf8 = fetch<ZVExtensionInt (*)(const void *, char *, ZVExtensionInt)>("string_to_utf8_chars");
	char untouched = '*';
	EXPECT_EQ(utf8(&empty, &untouched, 1), 0);
	EXPECT_EQ(untouched, '*');
}

TEST_F(ZVExtensionInterfaceString, CodePointsAreReachedByIndex) {
	const auto index = fetch<char32_t *(*)(void *, ZVExtensionInt)>("string_operator_index");
	const auto index_const = fetch<const char32_t *(*)(const void *, ZVExtensionInt)>("string_operator_index_const");
	String text = "abc";
	const String shared = text;
	struct IndexCase {
		ZVExtensionInt index;
		bool found;
		char32_t value;
	} cases[] = {{0, true, U'a'}, {2, true, U'c'}, {3, true, 0}, {4, false, 0}, {-1, false, 0}};
	for (const IndexCase &c : cases) {
		const char32_t *read = index_const(&text, c.index);
		EXPECT_EQ(read != nullptr, c.found) << c.index;
		if (read) {
			EXPECT_EQ(*read, c.value) << c.index;
		}
	}
	EXPECT_EQ(index_const(&text, 0), shared.ptr()) << "reading leaves the buffer shared";
	char32_t *write = index(&text, 1);
	ASSERT_NE(write, nullptr);
	*write = U'X';
	EXPECT_EQ(text, "aXc");
	EXPECT_EQ(shared, "abc") << "writing made the buffer unique first";
	EXPECT_EQ(index(&text, 4), nullptr);
	EXPECT_EQ(index(&text, -1), nullptr);
	String empty;
	EXPECT_EQ(index(&empty, 0), nullptr);
	EXPECT_EQ(index_const(&empty, 0), nullptr);
}

TEST_F(ZVExtensionInterfaceString, StringsAreEditedInPlace) {
	const auto plus_string = fetch<void (*)(void *, const void *)>("string_operator_plus_eq_string");
	const auto plus_char = fetch<void (*)(void *, char32_t)>("string_operator_plus_eq_char");
	const auto plus_cstr = fetch<void (*)(void *, const char *)>("string_operator_plus_eq_cstr");
	const auto plus_wcstr = fetch<void (*)(void *, const char16_t *)>("string_operator_plus_eq_wcstr");
	const auto plus_c32str = fetch<void (*)(void *, const char32_t *)>("string_operator_plus_eq_c32str");
	const String tail = "!";
	const char16_t swapped[] = {0xFFFE, 0x6800, 0};
	struct EditCase {
		const char *what;
		std::function<void(String *)> edit;
		String expected;
	} cases[] = {
			{"string", [&](String *s) { plus_string(s, &tail); }, "ab!"},
			{"char", [&](String *s) { plus_char(s, 0x1F600); }, U"ab\U0001F600"},
			{"invalid char", [&](String *s) { plus_char(s, 0x110000); }, U"ab\ufffd"},
			{"latin1", [&](String *s) { plus_cstr(s, "\xe9"); }, U"ab\u00e9"},
			{"latin1 null", [&](String *s) { plus_cstr(s, nullptr); }, "ab"},
			{"wide", [&](String *s) { plus_wcstr(s, swapped); }, "abh"},
			{"utf32", [&](String *s) { plus_c32str(s, U"cd"); }, "abcd"},
			{"utf32 null", [&](String *s) { plus_c32str(s, nullptr); }, "ab"},
	};
	ErrorCapture capture;
	for (const EditCase &c : cases) {
		String text = "ab";
		c.edit(&text);
		EXPECT_EQ(text, c.expected) << c.what;
	}
}

TEST_F(ZVExtensionInterfaceString, ResizeCountsTheTerminator) {
	const auto resize = fetch<ZVExtensionInt (*)(void *, ZVExtensionInt)>("string_resize");
	String text = "abc";
	ASSERT_EQ(resize(&text, 3), OK);
	text.ptrw()[2] = 0;
	EXPECT_EQ(text, "ab");
	{
		ErrorCapture capture;
		EXPECT_EQ(resize(&text, -1), ERR_INVALID_PARAMETER);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	}
	EXPECT_EQ(text, "ab");
	EXPECT_EQ(resize(&text, 0), OK);
	EXPECT_EQ(text.size(), 0);
}

TEST_F(ZVExtensionInterfaceString, NamesAreInterned) {
	const auto latin1 = fetch<void (*)(void *, const char *, ZVExtensionBool)>("string_name_new_with_latin1_chars");
	const auto utf8 = fetch<void (*)(void *, const char *)>("string_name_new_with_utf8_chars");
	const auto utf8_len =
			fetch<void (*)(void *, const char *, ZVExtensionInt)>("string_name_new_with_utf8_chars_and_len");
	ZVExtensionResultSlot<StringName> plain;
	ZVExtensionResultSlot<StringName> lasting;
	ZVExtensionResultSlot<StringName> decoded;
	ZVExtensionResultSlot<StringName> cut;
	latin1(plain.memory(), "caf\xe9", false);
	latin1(lasting.memory(), "caf\xe9", true);
	utf8(decoded.memory(), "caf\xc3\xa9");
	utf8_len(cut.memory(), "caf\xc3\xa9-extra", 5);
	EXPECT_EQ(plain.value(), StringName(U"caf\u00e9"));
	EXPECT_EQ(lasting.value(), plain.value());
	EXPECT_EQ(decoded.value(), plain.value());
	EXPECT_EQ(cut.value(), plain.value());
}

} // namespace test_zvextension_interface_string_local
