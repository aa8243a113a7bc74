#include "core/object/ref_counted.h"

#include "core/extension/object_zvextension.h"
#include "core/object/method_bind_templates.h"
#include "core/object/script_instance.h"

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

// The script and extension layers and the instance bindings hear of a count going from 1 to 2 and of
// one falling to 1 or 0: the transitions at which they may hold or drop a
// reference of their own; the script instance may keep a dying object alive.
bool RefCounted::reference() {
	const uint32_t count = refcount.conditional_increment();
	if (count == 0) {
		return false;
	}
	if (count == 2) {
		if (ScriptInstance *instance = get_script_instance()) {
			instance->refcount_incremented();
		}
		const ObjectZVExtension *extension = _get_extension();
		if (extension && extension->reference) {
			extension->reference(_get_extension_instance());
		}
		_instance_binding_reference(true);
	}
	return true;
}

bool RefCounted::unreference() {
	unrefs_in_progress.increment();
	const uint32_t count = refcount.decrement();
	if (count > 1) {
		unrefs_in_progress.decrement();
		return false;
	}
	bool die = count == 0;
	if (ScriptInstance *instance = get_script_instance()) {
		die = instance->refcount_decremented() && die;
	}
	const ObjectZVExtension *extension = _get_extension();
	if (extension && extension->unreference) {
		extension->unreference(_get_extension_instance());
	}
	die = _instance_binding_reference(false) && die;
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
