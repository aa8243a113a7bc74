#include "core/object/object.h"

#include "core/os/memory.h"
#include "core/templates/list.h"

PropertyInfo::PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint, const String &p_hint_string,
						   uint32_t p_usage, const StringName &p_class_name)
	: type(p_type), name(p_name), class_name(p_class_name), hint(p_hint), hint_string(p_hint_string), usage(p_usage) {
	if (hint == PROPERTY_HINT_RESOURCE_TYPE) {
		class_name = hint_string;
	}
}

ZVClassStatics Object::_zv_statics;

ZVType *Object::get_zvtype_static() {
	if (_zv_statics.built.is_set()) {
		return _zv_statics.type;
	}
	return zv_build_type(_zv_statics, "Object", nullptr);
}

StringName Object::get_class_static() {
	const ZVType *type = get_zvtype_static();
	return type ? type->get_name() : StringName();
}

void Object::initialize_class() {
	if (_zv_statics.initialized.is_set()) {
		return;
	}
	zv_initialize_class(_zv_statics, &Object::get_zvtype_static, nullptr, nullptr, nullptr);
}

// Runs the class's one-time initialisation and gives the object its signal lock.
void postinitialize_handler(Object *p_object) {
	p_object->initialize_classv();
	if (p_object->signal_lock == nullptr && p_object->needs_signal_lock()) {
		p_object->signal_lock = memnew(Mutex);
	}
}

bool predelete_handler(Object *p_object) {
	return p_object->predelete();
}

void Object::_register(uint32_t p_ancestry) {
	_ancestry = p_ancestry;
	_instance_id = ObjectDB::add_instance(this, is_ref_counted());
}

Object::Object() {
	_register(0);
}

Object::Object(RefCountedTag) {
	_register(ANCESTRY_REF_COUNTED);
}

Object::~Object() {
	_disconnect_all_signals();
	if (signal_lock) {
		memdelete(signal_lock);
		signal_lock = nullptr;
	}
	if (_instance_id.is_valid()) {
		ObjectDB::remove_instance(_instance_id);
		_instance_id = ObjectID();
	}
}

String Object::to_string() {
	return "<" + get_class() + "#" + String::num_uint64(uint64_t(_instance_id)) + ">";
}

Variant Object::callp(const StringName &, const Variant **, int, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
	r_error.argument = 0;
	r_error.expected = 0;
	return Variant();
}

bool Object::has_method(const StringName &) const {
	return false;
}

int Object::get_method_argument_count(const StringName &, bool *r_is_valid) const {
	if (r_is_valid) {
		*r_is_valid = false;
	}
	return 0;
}

Variant Object::get_script() const {
	return Variant();
}

void Object::set(const StringName &, const Variant &, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
}

void Object::get_property_list(List<PropertyInfo> *) const {}

Variant Object::get(const StringName &, bool *r_valid) const {
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}
