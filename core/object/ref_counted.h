#pragma once

// RefCounted: an object that lives as long as strong references to it exist;
// Ref: the strong handle; WeakRef: a script-facing reference by identifier.
//
// A new object starts with a count of 1 that no holder owns yet; the first
// init_ref adopts it. Once the count has reached 0 the object is being
// destroyed and refuses every new reference. Counting is lock-free and may
// run on any thread.

#include "core/object/object.h"
#include "core/os/memory.h"

class RefCounted : public Object {
	ZVCLASS(RefCounted, Object);

	AtomicRefCount refcount;
	AtomicRefCount refcount_init;
	// unreference calls now running on this object; the deleting one waits for the others.
	AtomicCounter<uint32_t> unrefs_in_progress;

	friend class ObjectDB;

protected:
	static void _bind_methods();

public:
	// Takes the first strong reference to a newly made object; false when it is dying.
	bool init_ref();
	// Adds a strong reference; false, with nothing changed, when the count is already 0.
	bool reference();
	// Drops a strong reference; true means the caller must now delete the object.
	bool unreference();
	int get_reference_count() const { return int(refcount.get()); }
	// Makes an object whose first reference was taken look fresh again.
	void restore_initial_reference();

	RefCounted();
};

// Drops one reference and deletes the object when it was the last.
inline void ref_counted_release(RefCounted *p_object) {
	if (p_object && p_object->unreference()) {
		memdelete(p_object);
	}
}

// A strong reference to a T, or null.
template <typename T>
class Ref {
	T *reference = nullptr;

	void ref(const Ref &p_from) {
		if (p_from.reference == reference) {
			return;
		}
		unref();
		if (p_from.reference && p_from.reference->reference()) {
			reference = p_from.reference;
		}
	}
	void ref_pointer(T *p_object) {
		if (p_object && p_object->init_ref()) {
			reference = p_object;
		}
	}

public:
	T *ptr() const { return reference; }
	T *operator->() const { return reference; }
	T &operator*() const { return *reference; }
	bool is_valid() const { return reference != nullptr; }
	bool is_null() const { return reference == nullptr; }
	bool operator==(const Ref &p_other) const { return reference == p_other.reference; }
	bool operator!=(const Ref &p_other) const { return reference != p_other.reference; }

	void unref() {
		RefCounted *held = reference;
		reference = nullptr;
		ref_counted_release(held);
	}

	Ref &operator=(const Ref &p_from) {
		ref(p_from);
		return *this;
	}
	template <typename U>
	Ref &operator=(const Ref<U> &p_from) {
		*this = Ref(Object::cast_to<T>(p_from.ptr()));
		return *this;
	}

	// Adopts the object's first reference, or adds one.
	Ref(T *p_object) { ref_pointer(p_object); }
	Ref(const Ref &p_from) { ref(p_from); }
	template <typename U>
	Ref(const Ref<U> &p_from) {
		T *object = Object::cast_to<T>(p_from.ptr());
		if (object && object->reference()) {
			reference = object;
		}
	}
	Ref() {}
	~Ref() { unref(); }

	// A new object of T, held.
	void instantiate() { *this = Ref(memnew(T)); }
};

// Holds an object by identifier: it neither keeps the object alive nor dangles.
class WeakRef : public RefCounted {
	ZVCLASS(WeakRef, RefCounted);

	ObjectID target_id;

protected:
	static void _bind_methods();

public:
	// The object when it still lives (a counted one referenced for the result), else nil.
	Variant get_ref() const;
	void set_obj(Object *p_object);
	void set_ref(const Ref<RefCounted> &p_ref);
};
