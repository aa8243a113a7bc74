#include "core/input/keyboard.h"

#include "core/string/ustring.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_keyboard_local {

TEST(KeyCodeText, NamesModifiersAndKeys) {
	struct Case {
		int32_t key;
		const char *text;
	};
	const Case cases[] = {
			{0, ""},
			{KEY_A, "A"},
			{KEY_ESCAPE, "Escape"},
			{KEY_KP_5, "Kp 5"},
			{KEY_SPACE, "Space"},
			{KEY_F35, "F35"},
			{KEY_KEYBOARD, "On-screen keyboard"},
			{KEY_JIS_KANA, "JIS Kana"},
			{KEY_UNKNOWN, "Unknown"},
			{KEY_SECTION, "Section"},
			{int32_t(KEY_MASK_SHIFT) | KEY_A, "Shift+A"},
			{int32_t(KEY_MASK_CTRL | KEY_MASK_SHIFT) | KEY_A, "Ctrl+Shift+A"},
			{int32_t(KEY_MASK_CMD_OR_CTRL | KEY_MASK_CTRL) | KEY_S, "Ctrl+Ctrl+S"},
			{KEY_MASK_ALT, "Alt"},
			{int32_t(KEY_MASK_META) | KEY_W, "Windows+W"},
			{int32_t(KEY_MASK_KPAD | KEY_MASK_GROUP_SWITCH) | KEY_B, "B"},
			{0x61, "a"},
			{0xE9, "\u00e9"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(key_code_text(c.key), String::from_utf8(c.text)) << c.key;
	}
}

TEST(KeyCodeText, FindsTheFirstRowOfACode) {
	EXPECT_EQ(find_key_name(KEY_CTRL), "Ctrl");
	EXPECT_EQ(find_key_name(KEY_META), "Windows");
	EXPECT_EQ(find_key_name(KEY_BACKTAB), "Backtab");
	EXPECT_EQ(find_key_name(0x61), "");
	EXPECT_EQ(find_key_name(KEY_SPECIAL | 0x44), "");
}

} // namespace test_keyboard_local
