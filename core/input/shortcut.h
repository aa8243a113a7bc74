#pragma once

// Shortcut: the input events that trigger one command of a GUI control. The
// events array is shared with whoever set or got it; elements that are not
// live InputEvents are kept but ignored. Use a shortcut from one thread.

#include "core/io/resource.h"
#include "core/variant/array.h"

class InputEvent;

class Shortcut : public Resource {
	ZVCLASS(Shortcut, Resource);

	Array events;

protected:
	static void _bind_methods();

public:
	// Refuses an array holding an InputEventShortcut; keeps the array itself.
	void set_events(const Array &p_events);
	Array get_events() const { return events; }

	bool has_valid_event() const;
	// True for a shortcut event carrying this very shortcut, or when a held
	// event is the same input under exact matching.
	bool matches_event(const Ref<InputEvent> &p_event) const;
	// The display text of the first held event, or "None".
	String get_as_text() const;

	static Ref<Shortcut> create_for_action(const StringName &p_action);
};
