#include "core/variant/callable.h"

#include "core/object/object.h"

Signal::Signal(const Object *p_object, const StringName &p_name) {
	ERR_FAIL_NULL_MSG(p_object, "Object argument to Signal constructor must be non-null.");
	object = p_object->get_instance_id();
	name = p_name;
}

Object *Signal::get_object() const {
	if (object.is_null()) {
		return nullptr;
	}
	return ObjectDB::get_instance(object);
}

Signal::operator String() const {
	Object *base = get_object();
	if (base == nullptr) {
		return "null::[signal]" + String(name);
	}
	return base->get_class() + "::[signal]" + String(name);
}
