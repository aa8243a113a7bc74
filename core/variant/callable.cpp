#include "core/variant/callable.h"

#include "core/object/object.h"
#include "core/templates/hashfuncs.h"

Callable::Callable(const Object *p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string.");
	}
	if (p_object == nullptr) {
		ERR_FAIL_MSG("Object argument to Callable constructor must be non-null.");
	}
	object = uint64_t(p_object->get_instance_id());
	method = p_method;
}

Callable::Callable(ObjectID p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string.");
	}
	object = uint64_t(p_object);
	method = p_method;
}

Callable::Callable(CallableCustom *p_custom) {
	ERR_FAIL_NULL(p_custom);
	if (p_custom->referenced) {
		ERR_FAIL_MSG("Callable custom is already referenced.");
	}
	p_custom->referenced = true;
	custom = p_custom;
}

Callable::Callable(const Callable &p_callable) {
	if (p_callable.is_custom()) {
		// A custom object already being destroyed cannot be shared: the copy is null.
		if (p_callable.custom->ref_count.conditional_increment() != 0) {
			custom = p_callable.custom;
		}
		return;
	}
	method = p_callable.method;
	object = p_callable.object;
}

void Callable::_release_custom() {
	if (custom->ref_count.decrement() == 0) {
		memdelete(custom);
	}
}

Callable &Callable::operator=(const Callable &p_callable) {
	if (is_custom() && p_callable.is_custom() && custom == p_callable.custom) {
		return *this;
	}
	CallableCustom *previous = is_custom() ? custom : nullptr;
	if (p_callable.is_custom()) {
		method = StringName();
		object = 0;
		if (p_callable.custom->ref_count.conditional_increment() != 0) {
			custom = p_callable.custom;
		}
	} else {
		method = p_callable.method;
		object = p_callable.object;
	}
	if (previous && previous->ref_count.decrement() == 0) {
		memdelete(previous);
	}
	return *this;
}

Callable::~Callable() {
	if (is_custom()) {
		_release_custom();
	}
}

Object *Callable::get_object() const {
	const ObjectID id = get_object_id();
	return id.is_null() ? nullptr : ObjectDB::get_instance(id);
}

ObjectID Callable::get_object_id() const {
	return is_custom() ? custom->get_object() : ObjectID(object);
}

StringName Callable::get_method() const {
	return is_custom() ? custom->get_method() : method;
}

CallableCustom *Callable::get_custom() const {
	ERR_FAIL_COND_V_MSG(!is_custom(), nullptr,
						vformat("Can't get custom on non-CallableCustom \"%s\".", String(*this)));
	return custom;
}

uint32_t Callable::hash() const {
	if (is_custom()) {
		return custom->hash();
	}
	return hash_fmix32(hash_murmur3_one_64(object, method.hash()));
}

bool Callable::operator==(const Callable &p_callable) const {
	const bool custom_a = is_custom();
	const bool custom_b = p_callable.is_custom();
	if (custom_a != custom_b) {
		return false;
	}
	if (!custom_a) {
		return object == p_callable.object && method == p_callable.method;
	}
	if (custom == p_callable.custom) {
		return true;
	}
	const CallableCustom::CompareEqualFunc equal = custom->get_equal_function();
	if (equal != p_callable.custom->get_equal_function()) {
		return false;
	}
	return equal(custom, p_callable.custom);
}

Callable::operator String() const {
	if (is_custom()) {
		return custom->get_as_text();
	}
	if (is_null()) {
		return "null::null";
	}
	Object *base = get_object();
	if (base == nullptr) {
		return "null::" + String(method);
	}
	return base->get_class() + "::" + String(method);
}

StringName CallableCustom::get_method() const {
	ERR_FAIL_V_MSG(StringName(), vformat("Can't get method on CallableCustom \"%s\".", get_as_text()));
}

void CallableCustom::get_bound_arguments(Vector<Variant> &r_arguments) const {
	r_arguments.clear();
}
