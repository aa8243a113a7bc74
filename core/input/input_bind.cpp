#include "core/input/input.h"

#include "core/object/method_bind_templates.h"
#include "core/os/os.h"

namespace input_bind_local {

uint64_t ticks_usec() {
	OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() : 0;
}

} // namespace input_bind_local

void Input::start_joy_vibration(int p_device, float p_weak_magnitude, float p_strong_magnitude, float p_duration) {
	MutexLock lock(mutex);
	if (ignore_joypad_on_unfocused_application && !application_focused) {
		return;
	}
	if (p_weak_magnitude < 0.0f || p_weak_magnitude > 1.0f || p_strong_magnitude < 0.0f || p_strong_magnitude > 1.0f) {
		return;
	}
	VibrationInfo &info = joy_vibration[p_device];
	info.weak_magnitude = p_weak_magnitude;
	info.strong_magnitude = p_strong_magnitude;
	info.duration = p_duration;
	info.timestamp = input_bind_local::ticks_usec();
}

void Input::stop_joy_vibration(int p_device) {
	MutexLock lock(mutex);
	VibrationInfo &info = joy_vibration[p_device];
	info.weak_magnitude = 0.0f;
	info.strong_magnitude = 0.0f;
	info.duration = 0.0f;
	info.timestamp = input_bind_local::ticks_usec();
}

TypedArray<int64_t> Input::get_connected_joypads() {
	MutexLock lock(mutex);
	TypedArray<int64_t> joypads;
	for (const KeyValue<int, Joypad> &entry : joy_names) {
		if (entry.value.connected) {
			joypads.push_back(int64_t(entry.key));
		}
	}
	return joypads;
}

void Input::vibrate_handheld(int p_duration_ms, float p_amplitude) {
	if (OS::get_singleton()) {
		OS::get_singleton()->vibrate_handheld(p_duration_ms, p_amplitude);
	}
}

void Input::_vibrate_handheld_compat(int p_duration_ms) {
	vibrate_handheld(p_duration_ms, -1.0f);
}

void Input::set_mouse_mode(MouseMode p_mode) {
	if (uint32_t(p_mode) >= uint32_t(MOUSE_MODE_MAX)) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, p_mode, MOUSE_MODE_MAX, "p_mode",
							  "MouseMode::MOUSE_MODE_MAX");
		return;
	}
	if (set_mouse_mode_func) {
		set_mouse_mode_func(p_mode);
	}
}

Input::MouseMode Input::get_mouse_mode() const {
	return get_mouse_mode_func ? get_mouse_mode_func() : MOUSE_MODE_VISIBLE;
}

void Input::warp_mouse(const Vector2 &p_position) {
	if (warp_mouse_func) {
		warp_mouse_func(p_position);
	}
}

Input::CursorShape Input::get_current_cursor_shape() const {
	return get_current_cursor_shape_func ? get_current_cursor_shape_func() : CURSOR_ARROW;
}

void Input::set_custom_mouse_cursor(const Ref<Resource> &p_cursor, CursorShape p_shape, const Vector2 &p_hotspot) {
	if (p_shape < 0 || p_shape >= CURSOR_MAX) {
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, p_shape, CURSOR_MAX, "p_shape",
							  "CursorShape::CURSOR_MAX");
		return;
	}
	if (set_custom_mouse_cursor_func) {
		set_custom_mouse_cursor_func(p_cursor, p_shape, p_hotspot);
	}
}

void Input::set_default_cursor_shape(CursorShape p_shape) {
	if (default_shape == p_shape) {
		return;
	}
	default_shape = p_shape;
	Ref<InputEventMouseMotion> motion;
	motion.instantiate();
	motion->set_position(mouse_pos);
	motion->set_global_position(mouse_pos);
	motion->set_device(InputEvent::DEVICE_ID_SYNTHETIC);
	parse_input_event(motion);
}

