#include "core/input/shortcut.h"

#include "core/input/input_event.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/variant.h"

namespace shortcut_local {

InputEvent *event_of(const Variant &p_value) {
	return Object::cast_to<InputEvent>(p_value.get_validated_object());
}

} // namespace shortcut_local

void Shortcut::set_events(const Array &p_events) {
	for (int i = 0; i < p_events.size(); i++) {
		const Ref<InputEventShortcut> ies(Object::cast_to<InputEventShortcut>(p_events[i].get_validated_object()));
		ERR_FAIL_COND_MSG(ies.is_valid(), "Cannot set a shortcut event to an instance of InputEventShortcut.");
	}
	events = p_events;
	emit_changed();
}

bool Shortcut::has_valid_event() const {
	for (int i = 0; i < events.size(); i++) {
		if (shortcut_local::event_of(events[i])) {
			return true;
		}
	}
	return false;
}

bool Shortcut::matches_event(const Ref<InputEvent> &p_event) const {
	const InputEventShortcut *ies = Object::cast_to<InputEventShortcut>(p_event.ptr());
	if (ies && const_cast<InputEventShortcut *>(ies)->get_shortcut().ptr() == this) {
		return true;
	}
	for (int i = 0; i < events.size(); i++) {
		const InputEvent *event = shortcut_local::event_of(events[i]);
		if (event && event->is_match(p_event, true)) {
			return true;
		}
	}
	return false;
}

String Shortcut::get_as_text() const {
	for (int i = 0; i < events.size(); i++) {
		const InputEvent *event = shortcut_local::event_of(events[i]);
		if (event) {
			return event->as_text();
		}
	}
	return "None";
}

Ref<Shortcut> Shortcut::create_for_action(const StringName &p_action) {
	Ref<InputEventAction> event;
	event.instantiate();
	event->set_action(p_action);
	Array list;
	list.push_back(Variant(static_cast<const Object *>(event.ptr())));
	Ref<Shortcut> shortcut;
	shortcut.instantiate();
	shortcut->set_events(list);
	return shortcut;
}

void Shortcut::_bind_methods() {
	ClassDB::bind_method("set_events", &Shortcut::set_events);
	ClassDB::bind_method("get_events", &Shortcut::get_events);
	ClassDB::bind_method("has_valid_event", &Shortcut::has_valid_event);
	ClassDB::bind_method("matches_event", &Shortcut::matches_event);
	ClassDB::bind_method("get_as_text", &Shortcut::get_as_text);
	ClassDB::add_property(get_class_static(),
						  PropertyInfo(Variant::ARRAY, "events", PROPERTY_HINT_ARRAY_TYPE,
									   vformat("%s/%s:%s", Variant::OBJECT, PROPERTY_HINT_RESOURCE_TYPE, "InputEvent")),
						  "set_events", "get_events");
}
