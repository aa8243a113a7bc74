#include "core/input/input_map.h"

#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

InputMap *InputMap::singleton = nullptr;
int32_t InputMap::action_id_counter = 1;

namespace input_map_local {

// The null-event report of the operations that take a required event.
void report_null_event(const char *p_function, int p_line, const char *p_message) {
	if (p_message) {
		err_print_error_with_message(p_function, __FILE__, p_line, "Required object \"rp_event\" is null.", p_message);
	} else {
		err_print_error(p_function, __FILE__, p_line, "Required object \"rp_event\" is null.");
	}
}

} // namespace input_map_local

InputMap::InputMap() {
	ERR_FAIL_COND_MSG(singleton, "Singleton in InputMap already exists.");
	singleton = this;
}

InputMap::~InputMap() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

String InputMap::describe_missing_action(const StringName &p_action) const {
	const String requested = p_action;
	float best_similarity = 0.0f;
	StringName best;
	for (const KeyValue<StringName, Action> &entry : input_map) {
		const float similarity = String(entry.key).similarity(requested);
		if (similarity > best_similarity) {
			best_similarity = similarity;
			best = entry.key;
		}
	}
	String message = vformat("The InputMap action \"%s\" doesn't exist.", p_action);
	if (best_similarity >= 0.4f) {
		message += vformat(" Did you mean \"%s\"?", best);
	}
	return message;
}

bool InputMap::has_action(const StringName &p_action) const {
	return input_map.has(p_action);
}

List<StringName> InputMap::get_actions() const {
	List<StringName> actions;
	for (const KeyValue<StringName, Action> &entry : input_map) {
		actions.push_back(entry.key);
	}
	return actions;
}

TypedArray<StringName> InputMap::_get_actions() {
	TypedArray<StringName> actions;
	for (const KeyValue<StringName, Action> &entry : input_map) {
		actions.push_back(entry.key);
	}
	return actions;
}

void InputMap::add_action(const StringName &p_action, float p_deadzone) {
	ERR_FAIL_COND_MSG(input_map.has(p_action), vformat("InputMap already has action \"%s\".", p_action));
	Action action;
	action.id = action_id_counter++;
	action.deadzone = p_deadzone;
	input_map.insert(p_action, action);
}

void InputMap::_add_action_compat(const StringName &p_action, float p_deadzone) {
	add_action(p_action, p_deadzone);
}

void InputMap::erase_action(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), describe_missing_action(p_action));
	input_map.erase(p_action);
}

String InputMap::get_action_description(const StringName &p_action) const {
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), String(), describe_missing_action(p_action));
	String description;
	bool first = true;
	for (const Ref<InputEvent> &event : input_map.get(p_action).inputs) {
		const InputEventKey *key = Object::cast_to<InputEventKey>(event.ptr());
		if (!key) {
			continue;
		}
		if (!first) {
			description += translate_runtime(" or ", "");
		}
		description += key->as_text();
		first = false;
	}
	return first ? translate_runtime("Action has no bound inputs", "") : description;
}

void InputMap::action_set_deadzone(const StringName &p_action, float p_deadzone) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), describe_missing_action(p_action));
	input_map[p_action].deadzone = p_deadzone;
}

float InputMap::action_get_deadzone(const StringName &p_action) {
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), 0.0f, describe_missing_action(p_action));
	return input_map[p_action].deadzone;
}

List<Ref<InputEvent>>::Element *InputMap::_find_event(Action &p_action, const Ref<InputEvent> &p_event,
													  bool p_exact_match, bool *r_pressed, float *r_strength,
													  float *r_raw_strength, int *r_event_index) const {
	ERR_FAIL_COND_V(p_event.is_null(), nullptr);
	int index = 0;
	for (List<Ref<InputEvent>>::Element *E = p_action.inputs.front(); E; E = E->next(), index++) {
		const Ref<InputEvent> &bound = E->get();
		const int32_t device = bound->get_device();
		if (device != ANY_DEVICE && device != p_event->get_device()) {
			continue;
		}
		if (bound->match_for_action(p_event, p_exact_match, p_action.deadzone, r_pressed, r_strength, r_raw_strength)) {
			if (r_event_index) {
				*r_event_index = index;
			}
			return E;
		}
	}
	return nullptr;
}

void InputMap::action_add_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	if (p_event.is_null()) {
		input_map_local::report_null_event(FUNCTION_STR, __LINE__,
										   "It's not a reference to a valid InputEvent object.");
		return;
	}
	ERR_FAIL_COND_MSG(!input_map.has(p_action), describe_missing_action(p_action));
	Action &action = input_map[p_action];
	if (_find_event(action, p_event, true, nullptr, nullptr, nullptr, nullptr)) {
		return;
	}
	if (p_event->get_device() == 0) {
		switch (p_event->get_event_kind()) {
			case InputEventKind::KEY:
				p_event->set_device(InputEvent::DEVICE_ID_KEYBOARD);
				break;
			case InputEventKind::MOUSE_BUTTON:
			case InputEventKind::MOUSE_MOTION:
				p_event->set_device(InputEvent::DEVICE_ID_MOUSE);
				break;
			default:
				break;
		}
	}
	action.inputs.push_back(p_event);
}

bool InputMap::action_has_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	if (p_event.is_null()) {
		input_map_local::report_null_event(FUNCTION_STR, __LINE__, nullptr);
		return false;
	}
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), false, describe_missing_action(p_action));
	return _find_event(input_map[p_action], p_event, true, nullptr, nullptr, nullptr, nullptr) != nullptr;
}

