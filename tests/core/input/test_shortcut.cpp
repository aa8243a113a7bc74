#include "core/input/shortcut.h"

#include "core/input/input_event.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_shortcut_local {

Variant as_variant(const Ref<InputEvent> &p_event) {
	return Variant(static_cast<const Object *>(p_event.ptr()));
}

Ref<InputEventKey> pressed_key(int32_t p_combination) {
	Ref<InputEventKey> key = InputEventKey::create_reference(Key(p_combination));
	key->set_pressed(true);
	return key;
}

TEST(ShortcutTest, NewShortcut) {
	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	EXPECT_EQ(shortcut->get_events().size(), 0);
	EXPECT_FALSE(shortcut->has_valid_event());
	EXPECT_EQ(shortcut->get_as_text(), "None");
	EXPECT_FALSE(shortcut->matches_event(pressed_key(KEY_A)));
	EXPECT_FALSE(shortcut->matches_event(Ref<InputEvent>()));

	Ref<InputEventShortcut> carrier;
	carrier.instantiate();
	carrier->set_shortcut(shortcut);
	EXPECT_TRUE(shortcut->matches_event(carrier));
	Ref<InputEventShortcut> other;
	other.instantiate();
	EXPECT_FALSE(shortcut->matches_event(other));
}

TEST(ShortcutTest, EventsAreSharedAndFiltered) {
	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	Array events;
	events.push_back(Variant());
	events.push_back(as_variant(InputEventKey::create_reference(Key(KEY_MASK_CMD_OR_CTRL | KEY_S))));
	InputTestChangeCounter counter;
	counter.watch(shortcut.ptr());
	shortcut->set_events(events);
	EXPECT_EQ(counter.count, 1);
	EXPECT_TRUE(shortcut->has_valid_event());
	EXPECT_EQ(shortcut->get_as_text(), "Ctrl+S");
	EXPECT_TRUE(shortcut->matches_event(pressed_key(KEY_MASK_CTRL | KEY_S)));
	EXPECT_FALSE(shortcut->matches_event(pressed_key(KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_S)));

	Array shared = shortcut->get_events();
	shared.push_back(as_variant(InputEventKey::create_reference(KEY_F2)));
	EXPECT_TRUE(shortcut->matches_event(pressed_key(KEY_F2)));

	Array with_joypad;
	with_joypad.push_back(as_variant(InputEventJoypadButton::create_any_device(JOY_BUTTON_A)));
	with_joypad.push_back(as_variant(InputEventKey::create_reference(KEY_A)));
	shortcut->set_events(with_joypad);
	EXPECT_EQ(shortcut->get_as_text(), "Joypad Button 0 (Bottom Action, Sony Cross, Xbox A, Nintendo B)");
}

TEST(ShortcutTest, RefusesShortcutEvents) {
	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	Array valid;
	valid.push_back(as_variant(InputEventKey::create_reference(KEY_A)));
	shortcut->set_events(valid);
	Array bad;
	bad.push_back(as_variant(InputEventKey::create_reference(KEY_B)));
	bad.push_back(as_variant(InputEventKey::create_reference(KEY_C)));
	bad.push_back(as_variant(Ref<InputEvent>(memnew(InputEventShortcut))));
	ErrorCapture capture;
	shortcut->set_events(bad);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Cannot set a shortcut event to an instance of InputEventShortcut."});
	EXPECT_EQ(shortcut->get_as_text(), "A");
}

TEST(ShortcutTest, ShortcutEventTexts) {
	Ref<InputEventShortcut> event;
	event.instantiate();
	EXPECT_TRUE(event->is_pressed());
	EXPECT_FALSE(event->is_released());
	ErrorCapture capture;
	EXPECT_EQ(event->as_text(), "None");
	EXPECT_EQ(event->to_string(), "None");
	EXPECT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"shortcut.is_null()\" is true. Returning: \"None\"");

	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	Array events;
	events.push_back(as_variant(InputEventKey::create_reference(KEY_F5)));
	shortcut->set_events(events);
	InputTestChangeCounter counter;
	counter.watch(event.ptr());
	event->set_shortcut(shortcut);
	EXPECT_EQ(counter.count, 1);
	EXPECT_EQ(event->get_shortcut(), shortcut);
	EXPECT_EQ(event->as_text(), "Input Event with Shortcut=F5");
	EXPECT_EQ(event->to_string(), "InputEventShortcut: shortcut=F5");
}

TEST(ShortcutTest, ForActionMatchesTheActionsEvents) {
	InputTestMapScope map;
	map->add_action("ui_filedialog_refresh");
	map->action_add_event("ui_filedialog_refresh", InputEventKey::create_reference(KEY_F5));
	const Ref<Shortcut> shortcut = Shortcut::create_for_action("ui_filedialog_refresh");
	EXPECT_TRUE(shortcut->matches_event(pressed_key(KEY_F5)));
	EXPECT_FALSE(shortcut->matches_event(pressed_key(KEY_F6)));
	EXPECT_FALSE(shortcut->matches_event(pressed_key(KEY_MASK_SHIFT | KEY_F5)));
	EXPECT_EQ(shortcut->get_as_text(), "F5");
}

} // namespace test_shortcut_local
