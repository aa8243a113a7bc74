#include "core/input/input_event.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_input_event_gesture_local {

TEST(InputEventGestureTest, TextsAndTransforms) {
	Ref<InputEventMagnifyGesture> magnify;
	magnify.instantiate();
	EXPECT_EQ(magnify->to_string(), "InputEventMagnifyGesture: factor=1.00, position=((0.0, 0.0))");
	magnify->set_factor(1.5f);
	EXPECT_EQ(magnify->as_text(), "Magnify Gesture at ((0.0, 0.0)) with factor 1.5");

	Ref<InputEventPanGesture> pan;
	pan.instantiate();
	EXPECT_EQ(pan->as_text(), "Pan Gesture at ((0.0, 0.0)) with delta ((0.0, 0.0))");
	pan->set_position(Vector2(1, 0));
	pan->set_delta(Vector2(2, 0));
	pan->set_shift_pressed(true);
	const Ref<InputEventPanGesture> turned = pan->xformed_by(Transform2D(float(M_PI / 2), Vector2()));
	EXPECT_NEAR(turned->get_position().y, 1.0f, 1e-6f);
	EXPECT_EQ(turned->get_delta(), Vector2(2, 0));
	EXPECT_TRUE(turned->is_shift_pressed());
	EXPECT_FALSE(pan->accumulate(turned));
	EXPECT_EQ(Ref<InputEventMagnifyGesture>(magnify->xformed_by(Transform2D()))->get_factor(), 1.5f);
}

} // namespace test_input_event_gesture_local
