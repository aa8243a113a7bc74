#include "core/input/input_event.h"

#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

namespace input_event_mouse_local {

// Descriptions of buttons 1 to 9.
constexpr const char *BUTTON_NAMES[] = {
		"Left Mouse Button", "Right Mouse Button", "Middle Mouse Button",  "Mouse Wheel Up",	   "Mouse Wheel Down",
		"Mouse Wheel Left",	 "Mouse Wheel Right",  "Mouse Thumb Button 1", "Mouse Thumb Button 2",
};

bool has_button_name(int32_t p_index) {
	return p_index >= 1 && p_index <= 9;
}

void write_match(bool p_pressed, bool *r_pressed, float *r_strength, float *r_raw_strength) {
	const float strength = p_pressed ? 1.0f : 0.0f;
	if (r_pressed) {
		*r_pressed = p_pressed;
	}
	if (r_strength) {
		*r_strength = strength;
	}
	if (r_raw_strength) {
		*r_raw_strength = strength;
	}
}

} // namespace input_event_mouse_local

InputEventMouse::InputEventMouse() {
	set_device(DEVICE_ID_MOUSE);
}

void InputEventMouse::set_button_mask(int64_t p_mask) {
	button_mask = p_mask;
	emit_changed();
}

void InputEventMouse::copy_mouse_base_to(InputEventMouse *r_event, const Transform2D &p_xform,
										 const Vector2 &p_local_ofs) const {
	r_event->set_device(get_device());
	r_event->set_window_id(get_window_id());
	r_event->copy_modifiers_from(this);
	r_event->set_position(p_xform.xform(position + p_local_ofs));
	r_event->set_global_position(global_position);
	r_event->set_button_mask(button_mask);
}

void InputEventMouse::_bind_methods() {
	ClassDB::bind_method("set_button_mask", &InputEventMouse::set_button_mask);
	ClassDB::bind_method("get_button_mask", &InputEventMouse::get_button_mask);
	ClassDB::bind_method("set_position", &InputEventMouse::set_position);
	ClassDB::bind_method("get_position", &InputEventMouse::get_position);
	ClassDB::bind_method("set_global_position", &InputEventMouse::set_global_position);
	ClassDB::bind_method("get_global_position", &InputEventMouse::get_global_position);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "button_mask"), "set_button_mask", "get_button_mask");
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"),
						  "set_position", "get_position");
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "global_position", PROPERTY_HINT_NONE, "suffix:px"),
						  "set_global_position", "get_global_position");
}

void InputEventMouseButton::set_button_index(MouseButton p_index) {
	button_index = p_index;
	emit_changed();
}

Ref<InputEvent> InputEventMouseButton::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	copy_mouse_base_to(mb.ptr(), p_xform, p_local_ofs);
	mb->set_pressed(pressed);
	mb->set_canceled(canceled);
	mb->set_double_click(double_click);
	mb->set_factor(factor);
	mb->set_button_index(button_index);
	mb->merge_metadata_from(this);
	return mb;
}

bool InputEventMouseButton::match_for_action(const Ref<InputEvent> &p_event, bool p_exact_match, float, bool *r_pressed,
											 float *r_strength, float *r_raw_strength) const {
	const InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(p_event.ptr());
	if (!mb) {
		return false;
	}
	bool match = button_index == mb->button_index;
	const int32_t pattern_mask = get_modifiers_mask();
	const int32_t event_mask = mb->get_modifiers_mask();
	if (mb->is_pressed()) {
		match &= (pattern_mask & event_mask) == pattern_mask;
	}
	if (p_exact_match) {
		match &= pattern_mask == event_mask;
	}
	if (match) {
		input_event_mouse_local::write_match(mb->is_pressed(), r_pressed, r_strength, r_raw_strength);
	}
	return match;
}

bool InputEventMouseButton::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(p_event.ptr());
	if (!mb || mb->button_index != button_index) {
		return false;
	}
	return !p_exact_match || get_modifiers_mask() == mb->get_modifiers_mask();
}

String InputEventMouseButton::as_text() const {
	const String mods = InputEventWithModifiers::as_text();
	String text = mods.is_empty() ? String() : mods + "+";
	if (input_event_mouse_local::has_button_name(button_index)) {
		text += translate_runtime(input_event_mouse_local::BUTTON_NAMES[button_index - 1], "");
	} else {
		text += translate_runtime("Button", "") + " #" + itos(button_index);
	}
	if (double_click) {
		text += " (" + translate_runtime("Double Click", "") + ")";
	}
	return text;
}

String InputEventMouseButton::to_string() {
	String button = itos(button_index);
	if (input_event_mouse_local::has_button_name(button_index)) {
		button += vformat(" (%s)", input_event_mouse_local::BUTTON_NAMES[button_index - 1]);
	}
	const String mods = InputEventWithModifiers::as_text();
	const String head = vformat("button_index=%s, mods=%s", button, mods.is_empty() ? String("none") : mods);
	return vformat("InputEventMouseButton: %s, pressed=%s, canceled=%s, position=(%s), button_mask=%d, "
				   "double_click=%s",
				   head, is_pressed(), canceled, get_position(), get_button_mask(), double_click);
}

