#include "core/input/input_event.h"

#include "core/input/input_map.h"
#include "core/object/method_bind_templates.h"

void InputEvent::set_device(int32_t p_device) {
	device = p_device;
	emit_changed();
}

bool InputEvent::is_action(const StringName &p_action, bool p_exact_match) const {
	return InputMap::get_singleton()->event_is_action(Ref<InputEvent>(const_cast<InputEvent *>(this)), p_action,
													  p_exact_match);
}

bool InputEvent::is_action_pressed(const StringName &p_action, bool p_allow_echo, bool p_exact_match) const {
	bool pressed_state = false;
	const bool valid = InputMap::get_singleton()->event_get_action_status(
			Ref<InputEvent>(const_cast<InputEvent *>(this)), p_action, p_exact_match, &pressed_state);
	return valid && pressed_state && (p_allow_echo || !is_echo());
}

bool InputEvent::is_action_released(const StringName &p_action, bool p_exact_match) const {
	bool pressed_state = false;
	const bool valid = InputMap::get_singleton()->event_get_action_status(
			Ref<InputEvent>(const_cast<InputEvent *>(this)), p_action, p_exact_match, &pressed_state);
	return valid && !pressed_state;
}

float InputEvent::get_action_strength(const StringName &p_action, bool p_exact_match) const {
	float strength = 0.0f;
	const bool valid = InputMap::get_singleton()->event_get_action_status(
			Ref<InputEvent>(const_cast<InputEvent *>(this)), p_action, p_exact_match, nullptr, &strength);
	return valid ? strength : 0.0f;
}

Ref<InputEvent> InputEvent::xformed_by(const Transform2D &, const Vector2 &) const {
	return Ref<InputEvent>(const_cast<InputEvent *>(this));
}

bool InputEvent::match_for_action(const Ref<InputEvent> &, bool, float, bool *, float *, float *) const {
	return false;
}

bool InputEvent::is_match(const Ref<InputEvent> &, bool) const {
	return false;
}

void InputEvent::_bind_methods() {
	ClassDB::bind_method("set_device", &InputEvent::set_device);
	ClassDB::bind_method("get_device", &InputEvent::get_device);
	ClassDB::bind_method("is_action", &InputEvent::is_action, false);
	ClassDB::bind_method("is_action_pressed", &InputEvent::is_action_pressed, false, false);
	ClassDB::bind_method("is_action_released", &InputEvent::is_action_released, false);
	ClassDB::bind_method("get_action_strength", &InputEvent::get_action_strength, false);
	ClassDB::bind_method("is_canceled", &InputEvent::is_canceled);
	ClassDB::bind_method("is_pressed", &InputEvent::is_pressed);
	ClassDB::bind_method("is_released", &InputEvent::is_released);
	ClassDB::bind_method("is_echo", &InputEvent::is_echo);
	ClassDB::bind_method("as_text", &InputEvent::as_text);
	ClassDB::bind_method("is_match", &InputEvent::is_match, true);
	ClassDB::bind_method("is_action_type", &InputEvent::is_action_type);
	ClassDB::bind_method("accumulate", &InputEvent::accumulate);
	ClassDB::bind_method("xformed_by", &InputEvent::xformed_by, Vector2());
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "device"), "set_device", "get_device");
	ClassDB::bind_integer_constant(get_class_static(), StringName(), "DEVICE_ID_EMULATION", DEVICE_ID_EMULATION);
	ClassDB::bind_integer_constant(get_class_static(), StringName(), "DEVICE_ID_KEYBOARD", DEVICE_ID_KEYBOARD);
	ClassDB::bind_integer_constant(get_class_static(), StringName(), "DEVICE_ID_MOUSE", DEVICE_ID_MOUSE);
}

void InputEventFromWindow::set_window_id(int64_t p_id) {
	window_id = p_id;
	emit_changed();
}

void InputEventFromWindow::_bind_methods() {
	ClassDB::bind_method("set_window_id", &InputEventFromWindow::set_window_id);
	ClassDB::bind_method("get_window_id", &InputEventFromWindow::get_window_id);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "window_id"), "set_window_id",
						  "get_window_id");
}
