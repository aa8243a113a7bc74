#include "core/input/input_event.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_input_event_mouse_local {

Ref<InputEventMouseButton> button(MouseButton p_index, bool p_pressed, bool p_ctrl = false, bool p_shift = false) {
	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	mb->set_button_index(p_index);
	mb->set_pressed(p_pressed);
	mb->set_ctrl_pressed(p_ctrl);
	mb->set_shift_pressed(p_shift);
	return mb;
}

TEST(InputEventMouseTest, ButtonTexts) {
	const Ref<InputEventMouseButton> fresh = memnew(InputEventMouseButton);
	EXPECT_EQ(fresh->get_factor(), 1.0f);
	EXPECT_EQ(fresh->as_text(), "Button #0");
	EXPECT_EQ(fresh->to_string(), "InputEventMouseButton: button_index=0, mods=none, pressed=false, canceled=false, "
								  "position=((0.0, 0.0)), button_mask=0, double_click=false");
	const Ref<InputEventMouseButton> double_click = button(MOUSE_BUTTON_LEFT, true);
	double_click->set_double_click(true);
	EXPECT_EQ(double_click->as_text(), "Left Mouse Button (Double Click)");
	EXPECT_TRUE(double_click->to_string().begins_with(
			"InputEventMouseButton: button_index=1 (Left Mouse Button), mods=none, pressed=true"));
	EXPECT_EQ(button(MOUSE_BUTTON_XBUTTON2, false, true)->as_text(), "Ctrl+Mouse Thumb Button 2");
}

TEST(InputEventMouseTest, ButtonMatching) {
	const Ref<InputEventMouseButton> bound = button(MOUSE_BUTTON_LEFT, false, true);
	struct Case {
		const char *name;
		Ref<InputEventMouseButton> event;
		bool exact;
		bool matches;
		bool pressed;
	};
	const Ref<InputEventMouseButton> canceled = button(MOUSE_BUTTON_LEFT, true);
	canceled->set_canceled(true);
	const Case cases[] = {
			{"extra modifiers", button(MOUSE_BUTTON_LEFT, true, true, true), false, true, true},
			{"extra modifiers exact", button(MOUSE_BUTTON_LEFT, true, true, true), true, false, false},
			{"pressed without Ctrl", button(MOUSE_BUTTON_LEFT, true), false, false, false},
			{"released without Ctrl", button(MOUSE_BUTTON_LEFT, false), false, true, false},
			{"canceled", canceled, false, true, false},
			{"other button", button(MOUSE_BUTTON_RIGHT, true, true), false, false, false},
	};
	for (const Case &c : cases) {
		bool pressed = !c.pressed;
		float strength = -1.0f;
		float raw = -1.0f;
		EXPECT_EQ(bound->match_for_action(c.event, c.exact, 0.5f, &pressed, &strength, &raw), c.matches) << c.name;
		if (c.matches) {
			EXPECT_EQ(pressed, c.pressed) << c.name;
			EXPECT_EQ(strength, c.pressed ? 1.0f : 0.0f) << c.name;
			EXPECT_EQ(raw, strength) << c.name;
		} else {
			EXPECT_EQ(strength, -1.0f) << c.name;
		}
	}
	const Ref<InputEventMouseButton> other = button(MOUSE_BUTTON_LEFT, true);
	other->set_factor(3.0f);
	other->set_double_click(true);
	EXPECT_TRUE(button(MOUSE_BUTTON_LEFT, false)->is_match(other));
	EXPECT_TRUE(Ref<InputEventMouseButton>(memnew(InputEventMouseButton))->is_action_type());
	EXPECT_FALSE(Ref<InputEventMouseMotion>(memnew(InputEventMouseMotion))->is_action_type());
}