void InputEventMouseButton::_bind_methods() {
	ClassDB::bind_method("set_factor", &InputEventMouseButton::set_factor);
	ClassDB::bind_method("get_factor", &InputEventMouseButton::get_factor);
	ClassDB::bind_method("set_button_index", &InputEventMouseButton::set_button_index);
	ClassDB::bind_method("get_button_index", &InputEventMouseButton::get_button_index);
	ClassDB::bind_method("set_pressed", &InputEventMouseButton::set_pressed);
	ClassDB::bind_method("set_canceled", &InputEventMouseButton::set_canceled);
	ClassDB::bind_method("set_double_click", &InputEventMouseButton::set_double_click);
	ClassDB::bind_method("is_double_click", &InputEventMouseButton::is_double_click);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "factor"), "set_factor", "get_factor");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "button_index"), "set_button_index", "get_button_index");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "canceled"), "set_canceled", "is_canceled");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "double_click"), "set_double_click", "is_double_click");
}

Ref<InputEvent> InputEventMouseMotion::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMouseMotion> mm;
	mm.instantiate();
	copy_mouse_base_to(mm.ptr(), p_xform, p_local_ofs);
	mm->set_pressure(pressure);
	mm->set_pen_inverted(pen_inverted);
	mm->set_tilt(tilt);
	mm->set_relative(p_xform.basis_xform(relative));
	mm->set_screen_relative(screen_relative);
	mm->set_velocity(p_xform.basis_xform(velocity));
	mm->set_screen_velocity(screen_velocity);
	mm->merge_metadata_from(this);
	return mm;
}

String InputEventMouseMotion::as_text() const {
	return vformat(translate_runtime("Mouse motion at position (%s) with velocity (%s)", ""), get_position(), velocity);
}

String InputEventMouseMotion::to_string() {
	using input_event_mouse_local::BUTTON_NAMES;
	const int64_t mask = get_button_mask();
	String mask_text = itos(mask);
	const MouseButton order[] = {MOUSE_BUTTON_LEFT, MOUSE_BUTTON_MIDDLE, MOUSE_BUTTON_RIGHT, MOUSE_BUTTON_XBUTTON1,
								 MOUSE_BUTTON_XBUTTON2};
	for (MouseButton button : order) {
		if (mask & mouse_button_to_mask(button)) {
			mask_text += vformat(" (%s)", BUTTON_NAMES[button - 1]);
		}
	}
	const String head = vformat("button_mask=%s, position=(%s), relative=(%s)", mask_text, get_position(), relative);
	return vformat("InputEventMouseMotion: %s, velocity=(%s), pressure=%.2f, tilt=(%s), pen_inverted=(%s)", head,
				   velocity, pressure, tilt, pen_inverted);
}

bool InputEventMouseMotion::accumulate(const Ref<InputEvent> &p_event) {
	const InputEventMouseMotion *motion = Object::cast_to<InputEventMouseMotion>(p_event.ptr());
	if (!motion) {
		return false;
	}
	if (get_window_id() != motion->get_window_id() || canceled != motion->is_canceled() ||
		is_pressed() != motion->is_pressed() || get_button_mask() != motion->get_button_mask() ||
		is_shift_pressed() != motion->is_shift_pressed() || is_ctrl_pressed() != motion->is_ctrl_pressed() ||
		is_alt_pressed() != motion->is_alt_pressed() || is_meta_pressed() != motion->is_meta_pressed()) {
		return false;
	}
	set_position(motion->get_position());
	set_global_position(motion->get_global_position());
	velocity = motion->velocity;
	screen_velocity = motion->screen_velocity;
	relative += motion->relative;
	screen_relative += motion->screen_relative;
	return true;
}

void InputEventMouseMotion::_bind_methods() {
	ClassDB::bind_method("set_tilt", &InputEventMouseMotion::set_tilt);
	ClassDB::bind_method("get_tilt", &InputEventMouseMotion::get_tilt);
	ClassDB::bind_method("set_pressure", &InputEventMouseMotion::set_pressure);
	ClassDB::bind_method("get_pressure", &InputEventMouseMotion::get_pressure);
	ClassDB::bind_method("set_pen_inverted", &InputEventMouseMotion::set_pen_inverted);
	ClassDB::bind_method("get_pen_inverted", &InputEventMouseMotion::get_pen_inverted);
	ClassDB::bind_method("set_relative", &InputEventMouseMotion::set_relative);
	ClassDB::bind_method("get_relative", &InputEventMouseMotion::get_relative);
	ClassDB::bind_method("set_screen_relative", &InputEventMouseMotion::set_screen_relative);
	ClassDB::bind_method("get_screen_relative", &InputEventMouseMotion::get_screen_relative);
	ClassDB::bind_method("set_velocity", &InputEventMouseMotion::set_velocity);
	ClassDB::bind_method("get_velocity", &InputEventMouseMotion::get_velocity);
	ClassDB::bind_method("set_screen_velocity", &InputEventMouseMotion::set_screen_velocity);
	ClassDB::bind_method("get_screen_velocity", &InputEventMouseMotion::get_screen_velocity);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "tilt"), "set_tilt", "get_tilt");
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "pressure"), "set_pressure", "get_pressure");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "pen_inverted"), "set_pen_inverted", "get_pen_inverted");
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "relative", PROPERTY_HINT_NONE, "suffix:px"),
						  "set_relative", "get_relative");
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "screen_relative", PROPERTY_HINT_NONE, "suffix:px"),
						  "set_screen_relative", "get_screen_relative");
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "velocity", PROPERTY_HINT_NONE, "suffix:px/s"),
						  "set_velocity", "get_velocity");
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "screen_velocity", PROPERTY_HINT_NONE, "suffix:px/s"),
						  "set_screen_velocity", "get_screen_velocity");
}
