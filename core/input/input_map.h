#pragma once

// InputMap: the engine-wide table of named actions, each with a dead zone and
// the events bound to it in order. It answers whether an event triggers an
// action, whether it presses it and how strongly.
//
// Actions iterate in insertion order. The map takes no lock: Input consults it
// under its own lock; scripts and start-up call it from the main thread.

#include "core/input/input_event.h"
#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/variant/typed_array.h"

class InputMap : public Object {
	ZVCLASS(InputMap, Object);

public:
	struct Action {
		int32_t id = 0;
		float deadzone = 0.0f;
		List<Ref<InputEvent>> inputs;
	};

	// A bound event with this device matches events of every device.
	static constexpr int32_t ANY_DEVICE = -1;

private:
	static InputMap *singleton;
	// Shared by every instance: ids keep growing across reloads.
	static int32_t action_id_counter;

	HashMap<StringName, Action> input_map;
	HashMap<String, List<Ref<InputEvent>>> builtin_action_table;

	List<Ref<InputEvent>>::Element *_find_event(Action &p_action, const Ref<InputEvent> &p_event, bool p_exact_match,
												bool *r_pressed, float *r_strength, float *r_raw_strength,
												int *r_event_index) const;
	TypedArray<InputEvent> _action_get_events(const StringName &p_action);
	TypedArray<StringName> _get_actions();
	void _add_action_compat(const StringName &p_action, float p_deadzone);
	// Releases the action in Input when Input holds it pressed.
	void _release_in_input(const StringName &p_action) const;

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();

public:
	static InputMap *get_singleton() { return singleton; }

	bool has_action(const StringName &p_action) const;
	List<StringName> get_actions() const;
	void add_action(const StringName &p_action, float p_deadzone = 0.2f);
	void erase_action(const StringName &p_action);
	String get_action_description(const StringName &p_action) const;

	void action_set_deadzone(const StringName &p_action, float p_deadzone);
	float action_get_deadzone(const StringName &p_action);
	void action_add_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	bool action_has_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	void action_erase_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	void action_erase_events(const StringName &p_action);

	// The action's events, or null when it does not exist (no error).
	const List<Ref<InputEvent>> *find_action_events(const StringName &p_action) const;
	bool event_is_action(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false) const;
	// Whether the event triggers the action; every out may be null.
	bool event_get_action_status(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false,
								 bool *r_pressed = nullptr, float *r_strength = nullptr,
								 float *r_raw_strength = nullptr, int *r_event_index = nullptr) const;

	const HashMap<StringName, Action> &get_action_table() const { return input_map; }
	// The message for a missing action, naming the closest action when one is close enough.
	String describe_missing_action(const StringName &p_action) const;

	void load_from_project_settings();

	// The built-in interface actions, by name, with their default events.
	const HashMap<String, List<Ref<InputEvent>>> &get_builtin_action_table();

	InputMap();
	~InputMap() override;
};
