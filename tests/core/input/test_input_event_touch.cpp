#include "core/input/input_event.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_input_event_touch_local {

TEST(InputEventTouchTest, Texts) {
	Ref<InputEventScreenTouch> touch;
	touch.instantiate();
	touch->set_position(Vector2(10, 20));
	touch->set_pressed(true);
	EXPECT_EQ(touch->as_text(), "Screen touched at ((10.0, 20.0)) with 0 touch points");
	touch->set_canceled(true);
	EXPECT_EQ(touch->as_text(), "Screen canceled at ((10.0, 20.0)) with 0 touch points");
	EXPECT_EQ(touch->to_string(), "InputEventScreenTouch: index=0, pressed=true, canceled=true, "
								  "position=((10.0, 20.0)), double_tap=false");
	EXPECT_FALSE(touch->get("pressed").operator bool());

	Ref<InputEventScreenDrag> drag;
	drag.instantiate();
	drag->set_pressure(0.5f);
	const String debug = drag->to_string();
	EXPECT_NE(debug.find("pressure=0.50"), -1);
	EXPECT_TRUE(debug.ends_with("pen_inverted=(false)"));
	EXPECT_EQ(drag->as_text(),
			  "Screen dragged with 0 touch points at position ((0.0, 0.0)) with velocity of ((0.0, 0.0))");
}

TEST(InputEventTouchTest, DragAccumulatesPerIndex) {
	Ref<InputEventScreenDrag> first;
	first.instantiate();
	first->set_relative(Vector2(1, 1));
	Ref<InputEventScreenDrag> other;
	other.instantiate();
	other->set_index(1);
	other->set_relative(Vector2(5, 5));
	EXPECT_FALSE(first->accumulate(other));
	EXPECT_EQ(first->get_relative(), Vector2(1, 1));
	other->set_index(0);
	other->set_position(Vector2(3, 3));
	other->set_velocity(Vector2(2, 2));
	EXPECT_TRUE(first->accumulate(other));
	EXPECT_EQ(first->get_relative(), Vector2(6, 6));
	EXPECT_EQ(first->get_position(), Vector2(3, 3));
	EXPECT_EQ(first->get_velocity(), Vector2(2, 2));
}

TEST(InputEventTouchTest, RotationTurnsRelativeButNotScreenRelative) {
	Ref<InputEventScreenDrag> drag;
	drag.instantiate();
	drag->set_position(Vector2(1, 0));
	drag->set_relative(Vector2(1, 0));
	drag->set_screen_relative(Vector2(1, 0));
	const Ref<InputEventScreenDrag> turned = drag->xformed_by(Transform2D(float(M_PI / 2), Vector2()));
	EXPECT_NEAR(turned->get_relative().x, 0.0f, 1e-6f);
	EXPECT_NEAR(turned->get_relative().y, 1.0f, 1e-6f);
	EXPECT_EQ(turned->get_screen_relative(), Vector2(1, 0));
	EXPECT_NEAR(turned->get_position().y, 1.0f, 1e-6f);

	const Ref<InputEventScreenDrag> moved = drag->xformed_by(Transform2D(0.0f, Vector2(5, 5)));
	EXPECT_EQ(moved->get_position(), Vector2(6, 5));
	EXPECT_EQ(moved->get_relative(), Vector2(1, 0));
}

} // namespace test_input_event_touch_local
