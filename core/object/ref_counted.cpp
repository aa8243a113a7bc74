#include "core/object/ref_counted.h"

RefCounted::RefCounted() : Object(RefCountedTag()) {
	refcount.set(1);
	refcount_init.set(1);
}

bool RefCounted::init_ref() {
	if (!reference()) {
		return false;
	}
	// The first holder adopts the count the object was born with.
	if (refcount_init.get() == 1 && refcount_init.decrement() == 0) {
		unreference();
	}
	return true;
}

bool RefCounted::reference() {
	return refcount.conditional_increment() != 0;
}

bool RefCounted::unreference() {
	return refcount.decrement() == 0;
}