TEST(InputEventMouseTest, MotionTextsAndAccumulation) {
	Ref<InputEventMouseMotion> first;
	first.instantiate();
	first->set_position(Vector2(10, 20));
	EXPECT_EQ(first->as_text(), "Mouse motion at position ((10.0, 20.0)) with velocity ((0.0, 0.0))");
	first->set_button_mask(MOUSE_BUTTON_MASK_RIGHT | MOUSE_BUTTON_MASK_MIDDLE);
	first->set_pressure(0.5f);
	const String debug = first->to_string();
	EXPECT_TRUE(debug.begins_with("InputEventMouseMotion: button_mask=6 (Middle Mouse Button) (Right Mouse Button)"))
			<< debug.utf8().get_data();
	EXPECT_NE(debug.find("pressure=0.50"), -1);
	EXPECT_TRUE(debug.ends_with("pen_inverted=(false)"));

	first->set_relative(Vector2(1, 2));
	first->set_tilt(Vector2(0.25f, 0));
	Ref<InputEventMouseMotion> later;
	later.instantiate();
	later->set_button_mask(first->get_button_mask());
	later->set_position(Vector2(30, 40));
	later->set_velocity(Vector2(7, 8));
	later->set_relative(Vector2(3, 4));
	later->set_pressure(0.9f);
	later->set_device(5);
	ASSERT_TRUE(first->accumulate(later));
	EXPECT_EQ(first->get_relative(), Vector2(4, 6));
	EXPECT_EQ(first->get_position(), Vector2(30, 40));
	EXPECT_EQ(first->get_velocity(), Vector2(7, 8));
	EXPECT_EQ(first->get_tilt(), Vector2(0.25f, 0));
	EXPECT_EQ(first->get_pressure(), 0.5f);

	later->set_shift_pressed(true);
	EXPECT_FALSE(first->accumulate(later));
	later->set_shift_pressed(false);
	later->set_window_id(2);
	EXPECT_FALSE(first->accumulate(later));
	later->set_window_id(0);
	later->set_button_mask(0);
	EXPECT_FALSE(first->accumulate(later));
	EXPECT_FALSE(first->accumulate(button(MOUSE_BUTTON_LEFT, true)));
}

TEST(InputEventMouseTest, TransformsPositionsButNotScreenValues) {
	Ref<InputEventMouseMotion> motion;
	motion.instantiate();
	motion->set_position(Vector2(1, 1));
	motion->set_global_position(Vector2(9, 9));
	motion->set_relative(Vector2(2, 3));
	motion->set_screen_relative(Vector2(2, 3));
	motion->set_velocity(Vector2(4, 5));
	motion->set_alt_pressed(true);
	motion->set_meta("tag", 7);

	const Ref<InputEventMouseMotion> moved = motion->xformed_by(Transform2D(0.0f, Vector2(10, 0)));
	EXPECT_EQ(moved->get_position(), Vector2(11, 1));
	EXPECT_EQ(moved->get_relative(), Vector2(2, 3));
	EXPECT_EQ(moved->get_velocity(), Vector2(4, 5));

	const Ref<InputEventMouseMotion> scaled =
			motion->xformed_by(Transform2D(Vector2(2, 0), Vector2(0, 2), Vector2()), Vector2(1, 0));
	EXPECT_EQ(scaled->get_position(), Vector2(4, 2));
	EXPECT_EQ(scaled->get_relative(), Vector2(4, 6));
	EXPECT_EQ(scaled->get_velocity(), Vector2(8, 10));
	EXPECT_EQ(scaled->get_screen_relative(), Vector2(2, 3));
	EXPECT_EQ(scaled->get_global_position(), Vector2(9, 9));
	EXPECT_TRUE(scaled->is_alt_pressed());
	EXPECT_EQ(int(scaled->get_meta("tag")), 7);
	EXPECT_EQ(scaled->get_device(), InputEvent::DEVICE_ID_MOUSE);
	EXPECT_NE(scaled.ptr(), motion.ptr());
}

TEST(InputEventMouseTest, ChangedSignalsOnlyFromMaskAndIndex) {
	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	InputTestChangeCounter counter;
	counter.watch(mb.ptr());
	mb->set_position(Vector2(1, 1));
	mb->set_factor(2.0f);
	mb->set_pressed(true);
	EXPECT_EQ(counter.count, 0);
	mb->set_button_mask(1);
	mb->set_button_index(MOUSE_BUTTON_LEFT);
	EXPECT_EQ(counter.count, 2);
}

} // namespace test_input_event_mouse_local
