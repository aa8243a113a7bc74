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

// A strong reference to a RefCounted object; copies share it, and dropping the
// last one deletes the object. A dying object refuses the reference: the Ref
// stays null.
template <typename T>
class Ref {
	T *reference = nullptr;

	void _take(T *p_object, bool p_first) {
		if (p_object && (p_first ? p_object->init_ref() : p_object->reference())) {
			reference = p_object;
		}
	}
	void _release() {
		if (reference && reference->unreference()) {
			memdelete(reference);
		}
		reference = nullptr;
	}

public:
	T *ptr() const { return reference; }
	T *operator->() const { return reference; }
	T &operator*() const { return *reference; }
	bool is_valid() const { return reference != nullptr; }
	bool is_null() const { return reference == nullptr; }

	Ref() = default;
	// Adopts a new object or adds a reference to a held one.
	explicit Ref(T *p_object) { _take(p_object, true); }
	Ref(const Ref &p_other) { _take(p_other.reference, false); }
	Ref &operator=(const Ref &p_other) {
		if (reference != p_other.reference) {
			// Taken before the old one goes: p_other may live inside it.
			Ref taken(p_other);
			_release();
			reference = taken.reference;
			taken.reference = nullptr;
		}
		return *this;
	}
	~Ref() { _release(); }
};
