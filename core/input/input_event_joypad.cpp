#include "core/input/input_event.h"

#include "core/math/math_funcs.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

namespace input_event_joypad_local {

constexpr const char *AXIS_NAMES[JOY_AXIS_MAX] = {
		"Left Stick X-Axis, Joystick 0 X-Axis",
		"Left Stick Y-Axis, Joystick 0 Y-Axis",
		"Right Stick X-Axis, Joystick 1 X-Axis",
		"Right Stick Y-Axis, Joystick 1 Y-Axis",
		"Joystick 2 X-Axis, Left Trigger, Sony L2, Xbox LT",
		"Joystick 2 Y-Axis, Right Trigger, Sony R2, Xbox RT",
		"Joystick 3 X-Axis",
		"Joystick 3 Y-Axis",
		"Joystick 4 X-Axis",
		"Joystick 4 Y-Axis",
};

constexpr const char *BUTTON_NAMES[JOY_BUTTON_SDL_MAX] = {
		"Bottom Action, Sony Cross, Xbox A, Nintendo B",
		"Right Action, Sony Circle, Xbox B, Nintendo A",
		"Left Action, Sony Square, Xbox X, Nintendo Y",
		"Top Action, Sony Triangle, Xbox Y, Nintendo X",
		"Back, Sony Select, Xbox Back, Nintendo -",
		"Guide, Sony PS, Xbox Home",
		"Start, Xbox Menu, Nintendo +",
		"Left Stick, Sony L3, Xbox L/LS",
		"Right Stick, Sony R3, Xbox R/RS",
		"Left Shoulder, Sony L1, Xbox LB",
		"Right Shoulder, Sony R1, Xbox RB",
		"D-pad Up",
		"D-pad Down",
		"D-pad Left",
		"D-pad Right",
		"Xbox Share, PS5 Microphone, Nintendo Capture",
		"Xbox Paddle 1",
		"Xbox Paddle 2",
		"Xbox Paddle 3",
		"Xbox Paddle 4",
		"PS4/5 Touchpad",
		"",
		"",
		"",
		"",
		"",
};

// 0.0 counts with the positive values.
bool same_side(float p_a, float p_b) {
	return (p_a < 0.0f) == (p_b < 0.0f);
}

} // namespace input_event_joypad_local

void InputEventJoypadMotion::set_axis(JoyAxis p_axis) {
	ERR_FAIL_COND(p_axis < JOY_AXIS_INVALID || p_axis > JOY_AXIS_MAX);
	axis = p_axis;
	emit_changed();
}

void InputEventJoypadMotion::set_axis_value(float p_value) {
	axis_value = p_value;
	pressed = Math::abs(axis_value) >= 0.5f;
	emit_changed();
}

bool InputEventJoypadMotion::match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone,
											  bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	using input_event_joypad_local::same_side;
	const InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(p_event.ptr());
	if (!jm) {
		return false;
	}
	bool match = axis == jm->axis;
	if (p_exact_match) {
		match &= same_side(axis_value, jm->axis_value);
	}
	if (!match) {
		return false;
	}
	const float value = Math::abs(jm->axis_value);
	const bool same_direction = same_side(axis_value, jm->axis_value) || jm->axis_value == 0.0f;
	const bool is_pressed_now = same_direction && value >= p_deadzone;
	if (r_pressed) {
		*r_pressed = is_pressed_now;
	}
	if (r_strength) {
		float strength = 0.0f;
		if (is_pressed_now) {
			strength = p_deadzone == 1.0f ? 1.0f : CLAMP((value - p_deadzone) / (1.0f - p_deadzone), 0.0f, 1.0f);
		}
		*r_strength = strength;
	}
	if (r_raw_strength) {
		*r_raw_strength = same_direction ? value : 0.0f;
	}
	return true;
}

bool InputEventJoypadMotion::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(p_event.ptr());
	if (!jm || jm->axis != axis) {
		return false;
	}
	return !p_exact_match || input_event_joypad_local::same_side(axis_value, jm->axis_value);
}