void Input::_bind_methods() {
	ClassDB::bind_method("is_anything_pressed", &Input::is_anything_pressed);
	ClassDB::bind_method("is_key_pressed", &Input::is_key_pressed);
	ClassDB::bind_method("is_physical_key_pressed", &Input::is_physical_key_pressed);
	ClassDB::bind_method("is_key_label_pressed", &Input::is_key_label_pressed);
	ClassDB::bind_method("is_mouse_button_pressed", &Input::is_mouse_button_pressed);
	ClassDB::bind_method("is_joy_button_pressed", &Input::is_joy_button_pressed);
	ClassDB::bind_method("is_action_pressed", &Input::is_action_pressed, false);
	ClassDB::bind_method("is_action_just_pressed", &Input::is_action_just_pressed, false);
	ClassDB::bind_method("is_action_just_released", &Input::is_action_just_released, false);
	ClassDB::bind_method("is_action_just_pressed_by_event", &Input::is_action_just_pressed_by_event, false);
	ClassDB::bind_method("is_action_just_released_by_event", &Input::is_action_just_released_by_event, false);
	ClassDB::bind_method("get_action_strength", &Input::get_action_strength, false);
	ClassDB::bind_method("get_action_raw_strength", &Input::get_action_raw_strength, false);
	ClassDB::bind_method("get_axis", &Input::get_axis);
	ClassDB::bind_method("get_vector", &Input::get_vector, -1.0f);
	ClassDB::bind_method("add_joy_mapping", &Input::add_joy_mapping, false);
	ClassDB::bind_method("remove_joy_mapping", &Input::remove_joy_mapping);
	ClassDB::bind_method("is_joy_known", &Input::is_joy_known);
	ClassDB::bind_method("get_joy_axis", &Input::get_joy_axis);
	ClassDB::bind_method("get_joy_name", &Input::get_joy_name);
	ClassDB::bind_method("get_joy_guid", &Input::get_joy_guid);
	ClassDB::bind_method("get_joy_info", &Input::get_joy_info);
	ClassDB::bind_method("should_ignore_device", &Input::should_ignore_device);
	ClassDB::bind_method("get_connected_joypads", &Input::get_connected_joypads);
	ClassDB::bind_method("get_joy_vibration_strength", &Input::get_joy_vibration_strength);
	ClassDB::bind_method("get_joy_vibration_duration", &Input::get_joy_vibration_duration);
	ClassDB::bind_method("get_joy_vibration_remaining_duration", &Input::get_joy_vibration_remaining_duration);
	ClassDB::bind_method("is_joy_vibrating", &Input::is_joy_vibrating);
	ClassDB::bind_method("has_joy_vibration", &Input::has_joy_vibration);
	ClassDB::bind_method("start_joy_vibration", &Input::start_joy_vibration, 0);
	ClassDB::bind_method("stop_joy_vibration", &Input::stop_joy_vibration);
	ClassDB::bind_method("vibrate_handheld", &Input::vibrate_handheld, 500, -1.0f);
	ClassDB::bind_method("set_ignore_joypad_on_unfocused_application",
						 &Input::set_ignore_joypad_on_unfocused_application);
	ClassDB::bind_method("is_ignoring_joypad_on_unfocused_application",
						 &Input::is_ignoring_joypad_on_unfocused_application);
	ClassDB::bind_method("get_gravity", &Input::get_gravity);
	ClassDB::bind_method("get_accelerometer", &Input::get_accelerometer);
	ClassDB::bind_method("get_magnetometer", &Input::get_magnetometer);
	ClassDB::bind_method("get_gyroscope", &Input::get_gyroscope);
	ClassDB::bind_method("get_joy_accelerometer", &Input::get_joy_accelerometer);
	ClassDB::bind_method("get_joy_gravity", &Input::get_joy_gravity);
	ClassDB::bind_method("get_joy_gyroscope", &Input::get_joy_gyroscope);
	ClassDB::bind_method("get_joy_motion_sensors_rate", &Input::get_joy_motion_sensors_rate);
	ClassDB::bind_method("is_joy_motion_sensors_enabled", &Input::is_joy_motion_sensors_enabled);
	ClassDB::bind_method("set_joy_motion_sensors_enabled", &Input::set_joy_motion_sensors_enabled);
	ClassDB::bind_method("has_joy_motion_sensors", &Input::has_joy_motion_sensors);
	ClassDB::bind_method("start_joy_motion_sensors_calibration", &Input::start_joy_motion_sensors_calibration);
	ClassDB::bind_method("stop_joy_motion_sensors_calibration", &Input::stop_joy_motion_sensors_calibration);
	ClassDB::bind_method("clear_joy_motion_sensors_calibration", &Input::clear_joy_motion_sensors_calibration);
	ClassDB::bind_method("get_joy_motion_sensors_calibration", &Input::get_joy_motion_sensors_calibration);
	ClassDB::bind_method("set_joy_motion_sensors_calibration", &Input::set_joy_motion_sensors_calibration);
	ClassDB::bind_method("is_joy_motion_sensors_calibrated", &Input::is_joy_motion_sensors_calibrated);
	ClassDB::bind_method("is_joy_motion_sensors_calibrating", &Input::is_joy_motion_sensors_calibrating);
	ClassDB::bind_method("set_gravity", &Input::set_gravity);
	ClassDB::bind_method("set_accelerometer", &Input::set_accelerometer);
	ClassDB::bind_method("set_magnetometer", &Input::set_magnetometer);
	ClassDB::bind_method("set_gyroscope", &Input::set_gyroscope);
	ClassDB::bind_method("set_joy_light", &Input::set_joy_light);
	ClassDB::bind_method("has_joy_light", &Input::has_joy_light);
	ClassDB::bind_method("get_last_mouse_velocity", &Input::get_last_mouse_velocity);
	ClassDB::bind_method("get_last_mouse_screen_velocity", &Input::get_last_mouse_screen_velocity);
	ClassDB::bind_method("get_mouse_button_mask", &Input::get_mouse_button_mask);
	ClassDB::bind_method("set_mouse_mode", &Input::set_mouse_mode);
	ClassDB::bind_method("get_mouse_mode", &Input::get_mouse_mode);
	ClassDB::bind_method("warp_mouse", &Input::warp_mouse);
	ClassDB::bind_method("action_press", &Input::action_press, 1.0f);
	ClassDB::bind_method("action_release", &Input::action_release);
	ClassDB::bind_method("set_default_cursor_shape", &Input::set_default_cursor_shape, CURSOR_ARROW);
	ClassDB::bind_method("get_current_cursor_shape", &Input::get_current_cursor_shape);
	ClassDB::bind_method("set_custom_mouse_cursor", &Input::set_custom_mouse_cursor, CURSOR_ARROW, Vector2());
	ClassDB::bind_method("parse_input_event", &Input::parse_input_event);
	ClassDB::bind_method("set_use_accumulated_input", &Input::set_use_accumulated_input);
	ClassDB::bind_method("is_using_accumulated_input", &Input::is_using_accumulated_input);
	ClassDB::bind_method("flush_buffered_events", &Input::flush_buffered_events);
	ClassDB::bind_method("set_emulate_mouse_from_touch", &Input::set_emulate_mouse_from_touch);
	ClassDB::bind_method("is_emulating_mouse_from_touch", &Input::is_emulating_mouse_from_touch);
	ClassDB::bind_method("set_emulate_touch_from_mouse", &Input::set_emulate_touch_from_mouse);
	ClassDB::bind_method("is_emulating_touch_from_mouse", &Input::is_emulating_touch_from_mouse);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "mouse_mode"), "set_mouse_mode", "get_mouse_mode");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "use_accumulated_input"), "set_use_accumulated_input",
						  "is_using_accumulated_input");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "emulate_mouse_from_touch"), "set_emulate_mouse_from_touch",
						  "is_emulating_mouse_from_touch");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "emulate_touch_from_mouse"), "set_emulate_touch_from_mouse",
						  "is_emulating_touch_from_mouse");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "ignore_joypad_on_unfocused_application"),
						  "set_ignore_joypad_on_unfocused_application", "is_ignoring_joypad_on_unfocused_application");

	BIND_ENUM_CONSTANT(MOUSE_MODE_VISIBLE);
	BIND_ENUM_CONSTANT(MOUSE_MODE_HIDDEN);
	BIND_ENUM_CONSTANT(MOUSE_MODE_CAPTURED);
	BIND_ENUM_CONSTANT(MOUSE_MODE_CONFINED);
	BIND_ENUM_CONSTANT(MOUSE_MODE_CONFINED_HIDDEN);
	BIND_ENUM_CONSTANT(MOUSE_MODE_MAX);
	const CursorShape shapes[] = {
			CURSOR_ARROW,	  CURSOR_IBEAM,	   CURSOR_POINTING_HAND, CURSOR_CROSS,	CURSOR_WAIT,  CURSOR_BUSY,
			CURSOR_DRAG,	  CURSOR_CAN_DROP, CURSOR_FORBIDDEN,	 CURSOR_VSIZE,	CURSOR_HSIZE, CURSOR_BDIAGSIZE,
			CURSOR_FDIAGSIZE, CURSOR_MOVE,	   CURSOR_VSPLIT,		 CURSOR_HSPLIT, CURSOR_HELP};
	const char *const shape_names[] = {"CURSOR_ARROW",	   "CURSOR_IBEAM", "CURSOR_POINTING_HAND", "CURSOR_CROSS",
									   "CURSOR_WAIT",	   "CURSOR_BUSY",  "CURSOR_DRAG",		   "CURSOR_CAN_DROP",
									   "CURSOR_FORBIDDEN", "CURSOR_VSIZE", "CURSOR_HSIZE",		   "CURSOR_BDIAGSIZE",
									   "CURSOR_FDIAGSIZE", "CURSOR_MOVE",  "CURSOR_VSPLIT",		   "CURSOR_HSPLIT",
									   "CURSOR_HELP"};
	for (int i = 0; i < CURSOR_MAX; i++) {
		ClassDB::bind_integer_constant(cls, zv_enum_name_of(shapes[i]), shape_names[i], shapes[i]);
	}
	ClassDB::add_signal(cls, MethodInfo("joy_connection_changed", PropertyInfo(Variant::INT, "device"),
										PropertyInfo(Variant::BOOL, "connected")));
}

void Input::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method("vibrate_handheld", &Input::_vibrate_handheld_compat, 500);
}
