#include "core/object/ref_counted.h"

#include "core/object/method_bind_templates.h"

RefCounted::RefCounted() : Object(RefCountedTag()) {
	refcount.set(1);
	refcount_init.set(1);
}

void RefCounted::_bind_methods() {
	ClassDB::bind_method("init_ref", &RefCounted::init_ref);
	ClassDB::bind_method("reference", &RefCounted::reference);
	ClassDB::bind_method("unreference", &RefCounted::unreference);
	ClassDB::bind_method("get_reference_count", &RefCounted::get_reference_count);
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
	unrefs_in_progress.increment();
	const bool die = refcount.decrement() == 0;
	unrefs_in_progress.decrement();
	if (!die) {
		return false;
	}
	// Another thread may still be inside unreference (finishing its own
	// notifications); the object is deleted only once all have left.
	while (unrefs_in_progress.get() != 0) {
	}
	return true;
}

void RefCounted::restore_initial_reference() {
	if (refcount_init.get() == 0) {
		refcount_init.set(1);
	} else {
		refcount_init.conditional_increment();
	}
}

void WeakRef::_bind_methods() {
	ClassDB::bind_method("get_ref", &WeakRef::get_ref);
}

Variant WeakRef::get_ref() const {
	if (target_id.is_null()) {
		return Variant();
	}
	// The reference is taken under the registry's lock, so the object cannot be
	// freed between the look-up and the reference.
	bool refused = false;
	Object *object = ObjectDB::get_instance_referenced(target_id, &refused);
	if (object == nullptr) {
		return refused ? Variant(static_cast<const Object *>(nullptr)) : Variant();
	}
	if (!object->is_ref_counted()) {
		return Variant(object);
	}
	Variant result(object);
	ref_counted_release(static_cast<RefCounted *>(object));
	return result;
}

void WeakRef::set_obj(Object *p_object) {
	target_id = p_object ? p_object->get_instance_id() : ObjectID();
}

void WeakRef::set_ref(const Ref<RefCounted> &p_ref) {
	target_id = p_ref.is_valid() ? p_ref->get_instance_id() : ObjectID();
}
