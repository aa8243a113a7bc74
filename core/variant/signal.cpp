#include "core/variant/callable.h"

#include "core/object/object.h"
#include "core/variant/array.h"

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

Error Signal::connect(const Callable &p_callable, uint32_t p_flags) {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, ERR_UNCONFIGURED);
	return obj->connect(name, p_callable, p_flags);
}

void Signal::disconnect(const Callable &p_callable) {
	Object *obj = get_object();
	ERR_FAIL_NULL(obj);
	obj->_disconnect(name, p_callable, false);
}

bool Signal::is_connected(const Callable &p_callable) const {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, false);
	return obj->is_connected(name, p_callable);
}

bool Signal::has_connections() const {
	Object *obj = get_object();
	ERR_FAIL_NULL_V(obj, false);
	return obj->has_connections(name);
}

Array Signal::get_connections() const {
	Array result;
	Object *obj = get_object();
	if (obj == nullptr) {
		return result;
	}
	List<Object::Connection> connections;
	obj->get_signal_connection_list(name, &connections);
	for (const Object::Connection &connection : connections) {
		result.push_back(connection);
	}
	return result;
}

Error Signal::emit(const Variant **p_arguments, int p_argcount) const {
	Object *obj = get_object();
	if (obj == nullptr) {
		return ERR_INVALID_DATA;
	}
	return obj->emit_signalp(name, p_arguments, p_argcount);
}

Signal::operator String() const {
	Object *base = get_object();
	if (base == nullptr) {
		return "null::[signal]" + String(name);
	}
	return base->get_class() + "::[signal]" + String(name);
}
