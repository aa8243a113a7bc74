#pragma once

// Shared helpers of the input tests: an input map singleton for a test's
// lifetime, and a counter of a resource's "changed" emissions.

#include "core/input/input_map.h"
#include "core/object/callable_mp.h"

// Makes the InputMap singleton for a scope; the map starts without actions.
class InputTestMapScope {
	InputMap *map = nullptr;

public:
	InputMap *get() const { return map; }
	InputMap *operator->() const { return map; }

	InputTestMapScope() : map(memnew(InputMap)) {}
	~InputTestMapScope() { memdelete(map); }
	InputTestMapScope(const InputTestMapScope &) = delete;
	InputTestMapScope &operator=(const InputTestMapScope &) = delete;
};

// Counts the "changed" emissions of one resource.
class InputTestChangeCounter : public Object {
public:
	int count = 0;
	void on_changed() { count++; }

	void watch(Object *p_resource) {
		p_resource->connect("changed", callable_mp(this, &InputTestChangeCounter::on_changed));
	}
};
