#include "core/input/input.h"

// Raw joypad reports (buttons, axes, the hat) translated through the joypad's
// mapping into standard button and axis events.

namespace input_joypad_translate_local {

constexpr int MAPPED_BUTTON = 0;
constexpr int MAPPED_AXIS = 1;

int joy_code(int p_device, int p_index) {
	return int(uint32_t(p_device) << 20) | p_index;
}

} // namespace input_joypad_translate_local

void Input::emit_joy_button_event(int p_device, int p_button, bool p_pressed) {
	Ref<InputEventJoypadButton> event;
	event.instantiate();
	event->set_device(p_device);
	event->set_button_index(JoyButton(p_button));
	event->set_pressed(p_pressed);
	parse_input_event(event);
}

void Input::emit_joy_axis_event(int p_device, int p_axis, float p_value) {
	Ref<InputEventJoypadMotion> event;
	event.instantiate();
	event->set_device(p_device);
	event->set_axis(JoyAxis(p_axis));
	event->set_axis_value(p_value);
	parse_input_event(event);
}

void Input::joy_button(int p_device, JoyButton p_button, bool p_pressed) {
	MutexLock lock(mutex);
	if (ignore_joypad_on_unfocused_application && !application_focused) {
		return;
	}
	Joypad &joy = joy_names[p_device];
	if (int(p_button) < 0 || int(p_button) >= JOY_BUTTON_MAX) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(p_button), JOY_BUTTON_MAX, "(int)p_button",
							  "(int)JoyButton::MAX");
		return;
	}
	if (joy.last_buttons[p_button] == p_pressed) {
		return;
	}
	joy.last_buttons[p_button] = p_pressed;
	if (joy.mapping == -1) {
		emit_joy_button_event(p_device, p_button, p_pressed);
		return;
	}
	const JoyMappedEvent mapped = _get_mapped_button_event(map_db[joy.mapping], p_button);
	if (mapped.kind == input_joypad_translate_local::MAPPED_BUTTON) {
		emit_joy_button_event(p_device, mapped.index, p_pressed);
	} else if (mapped.kind == input_joypad_translate_local::MAPPED_AXIS) {
		emit_joy_axis_event(p_device, mapped.index, p_pressed ? mapped.value : 0.0f);
	}
}

void Input::joy_axis(int p_device, JoyAxis p_axis, float p_value) {
	MutexLock lock(mutex);
	if (ignore_joypad_on_unfocused_application && !application_focused) {
		return;
	}
	if (int(p_axis) < 0 || int(p_axis) >= JOY_AXIS_MAX) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(p_axis), JOY_AXIS_MAX, "(int)p_axis",
							  "(int)JoyAxis::MAX");
		return;
	}
	Joypad &joy = joy_names[p_device];
	if (joy.last_axis[p_axis] == p_value) {
		return;
	}
	joy.last_axis[p_axis] = p_value;
	if (joy.mapping == -1) {
		emit_joy_axis_event(p_device, p_axis, p_value);
		return;
	}
	int output_range = 0;
	const JoyMappedEvent mapped = _get_mapped_axis_event(map_db[joy.mapping], p_axis, p_value, output_range);
	if (mapped.kind == input_joypad_translate_local::MAPPED_BUTTON) {
		_joy_axis_to_button(p_device, mapped);
	} else if (mapped.kind == input_joypad_translate_local::MAPPED_AXIS) {
		float value = mapped.value;
		if (output_range == 0 && (mapped.index == JOY_AXIS_TRIGGER_LEFT || mapped.index == JOY_AXIS_TRIGGER_RIGHT)) {
			value = value / 2.0f + 0.5f;
		}
		emit_joy_axis_event(p_device, mapped.index, value);
	}
}

// An axis bound to a button presses it past the half way, and a d-pad
// direction releases its opposite.
void Input::_joy_axis_to_button(int p_device, const JoyMappedEvent &p_event) {
	using input_joypad_translate_local::joy_code;
	const bool pressed = p_event.value > 0.5f;
	if (pressed != joy_buttons_pressed.has(joy_code(p_device, p_event.index))) {
		emit_joy_button_event(p_device, p_event.index, pressed);
	}
	int opposite = -1;
	switch (p_event.index) {
		case JOY_BUTTON_DPAD_UP:
			opposite = JOY_BUTTON_DPAD_DOWN;
			break;
		case JOY_BUTTON_DPAD_DOWN:
			opposite = JOY_BUTTON_DPAD_UP;
			break;
		case JOY_BUTTON_DPAD_LEFT:
			opposite = JOY_BUTTON_DPAD_RIGHT;
			break;
		case JOY_BUTTON_DPAD_RIGHT:
			opposite = JOY_BUTTON_DPAD_LEFT;
			break;
		default:
			return;
	}
	if (joy_buttons_pressed.has(joy_code(p_device, opposite))) {
		emit_joy_button_event(p_device, opposite, false);
	}
}

