#include "core/input/input_event.h"

#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

void InputEventGesture::copy_gesture_base_to(InputEventGesture *r_event, const Transform2D &p_xform,
											 const Vector2 &p_local_ofs) const {
	r_event->set_device(get_device());
	r_event->set_window_id(get_window_id());
	r_event->copy_modifiers_from(this);
	r_event->set_position(p_xform.xform(position + p_local_ofs));
}

void InputEventGesture::_bind_methods() {
	ClassDB::bind_method("set_position", &InputEventGesture::set_position);
	ClassDB::bind_method("get_position", &InputEventGesture::get_position);
	ClassDB::add_property(get_class_static(),
						  PropertyInfo(Variant::VECTOR2, "position", PROPERTY_HINT_NONE, "suffix:px"), "set_position",
						  "get_position");
}

Ref<InputEvent> InputEventMagnifyGesture::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMagnifyGesture> ev;
	ev.instantiate();
	copy_gesture_base_to(ev.ptr(), p_xform, p_local_ofs);
	ev->set_factor(factor);
	ev->merge_metadata_from(this);
	return ev;
}

String InputEventMagnifyGesture::as_text() const {
	return vformat(translate_runtime("Magnify Gesture at (%s) with factor %s", ""), get_position(),
				   String::num(factor));
}

String InputEventMagnifyGesture::to_string() {
	return vformat("InputEventMagnifyGesture: factor=%.2f, position=(%s)", factor, get_position());
}

void InputEventMagnifyGesture::_bind_methods() {
	ClassDB::bind_method("set_factor", &InputEventMagnifyGesture::set_factor);
	ClassDB::bind_method("get_factor", &InputEventMagnifyGesture::get_factor);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::FLOAT, "factor"), "set_factor", "get_factor");
}

Ref<InputEvent> InputEventPanGesture::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventPanGesture> ev;
	ev.instantiate();
	copy_gesture_base_to(ev.ptr(), p_xform, p_local_ofs);
	ev->set_delta(delta);
	ev->merge_metadata_from(this);
	return ev;
}

String InputEventPanGesture::as_text() const {
	return vformat(translate_runtime("Pan Gesture at (%s) with delta (%s)", ""), get_position(), delta);
}

String InputEventPanGesture::to_string() {
	return vformat("InputEventPanGesture: delta=(%s), position=(%s)", delta, get_position());
}

void InputEventPanGesture::_bind_methods() {
	ClassDB::bind_method("set_delta", &InputEventPanGesture::set_delta);
	ClassDB::bind_method("get_delta", &InputEventPanGesture::get_delta);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::VECTOR2, "delta"), "set_delta", "get_delta");
}
