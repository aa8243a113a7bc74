#include "core/input/input.h"

#include "core/config/engine.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_input_joypad_translate_local {

// What the dispatch received, as "b<index>=<0|1>" or "a<index>=<value>".
std::vector<std::string> received;

void record_joypad_dispatch(const Ref<InputEvent> &p_event) {
	char text[64];
	if (const InputEventJoypadButton *button = Object::cast_to<InputEventJoypadButton>(p_event.ptr())) {
		snprintf(text, sizeof(text), "b%d=%d", int(button->get_button_index()), button->is_pressed() ? 1 : 0);
	} else if (const InputEventJoypadMotion *motion = Object::cast_to<InputEventJoypadMotion>(p_event.ptr())) {
		snprintf(text, sizeof(text), "a%d=%g", int(motion->get_axis()), double(motion->get_axis_value()));
	} else {
		return;
	}
	received.push_back(text);
}

class InputJoypadTranslateTest : public testing::Test {
protected:
	InputTestMapScope map;
	Engine *engine = Engine::get_singleton() ? nullptr : memnew(Engine);
	Input *input = memnew(Input);

	void SetUp() override {
		received.clear();
		input->set_event_dispatch_function(&record_joypad_dispatch);
	}
	void TearDown() override {
		memdelete(input);
		if (engine) {
			memdelete(engine);
		}
		received.clear();
	}
	// Connects device 0 with a one-line mapping.
	void connect_with(const char *p_bindings) {
		input->parse_mapping(String("tguid,Test pad,") + p_bindings);
		input->update_joy_connection(0, true, "Raw", "tguid");
	}
	std::vector<std::string> take() {
		input->flush_buffered_events();
		std::vector<std::string> result = received;
		received.clear();
		return result;
	}
};

using Strings = std::vector<std::string>;

TEST_F(InputJoypadTranslateTest, UnmappedReportsPassThroughAndRepeatsAreDropped) {
	input->update_joy_connection(0, true, "Raw", "unlisted");
	input->joy_button(0, JOY_BUTTON_X, true);
	input->joy_button(0, JOY_BUTTON_X, true);
	input->joy_axis(0, JOY_AXIS_LEFT_X, 0.25f);
	input->joy_axis(0, JOY_AXIS_LEFT_X, 0.25f);
	EXPECT_EQ(take(), (Strings{"b2=1", "a0=0.25"}));
	EXPECT_TRUE(input->is_joy_button_pressed(0, JOY_BUTTON_X));

	ErrorCapture capture;
	input->joy_button(0, JoyButton(128), true);
	input->joy_axis(0, JoyAxis(-1), 1.0f);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].error, "Index (int)p_button = 128 is out of bounds ((int)JoyButton::MAX = 128).");
	EXPECT_EQ(capture.get_errors()[1].error, "Index (int)p_axis = -1 is out of bounds ((int)JoyAxis::MAX = 10).");
	EXPECT_TRUE(take().empty());
}

TEST_F(InputJoypadTranslateTest, MappedButtonsAndAxes) {
	connect_with("a:b2,+rightx:b9,-righty:b4,righty:a3~,lefttrigger:a2,b:b7");
	struct Step {
		bool button;
		int index;
		float value;
		Strings expected;
	};
	const Step steps[] = {
			{true, 2, 1, {"b0=1"}},	  {true, 9, 1, {"a2=1"}},  {true, 9, 0, {"a2=0"}},
			{true, 4, 1, {"a3=-1"}},  {true, 5, 1, {}},		   {false, 3, 0.4f, {"a3=-0.4"}},
			{false, 2, -1, {"a4=0"}}, {false, 2, 1, {"a4=1"}}, {false, 2, 0, {"a4=0.5"}},
			{false, 7, 1, {}},
	};
	for (const Step &step : steps) {
		if (step.button) {
			input->joy_button(0, JoyButton(step.index), step.value != 0.0f);
		} else {
			input->joy_axis(0, JoyAxis(step.index), step.value);
		}
		EXPECT_EQ(take(), step.expected) << (step.button ? "button " : "axis ") << step.index << " " << step.value;
	}
}

