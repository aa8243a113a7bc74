#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_input_bind_local {

TEST(InputBind, DefaultArgumentsKeepTheirTypes) {
	struct Case {
		const char *method;
		int argument_count;
		std::vector<Variant> defaults; // of the last arguments, in order
	};
	const Case cases[] = {
			{"get_vector", 5, {-1.0}},
			{"set_custom_mouse_cursor", 3, {int64_t(0), Vector2()}},
			{"start_joy_vibration", 4, {int64_t(0)}},
			{"vibrate_handheld", 2, {int64_t(500), -1.0}},
			{"action_press", 2, {1.0}},
			{"is_action_pressed", 2, {false}},
			{"set_default_cursor_shape", 1, {int64_t(0)}},
			{"add_joy_mapping", 2, {false}},
			{"parse_input_event", 1, {}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.method);
		MethodBind *bind = ClassDB::get_method("Input", c.method);
		ASSERT_NE(bind, nullptr);
		EXPECT_EQ(bind->get_argument_count(), c.argument_count);
		ASSERT_EQ(bind->get_default_argument_count(), int(c.defaults.size()));
		const int first = c.argument_count - int(c.defaults.size());
		for (int i = 0; i < int(c.defaults.size()); i++) {
			const Variant value = bind->get_default_argument(first + i);
			EXPECT_EQ(value.get_type(), c.defaults[i].get_type()) << i;
			EXPECT_TRUE(value.hash_compare(c.defaults[i])) << i;
		}
	}
}

TEST(InputBind, EnumerationsPropertiesAndSignal) {
	struct Constant {
		const char *name;
		bool registered;
		int64_t value;
		const char *enumeration;
	};
	const Constant constants[] = {
			{"MOUSE_MODE_VISIBLE", true, 0, "MouseMode"}, {"MOUSE_MODE_CONFINED_HIDDEN", true, 4, "MouseMode"},
			{"MOUSE_MODE_MAX", true, 5, "MouseMode"},	  {"CURSOR_ARROW", true, 0, "CursorShape"},
			{"CURSOR_HELP", true, 16, "CursorShape"},	  {"CURSOR_MAX", false, 0, ""},
	};
	for (const Constant &c : constants) {
		SCOPED_TRACE(c.name);
		ASSERT_EQ(ClassDB::has_integer_constant("Input", c.name), c.registered);
		if (c.registered) {
			EXPECT_EQ(ClassDB::get_integer_constant("Input", c.name), c.value);
			EXPECT_EQ(ClassDB::get_integer_constant_enum("Input", c.name), StringName(c.enumeration));
		}
	}

	List<PropertyInfo> properties;
	ClassDB::get_property_list("Input", &properties, true);
	std::vector<std::string> names;
	for (const PropertyInfo &info : properties) {
		if (!(info.usage & PROPERTY_USAGE_CATEGORY)) {
			names.push_back(info.name.utf8().get_data());
		}
	}
	EXPECT_EQ(names, (std::vector<std::string>{"mouse_mode", "use_accumulated_input", "emulate_mouse_from_touch",
											   "emulate_touch_from_mouse", "ignore_joypad_on_unfocused_application"}));

	MethodInfo signal;
	ASSERT_TRUE(ClassDB::get_signal("Input", "joy_connection_changed", &signal));
	ASSERT_EQ(signal.arguments.size(), 2);
	EXPECT_EQ(signal.arguments[0].type, Variant::INT);
	EXPECT_EQ(signal.arguments[1].type, Variant::BOOL);
}

// Stands in for the display server's mouse-mode operations.
Input::MouseMode display_mouse_mode = Input::MOUSE_MODE_VISIBLE;
int display_mode_changes = 0;

void set_display_mouse_mode(Input::MouseMode p_mode) {
	display_mouse_mode = p_mode;
	display_mode_changes++;
}

Input::MouseMode get_display_mouse_mode() {
	return display_mouse_mode;
}

TEST(InputBind, MouseModeGoesThroughTheDisplayHooks) {
	InputTestMapScope map;
	Input *input = memnew(Input);
	void (*old_set)(Input::MouseMode) = Input::set_mouse_mode_func;
	Input::MouseMode (*old_get)() = Input::get_mouse_mode_func;
	Input::set_mouse_mode_func = &set_display_mouse_mode;
	Input::get_mouse_mode_func = &get_display_mouse_mode;
	display_mouse_mode = Input::MOUSE_MODE_VISIBLE;
	display_mode_changes = 0;

	input->set("mouse_mode", 2);
	EXPECT_EQ(int(input->get("mouse_mode")), 2);
	input->set_mouse_mode(Input::MOUSE_MODE_CONFINED_HIDDEN);
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_CONFINED_HIDDEN);
	{
		ErrorCapture capture;
		input->set_mouse_mode(Input::MOUSE_MODE_MAX);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].error, "Index p_mode = 5 is out of bounds (MouseMode::MOUSE_MODE_MAX = 5).");
	}
	EXPECT_EQ(display_mode_changes, 2);
	EXPECT_EQ(display_mouse_mode, Input::MOUSE_MODE_CONFINED_HIDDEN);

	Input::set_mouse_mode_func = old_set;
	Input::get_mouse_mode_func = old_get;
	memdelete(input);
}

} // namespace test_input_bind_local