void InputMap::_release_in_input(const StringName &p_action) const {
	Input *input = Input::get_singleton();
	if (input && input->is_action_pressed(p_action)) {
		input->action_release(p_action);
	}
}

void InputMap::action_erase_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	if (p_event.is_null()) {
		input_map_local::report_null_event(FUNCTION_STR, __LINE__, nullptr);
		return;
	}
	ERR_FAIL_COND_MSG(!input_map.has(p_action), describe_missing_action(p_action));
	Action &action = input_map[p_action];
	List<Ref<InputEvent>>::Element *E = _find_event(action, p_event, true, nullptr, nullptr, nullptr, nullptr);
	if (E) {
		action.inputs.erase(E);
		_release_in_input(p_action);
	}
}

void InputMap::action_erase_events(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), describe_missing_action(p_action));
	_release_in_input(p_action);
	input_map[p_action].inputs.clear();
}

TypedArray<InputEvent> InputMap::_action_get_events(const StringName &p_action) {
	TypedArray<InputEvent> events;
	const List<Ref<InputEvent>> *list = find_action_events(p_action);
	if (list) {
		for (const Ref<InputEvent> &event : *list) {
			events.push_back(Variant(static_cast<const Object *>(event.ptr())));
		}
	}
	return events;
}

const List<Ref<InputEvent>> *InputMap::find_action_events(const StringName &p_action) const {
	const Action *action = input_map.getptr(p_action);
	return action ? &action->inputs : nullptr;
}

bool InputMap::event_is_action(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match) const {
	if (p_event.is_null()) {
		input_map_local::report_null_event(FUNCTION_STR, __LINE__, nullptr);
		return false;
	}
	return event_get_action_status(p_event, p_action, p_exact_match);
}

bool InputMap::event_get_action_status(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match,
									   bool *r_pressed, float *r_strength, float *r_raw_strength,
									   int *r_event_index) const {
	Action *E = const_cast<Action *>(input_map.getptr(p_action));
	ERR_FAIL_COND_V_MSG(!E, false, describe_missing_action(p_action));

	const InputEventAction *action_event = Object::cast_to<InputEventAction>(p_event.ptr());
	if (action_event) {
		const bool is_pressed = action_event->is_pressed();
		const float strength = is_pressed ? action_event->get_strength() : 0.0f;
		if (r_pressed) {
			*r_pressed = is_pressed;
		}
		if (r_strength) {
			*r_strength = strength;
		}
		if (r_raw_strength) {
			*r_raw_strength = strength;
		}
		if (r_event_index) {
			const int32_t index = action_event->get_event_index();
			*r_event_index = index >= 0 ? index : E->inputs.size();
		}
		return action_event->is_action(p_action);
	}
	return _find_event(*E, p_event, p_exact_match, r_pressed, r_strength, r_raw_strength, r_event_index) != nullptr;
}

void InputMap::load_from_project_settings() {
	input_map.clear();
	ProjectSettings *settings = ProjectSettings::get_singleton();
	List<PropertyInfo> properties;
	if (settings) {
		settings->get_property_list(&properties);
	}
	for (const PropertyInfo &property : properties) {
		const String name = property.name;
		if (!name.begins_with("input/")) {
			continue;
		}
		const String action = name.substr(name.find("/") + 1);
		const Variant value = settings->get_setting_with_override(StringName(name));
		const Dictionary dict = value.get_type() == Variant::DICTIONARY ? Dictionary(value) : Dictionary();
		if (!dict.has("events")) {
			continue;
		}
		const float deadzone = dict.has("deadzone") ? float(dict["deadzone"]) : 0.2f;
		const Array events = dict["events"];
		add_action(action, deadzone);
		for (int i = 0; i < events.size(); i++) {
			const Ref<InputEvent> event(Object::cast_to<InputEvent>(events[i].get_validated_object()));
			if (event.is_valid()) {
				action_add_event(action, event);
			}
		}
	}
	emit_signal(StringName("project_settings_loaded"));
}

void InputMap::_bind_methods() {
	ClassDB::bind_method("has_action", &InputMap::has_action);
	ClassDB::bind_method("get_actions", &InputMap::_get_actions);
	ClassDB::bind_method("add_action", &InputMap::add_action, 0.2f);
	ClassDB::bind_method("erase_action", &InputMap::erase_action);
	ClassDB::bind_method("get_action_description", &InputMap::get_action_description);
	ClassDB::bind_method("action_set_deadzone", &InputMap::action_set_deadzone);
	ClassDB::bind_method("action_get_deadzone", &InputMap::action_get_deadzone);
	ClassDB::bind_method("action_add_event", &InputMap::action_add_event);
	ClassDB::bind_method("action_has_event", &InputMap::action_has_event);
	ClassDB::bind_method("action_erase_event", &InputMap::action_erase_event);
	ClassDB::bind_method("action_erase_events", &InputMap::action_erase_events);
	ClassDB::bind_method("action_get_events", &InputMap::_action_get_events);
	ClassDB::bind_method("event_is_action", &InputMap::event_is_action, false);
	ClassDB::bind_method("load_from_project_settings", &InputMap::load_from_project_settings);
	ClassDB::add_signal(get_class_static(), MethodInfo("project_settings_loaded"));
}

void InputMap::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method("add_action", &InputMap::_add_action_compat, 0.5f);
}