TEST_F(InputJoypadTranslateTest, AxisHalvesDriveOppositeDpadButtons) {
	connect_with("dpup:-a1,dpdown:+a1");
	input->joy_axis(0, JOY_AXIS_LEFT_Y, -1.0f);
	EXPECT_EQ(take(), (Strings{"b11=1"}));
	input->joy_axis(0, JOY_AXIS_LEFT_Y, 1.0f);
	EXPECT_EQ(take(), (Strings{"b12=1", "b11=0"}));
	input->joy_axis(0, JOY_AXIS_LEFT_Y, 0.5f);
	EXPECT_EQ(take(), (Strings{"b12=0"}));
}

TEST_F(InputJoypadTranslateTest, HatDirectionsEmitOnlyTheirChanges) {
	input->update_joy_connection(1, true, "Raw", "unlisted");
	input->joy_hat_state(1, 1);
	EXPECT_EQ(take(), (Strings{"b11=1"}));
	input->joy_hat_state(1, 3);
	EXPECT_EQ(take(), (Strings{"b14=1"}));
	input->joy_hat_state(1, 0);
	EXPECT_EQ(take(), (Strings{"b11=0", "b14=0"}));

	connect_with("dpup:h0.4,-leftx:h0.8,a:h0.3,b:h1.1");
	ErrorCapture capture;
	input->joy_hat_state(0, 4 | 8);
	EXPECT_EQ(take(), (Strings{"b11=1", "a0=-1"}));
	input->joy_hat_state(0, 1);
	EXPECT_EQ(take(), (Strings{"b11=1", "b11=0", "a0=0"}));
	ASSERT_FALSE(capture.get_errors().empty());
	EXPECT_EQ(capture.get_errors()[0].error, "Joypad button mapping error.");
}

TEST_F(InputJoypadTranslateTest, UnfocusedIgnoredJoypadsChangeNothing) {
	connect_with("a:b2");
	input->set_ignore_joypad_on_unfocused_application(true);
	input->set_application_focused(false);
	input->joy_button(0, JoyButton(2), true);
	input->joy_hat_state(0, 1);
	input->set_application_focused(true);
	EXPECT_TRUE(take().empty());
	input->joy_button(0, JoyButton(2), true);
	EXPECT_EQ(take(), (Strings{"b0=1"}));
}

TEST_F(InputJoypadTranslateTest, RemovingOtherMappingsKeepsTheJoypadsMapping) {
	input->parse_mapping("rm,Gone,a:b5");
	connect_with("a:b2");
	input->parse_mapping("rm,Gone too,a:b6");
	input->remove_joy_mapping("rm");
	EXPECT_EQ(input->get_joy_name(0), "Test pad");
	input->joy_button(0, JoyButton(2), true);
	EXPECT_EQ(take(), (Strings{"b0=1"}));
	input->remove_joy_mapping("tguid");
	EXPECT_EQ(input->get_joy_name(0), "Test pad");
	input->joy_button(0, JoyButton(7), true);
	EXPECT_EQ(take(), (Strings{"b7=1"}));
}

TEST_F(InputJoypadTranslateTest, DisconnectReleasesButtonsAndAxes) {
	connect_with("a:b2,leftx:a0");
	input->joy_button(0, JoyButton(2), true);
	input->joy_axis(0, JOY_AXIS_LEFT_X, 0.75f);
	take();
	EXPECT_TRUE(input->is_joy_button_pressed(0, JOY_BUTTON_A));
	input->update_joy_connection(0, false, "");
	EXPECT_FALSE(input->is_joy_button_pressed(0, JOY_BUTTON_A));
	EXPECT_EQ(input->get_joy_axis(0, JOY_AXIS_LEFT_X), 0.0f);
}

} // namespace test_input_joypad_translate_local