void Input::joy_hat_state(int p_device, int p_hat_mask) {
	MutexLock lock(mutex);
	if (ignore_joypad_on_unfocused_application && !application_focused) {
		return;
	}
	JoyMappedEvent events[4];
	const int defaults[4] = {JOY_BUTTON_DPAD_UP, JOY_BUTTON_DPAD_RIGHT, JOY_BUTTON_DPAD_DOWN, JOY_BUTTON_DPAD_LEFT};
	for (int i = 0; i < 4; i++) {
		events[i].kind = input_joypad_translate_local::MAPPED_BUTTON;
		events[i].index = defaults[i];
	}
	Joypad &joy = joy_names[p_device];
	if (joy.mapping != -1) {
		_get_mapped_hat_events(map_db[joy.mapping], events);
	}
	for (int i = 0; i < 4; i++) {
		const int bit = 1 << i;
		const bool set = (p_hat_mask & bit) != 0;
		if (set == ((joy.hat_current & bit) != 0)) {
			continue;
		}
		if (events[i].kind == input_joypad_translate_local::MAPPED_BUTTON) {
			emit_joy_button_event(p_device, events[i].index, set);
		} else if (events[i].kind == input_joypad_translate_local::MAPPED_AXIS) {
			emit_joy_axis_event(p_device, events[i].index, set ? events[i].value : 0.0f);
		}
	}
	joy_names[p_device].hat_current = p_hat_mask;
}

Input::JoyMappedEvent Input::_get_mapped_button_event(const JoyDeviceMapping &p_mapping, int p_button) const {
	JoyMappedEvent event;
	for (const JoyBinding &binding : p_mapping.bindings) {
		if (binding.input_kind != JoyBinding::KIND_BUTTON || binding.input_index != p_button) {
			continue;
		}
		event.kind = binding.output_kind;
		event.index = binding.output_index;
		if (binding.output_kind == JoyBinding::KIND_AXIS) {
			event.value = binding.output_range == -1 ? -1.0f : 1.0f;
		}
		return event;
	}
	return event;
}

Input::JoyMappedEvent Input::_get_mapped_axis_event(const JoyDeviceMapping &p_mapping, int p_axis, float p_value,
													int &r_output_range) const {
	JoyMappedEvent event;
	for (const JoyBinding &binding : p_mapping.bindings) {
		if (binding.input_kind != JoyBinding::KIND_AXIS || binding.input_index != p_axis) {
			continue;
		}
		const float value = binding.invert ? -p_value : p_value;
		const int range = binding.input_range;
		if (!(range == 0 || (range == 1 && value >= 0.0f) || (range == -1 && value < 0.0f))) {
			continue;
		}
		const float shifted = range == 1 ? value : (range == -1 ? value + 1.0f : (value + 1.0f) / 2.0f);
		event.kind = binding.output_kind;
		event.index = binding.output_index;
		if (binding.output_kind == JoyBinding::KIND_BUTTON) {
			event.value = range == 1 ? shifted : (range == -1 ? 1.0f - shifted : shifted * 2.0f - 1.0f);
			return event;
		}
		event.value = value;
		r_output_range = binding.output_range;
		if (binding.output_range != range) {
			const int out = binding.output_range;
			event.value = out == 1 ? shifted : (out == -1 ? shifted - 1.0f : shifted * 2.0f - 1.0f);
		}
		return event;
	}
	return event;
}

void Input::_get_mapped_hat_events(const JoyDeviceMapping &p_mapping, JoyMappedEvent r_events[4]) const {
	for (const JoyBinding &binding : p_mapping.bindings) {
		if (binding.input_kind != JoyBinding::KIND_HAT || binding.input_index != 0) {
			continue;
		}
		int direction = -1;
		switch (binding.input_range) {
			case 1:
				direction = 0;
				break;
			case 2:
				direction = 1;
				break;
			case 4:
				direction = 2;
				break;
			case 8:
				direction = 3;
				break;
			default:
				ERR_PRINT_ONCE("Joypad button mapping error.");
				continue;
		}
		JoyMappedEvent &event = r_events[direction];
		event.kind = binding.output_kind;
		event.index = binding.output_index;
		event.value = 0.0f;
		if (binding.output_kind == JoyBinding::KIND_AXIS) {
			event.value = binding.output_range == -1 ? -1.0f : 1.0f;
		}
	}
}
