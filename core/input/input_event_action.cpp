#include "core/input/input_event.h"

#include "core/input/input_map.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

void InputEventAction::set_strength(float p_strength) {
	strength = p_strength < 0.0f ? 0.0f : MIN(p_strength, 1.0f);
}

bool InputEventAction::match_for_action(const Ref<InputEvent> &p_event, bool, float, bool *r_pressed, float *r_strength,
										float *r_raw_strength) const {
	const InputEventAction *act = Object::cast_to<InputEventAction>(p_event.ptr());
	if (!act || act->action != action) {
		return false;
	}
	const bool is_pressed_now = act->is_pressed();
	const float value = is_pressed_now ? 1.0f : 0.0f;
	if (r_pressed) {
		*r_pressed = is_pressed_now;
	}
	if (r_strength) {
		*r_strength = value;
	}
	if (r_raw_strength) {
		*r_raw_strength = value;
	}
	return true;
}

bool InputEventAction::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	if (p_event.is_null()) {
		return false;
	}
	return p_event->is_action(action, p_exact_match);
}

String InputEventAction::as_text() const {
	const List<Ref<InputEvent>> *events = InputMap::get_singleton()->find_action_events(action);
	if (!events) {
		return String();
	}
	for (const Ref<InputEvent> &event : *events) {
		if (event.is_valid()) {
			return event->as_text();
		}
	}
	return String();
}

String InputEventAction::to_string() {
	return vformat("InputEventAction: action=\"%s\", pressed=%s", action, is_pressed());
}

void InputEventAction::_bind_methods() {
	ClassDB::bind_method("set_action", &InputEventAction::set_action);
	ClassDB::bind_method("get_action", &InputEventAction::get_action);
	ClassDB::bind_method("set_pressed", &InputEventAction::set_pressed);
	ClassDB::bind_method("set_strength", &InputEventAction::set_strength);
	ClassDB::bind_method("get_strength", &InputEventAction::get_strength);
	ClassDB::bind_method("set_event_index", &InputEventAction::set_event_index);
	ClassDB::bind_method("get_event_index", &InputEventAction::get_event_index);
	const StringName cls = get_class_static();
	ClassDB::add_property(
			cls, PropertyInfo(Variant::STRING_NAME, "action", PROPERTY_HINT_INPUT_NAME, "show_builtin,loose_mode"),
			"set_action", "get_action");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "pressed"), "set_pressed", "is_pressed");
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "strength", PROPERTY_HINT_RANGE, "0,1,0.01"),
						  "set_strength", "get_strength");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "event_index", PROPERTY_HINT_RANGE, "-1,31,1"),
						  "set_event_index", "get_event_index");
}
