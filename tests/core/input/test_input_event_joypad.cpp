#include "core/input/input_event.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_input_event_joypad_local {

Ref<InputEventJoypadMotion> motion(JoyAxis p_axis, float p_value) {
	Ref<InputEventJoypadMotion> jm;
	jm.instantiate();
	jm->set_axis(p_axis);
	jm->set_axis_value(p_value);
	return jm;
}

TEST(InputEventJoypadTest, AxisValueDrivesPressed) {
	const Ref<InputEventJoypadMotion> jm = motion(JOY_AXIS_LEFT_X, -0.5f);
	EXPECT_TRUE(jm->is_pressed());
	jm->set_axis_value(0.49f);
	EXPECT_FALSE(jm->is_pressed());
	jm->set_axis_value(0.75f);
	jm->set_axis_value(0.0f);
	EXPECT_FALSE(jm->is_pressed());
}

TEST(InputEventJoypadTest, MotionMatchingWithDeadzones) {
	struct Case {
		const char *name;
		float bound_value;
		JoyAxis axis;
		float value;
		float deadzone;
		bool exact;
		bool matches;
		bool pressed;
		float strength;
		float raw;
	};
	const Case cases[] = {
			{"beyond dead zone", -1.0f, JOY_AXIS_LEFT_X, -0.75f, 0.5f, false, true, true, 0.5f, 0.75f},
			{"inside dead zone", -1.0f, JOY_AXIS_LEFT_X, -0.25f, 0.5f, false, true, false, 0.0f, 0.25f},
			{"other direction", -1.0f, JOY_AXIS_LEFT_X, 0.75f, 0.5f, false, true, false, 0.0f, 0.0f},
			{"other direction exact", -1.0f, JOY_AXIS_LEFT_X, 0.75f, 0.5f, true, false, false, 0.0f, 0.0f},
			{"other axis", -1.0f, JOY_AXIS_LEFT_Y, -0.75f, 0.5f, false, false, false, 0.0f, 0.0f},
			{"full dead zone", -1.0f, JOY_AXIS_LEFT_X, -1.0f, 1.0f, false, true, true, 1.0f, 1.0f},
			{"rest with no dead zone", -1.0f, JOY_AXIS_LEFT_X, 0.0f, 0.0f, false, true, true, 0.0f, 0.0f},
			{"zero bound counts positive", 0.0f, JOY_AXIS_LEFT_X, -0.9f, 0.2f, false, true, false, 0.0f, 0.0f},
	};
	for (const Case &c : cases) {
		bool pressed = !c.pressed;
		float strength = -1.0f;
		float raw = -1.0f;
		const bool matched =
				motion(JOY_AXIS_LEFT_X, c.bound_value)
						->match_for_action(motion(c.axis, c.value), c.exact, c.deadzone, &pressed, &strength, &raw);
		EXPECT_EQ(matched, c.matches) << c.name;
		if (matched) {
			EXPECT_EQ(pressed, c.pressed) << c.name;
			EXPECT_FLOAT_EQ(strength, c.strength) << c.name;
			EXPECT_FLOAT_EQ(raw, c.raw) << c.name;
		}
	}
	EXPECT_TRUE(motion(JOY_AXIS_LEFT_X, -1.0f)->is_match(motion(JOY_AXIS_LEFT_X, 0.3f), false));
	EXPECT_FALSE(motion(JOY_AXIS_LEFT_X, -1.0f)->is_match(motion(JOY_AXIS_LEFT_X, 0.3f), true));
}

TEST(InputEventJoypadTest, AxisRangeCheck) {
	const Ref<InputEventJoypadMotion> jm = motion(JOY_AXIS_RIGHT_X, 0.0f);
	InputTestChangeCounter counter;
	counter.watch(jm.ptr());
	ErrorCapture capture;
	jm->set_axis(JoyAxis(11));
	jm->set_axis(JoyAxis(-2));
	EXPECT_EQ(jm->get_axis(), JOY_AXIS_RIGHT_X);
	EXPECT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(counter.count, 0);
	jm->set_axis(JOY_AXIS_INVALID);
	EXPECT_EQ(jm->get_axis(), JOY_AXIS_INVALID);
	EXPECT_EQ(jm->as_text(), "Joypad Motion on Axis -1 (Unknown Joypad Axis) with Value 0.00");
}

TEST(InputEventJoypadTest, Texts) {
	const Ref<InputEventJoypadMotion> jm = memnew(InputEventJoypadMotion);
	EXPECT_EQ(jm->as_text(), "Joypad Motion on Axis 0 (Left Stick X-Axis, Joystick 0 X-Axis) with Value 0.00");
	EXPECT_EQ(jm->to_string(), "InputEventJoypadMotion: axis=0, axis_value=0.00");

	Ref<InputEventJoypadButton> jb;
	jb.instantiate();
	EXPECT_EQ(jb->as_text(), "Joypad Button 0 (Bottom Action, Sony Cross, Xbox A, Nintendo B)");
	EXPECT_EQ(jb->to_string(), "InputEventJoypadButton: button_index=0, pressed=false, pressure=0.00");
	jb->set_button_index(JOY_BUTTON_MISC2);
	EXPECT_EQ(jb->as_text(), "Joypad Button 21 ()");
	jb->set_button_index(JOY_BUTTON_SDL_MAX);
	EXPECT_EQ(jb->as_text(), "Joypad Button 26");
	jb->set_button_index(JOY_BUTTON_INVALID);
	EXPECT_EQ(jb->as_text(), "Joypad Button -1");
	jb->set_button_index(JOY_BUTTON_B);
	jb->set_pressure(1.0f);
	EXPECT_EQ(jb->as_text(), "Joypad Button 1 (Right Action, Sony Circle, Xbox B, Nintendo A), Pressure: 1.0");
}

TEST(InputEventJoypadTest, ButtonMatchingAndFactories) {
	Ref<InputEventJoypadButton> bound = InputEventJoypadButton::create_any_device(JOY_BUTTON_A);
	EXPECT_EQ(bound->get_device(), -1);
	Ref<InputEventJoypadButton> incoming;
	incoming.instantiate();
	incoming->set_pressed(true);
	incoming->set_pressure(0.2f);
	bool pressed = false;
	float strength = 0.0f;
	EXPECT_TRUE(bound->match_for_action(incoming, true, 0.9f, &pressed, &strength, nullptr));
	EXPECT_TRUE(pressed);
	EXPECT_EQ(strength, 1.0f);
	incoming->set_pressed(false);
	EXPECT_TRUE(bound->match_for_action(incoming, false, 0.0f, &pressed, &strength, nullptr));
	EXPECT_FALSE(pressed);
	EXPECT_EQ(strength, 0.0f);

	const Ref<InputEventJoypadMotion> any = InputEventJoypadMotion::create_any_device(JOY_AXIS_LEFT_Y, 1.0f);
	EXPECT_EQ(any->get_device(), -1);
	EXPECT_TRUE(any->is_pressed());
}

} // namespace test_input_event_joypad_local
