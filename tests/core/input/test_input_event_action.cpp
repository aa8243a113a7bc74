#include "core/input/input_event.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_input_event_action_local {

Ref<InputEventAction> action_event(const StringName &p_action, bool p_pressed, float p_strength = 1.0f) {
	Ref<InputEventAction> event;
	event.instantiate();
	event->set_action(p_action);
	event->set_pressed(p_pressed);
	event->set_strength(p_strength);
	return event;
}

TEST(InputEventActionTest, FieldsAndTexts) {
	Ref<InputEventAction> event;
	event.instantiate();
	EXPECT_EQ(event->to_string(), "InputEventAction: action=\"\", pressed=false");
	EXPECT_EQ(event->get_strength(), 1.0f);
	EXPECT_EQ(event->get_event_index(), -1);
	event->set_strength(-0.2f);
	EXPECT_EQ(event->get_strength(), 0.0f);
	event->set_strength(1.5f);
	EXPECT_EQ(event->get_strength(), 1.0f);
	event->set_strength(0.25f);
	EXPECT_EQ(event->get_strength(), 0.25f);
	EXPECT_TRUE(event->is_action_type());
}

TEST(InputEventActionTest, MatchingIgnoresTheIncomingStrength) {
	const Ref<InputEventAction> bound = action_event("jump", false);
	bool pressed = false;
	float strength = 0.0f;
	float raw = 0.0f;
	EXPECT_TRUE(bound->match_for_action(action_event("jump", true, 0.3f), false, 0.5f, &pressed, &strength, &raw));
	EXPECT_TRUE(pressed);
	EXPECT_EQ(strength, 1.0f);
	EXPECT_EQ(raw, 1.0f);
	EXPECT_TRUE(bound->match_for_action(action_event("jump", false), false, 0.5f, &pressed, &strength, &raw));
	EXPECT_EQ(strength, 0.0f);

	strength = -1.0f;
	EXPECT_FALSE(bound->match_for_action(memnew(InputEventKey), false, 0.5f, &pressed, &strength, &raw));
	EXPECT_FALSE(bound->match_for_action(action_event("run", true), false, 0.5f, &pressed, &strength, &raw));
	EXPECT_EQ(strength, -1.0f);
}

TEST(InputEventActionTest, DisplayTextComesFromTheFirstBoundEvent) {
	InputTestMapScope map;
	map->add_action("ui_test");
	map->action_add_event("ui_test", InputEventKey::create_reference(KEY_ENTER));
	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	mb->set_button_index(MOUSE_BUTTON_LEFT);
	map->action_add_event("ui_test", mb);
	EXPECT_EQ(action_event("ui_test", true)->as_text(), "Enter");
	EXPECT_EQ(action_event("missing", true)->as_text(), "");
	map->add_action("empty");
	EXPECT_EQ(action_event("empty", true)->as_text(), "");
	EXPECT_TRUE(action_event("ui_test", false)->is_match(action_event("ui_test", true)));
	EXPECT_FALSE(action_event("ui_test", false)->is_match(Ref<InputEvent>()));
}

} // namespace test_input_event_action_local