String InputEventJoypadMotion::as_text() const {
	const String desc = (axis >= 0 && axis < JOY_AXIS_MAX) ? String(input_event_joypad_local::AXIS_NAMES[axis])
														   : translate_runtime("Unknown Joypad Axis", "");
	return vformat(translate_runtime("Joypad Motion on Axis %d (%s) with Value %.2f", ""), axis, desc, axis_value);
}

String InputEventJoypadMotion::to_string() {
	return vformat("InputEventJoypadMotion: axis=%d, axis_value=%.2f", axis, axis_value);
}

Ref<InputEventJoypadMotion> InputEventJoypadMotion::create_any_device(JoyAxis p_axis, float p_value) {
	Ref<InputEventJoypadMotion> ie;
	ie.instantiate();
	ie->set_axis(p_axis);
	ie->set_axis_value(p_value);
	ie->set_device(DEVICE_ID_EMULATION);
	return ie;
}

void InputEventJoypadMotion::_bind_methods() {
	ClassDB::bind_method("set_axis", &InputEventJoypadMotion::set_axis);
	ClassDB::bind_method("get_axis", &InputEventJoypadMotion::get_axis);
	ClassDB::bind_method("set_axis_value", &InputEventJoypadMotion::set_axis_value);
	ClassDB::bind_method("get_axis_value", &InputEventJoypadMotion::get_axis_value);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "axis"), "set_axis", "get_axis");
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "axis_value"), "set_axis_value", "get_axis_value");
}

void InputEventJoypadButton::set_button_index(JoyButton p_index) {
	button_index = p_index;
	emit_changed();
}

bool InputEventJoypadButton::match_for_action(const Ref<InputEvent> &p_event, bool, float, bool *r_pressed,
											  float *r_strength, float *r_raw_strength) const {
	const InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(p_event.ptr());
	if (!jb || jb->button_index != button_index) {
		return false;
	}
	const bool is_pressed_now = jb->is_pressed();
	const float strength = is_pressed_now ? 1.0f : 0.0f;
	if (r_pressed) {
		*r_pressed = is_pressed_now;
	}
	if (r_strength) {
		*r_strength = strength;
	}
	if (r_raw_strength) {
		*r_raw_strength = strength;
	}
	return true;
}

bool InputEventJoypadButton::is_match(const Ref<InputEvent> &p_event, bool) const {
	const InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(p_event.ptr());
	return jb && jb->button_index == button_index;
}

String InputEventJoypadButton::as_text() const {
	String text = vformat(translate_runtime("Joypad Button %d", ""), button_index);
	if (button_index >= 0 && button_index < JOY_BUTTON_SDL_MAX) {
		text += vformat(" (%s)", input_event_joypad_local::BUTTON_NAMES[button_index]);
	}
	if (pressure != 0.0f) {
		text += ", " + translate_runtime("Pressure:", "") + " " + Variant(pressure).stringify();
	}
	return text;
}

String InputEventJoypadButton::to_string() {
	return vformat("InputEventJoypadButton: button_index=%d, pressed=%s, pressure=%.2f", button_index, is_pressed(),
				   pressure);
}

Ref<InputEventJoypadButton> InputEventJoypadButton::create_any_device(JoyButton p_button) {
	Ref<InputEventJoypadButton> ie;
	ie.instantiate();
	ie->set_button_index(p_button);
	ie->set_device(DEVICE_ID_EMULATION);
	return ie;
}

void InputEventJoypadButton::_bind_methods() {
	ClassDB::bind_method("set_button_index", &InputEventJoypadButton::set_button_index);
	ClassDB::bind_method("get_button_index", &InputEventJoypadButton::get_button_index);
	ClassDB::bind_method("set_pressure", &InputEventJoypadButton::set_pressure);
	ClassDB::bind_method("get_pressure", &InputEventJoypadButton::get_pressure);
	ClassDB::bind_method("set_pressed", &InputEventJoypadButton::set_pressed);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "button_index"), "set_button_index", "get_button_index");
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "pressure"), "set_pressure", "get_pressure");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
}
