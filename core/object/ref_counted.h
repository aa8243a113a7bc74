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

// Ref: the strong handle of a RefCounted object; null or one counted reference.
// Made from a raw pointer it adopts a new object's first count (init_ref); a
// copy takes one more reference and holds nothing when the object is already
// dying. Releasing the last reference deletes the object. A handle itself is not
// thread-safe; the count it changes is.
template <typename T>
class Ref {
	T *reference = nullptr;

	void ref_pointer(T *p_ref) {
		if (p_ref && p_ref->init_ref()) {
			reference = p_ref;
		}
	}
	void ref(const Ref &p_from) {
		if (p_from.reference == reference) {
			return;
		}
		unref();
		if (p_from.reference && p_from.reference->reference()) {
			reference = p_from.reference;
		}
	}

public:
	T *ptr() const { return reference; }
	T *operator->() const { return reference; }
	T &operator*() const { return *reference; }
	bool is_valid() const { return reference != nullptr; }
	bool is_null() const { return reference == nullptr; }
	bool operator==(const Ref &p_other) const { return reference == p_other.reference; }
	bool operator==(const T *p_ptr) const { return reference == p_ptr; }

	// Drops the reference; deletes the object when it was the last one.
	void unref() {
		if (reference && reference->unreference()) {
			memdelete(reference);
		}
		reference = nullptr;
	}
	// Holds a new default-constructed object of T.
	void instantiate() {
		unref();
		ref_pointer(memnew(T));
	}

	Ref &operator=(const Ref &p_from) {
		ref(p_from);
		return *this;
	}
	Ref &operator=(Ref &&p_from) {
		if (this != &p_from) {
			unref();
			reference = p_from.reference;
			p_from.reference = nullptr;
		}
		return *this;
	}
	template <typename U>
	Ref &operator=(const Ref<U> &p_from) {
		*this = Ref(p_from);
		return *this;
	}

	Ref() = default;
	Ref(T *p_ptr) { ref_pointer(p_ptr); }
	Ref(const Ref &p_from) { ref(p_from); }
	Ref(Ref &&p_from) : reference(p_from.reference) { p_from.reference = nullptr; }
	// From a handle of a derived class.
	template <typename U>
	Ref(const Ref<U> &p_from) {
		T *ptr = p_from.ptr();
		if (ptr && ptr->reference()) {
			reference = ptr;
		}
	}
	~Ref() { unref(); }
};
