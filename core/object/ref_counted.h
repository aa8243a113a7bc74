#pragma once

// RefCounted: an object that lives as long as strong references to it exist.
//
// A new object starts with a count of 1 that no holder owns yet; the first
// init_ref adopts it. Once the count has reached 0 the object is being
// destroyed and refuses every new reference. All operations are lock-free and
// may run on any thread.

#include "core/object/object.h"

class RefCounted : public Object {
	ZVCLASS(RefCounted, Object);

	AtomicRefCount refcount;
	AtomicRefCount refcount_init;

public:
	// Takes the first strong reference to a newly made object; false when it is dying.
	bool init_ref();
	// Adds a strong reference; false, with nothing changed, when the count is already 0.
	bool reference();
	// Drops a strong reference; true means the caller must now delete the object.
	bool unreference();
	int get_reference_count() const { return int(refcount.get()); }

	RefCounted();
};
