#include "core/object/object.h"

#include "core/extension/object_zvextension.h"

#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/os/memory.h"

ZVClassStatics Object::_zv_statics;

ZVType *Object::get_zvtype_static() {
	if (__atomic_load_n(&_zv_statics.built, __ATOMIC_ACQUIRE)) {
		return _zv_statics.type;
	}
	return zv_build_type(_zv_statics, "Object", nullptr);
}

StringName Object::get_class_static() {
	const ZVType *type = get_zvtype_static();
	return type ? type->get_name() : StringName();
}

void Object::initialize_class() {
	if (__atomic_load_n(&_zv_statics.initialized, __ATOMIC_ACQUIRE)) {
		return;
	}
	zv_initialize_class(_zv_statics, &Object::get_zvtype_static, nullptr, nullptr, &Object::_bind_methods,
						&Object::_bind_compatibility_methods);
}

// Caches the type record, initialises the class once and post-initialises.
void postinitialize_handler(Object *p_object) {
	p_object->type_record = p_object->get_zvtypev();
	p_object->initialize_classv();
	p_object->_postinitialize();
}

bool predelete_handler(Object *p_object) {
	return p_object->predelete();
}

void Object::_postinitialize() {
	if (signal_lock == nullptr && needs_signal_lock()) {
		signal_lock = memnew(Mutex);
	}
	notification(NOTIFICATION_POSTINITIALIZE);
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
	set_script_instance(nullptr);
	if (_extension) {
		if (_extension->free_instance) {
			_extension->free_instance(_extension->class_userdata, _extension_instance);
		}
		_extension = nullptr;
		_extension_instance = nullptr;
	}
	_free_instance_bindings();
	if (__atomic_load_n(&emitting_signal, __ATOMIC_RELAXED) != 0) {
		ERR_PRINT(vformat("Object '%s' was freed or unreferenced while a signal is being emitted from it. Try "
						  "connecting to the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the "
						  "object (if this object is a Node) to avoid this error and potential crashes.",
						  to_string()));
	}
	_disconnect_all_signals();
	if (_instance_id.is_valid()) {
		ObjectDB::remove_instance(_instance_id);
		_instance_id = ObjectID();
	}
	if (signal_lock) {
		memdelete(signal_lock);
		signal_lock = nullptr;
	}
}

bool Object::predelete() {
	predelete_ok = true;
	notification(NOTIFICATION_PREDELETE, true);
	if (!predelete_ok) {
		return false;
	}
	type_record = nullptr;
	notification(NOTIFICATION_PREDELETE_FINAL, true);
	set_script_instance(nullptr);
	return true;
}

void Object::notification(int p_notification, bool p_reversed) {
	if (p_reversed) {
		if (script_instance) {
			script_instance->notification(p_notification, true);
		}
		_extension_notification(p_notification, true);
		notification_reversedv(p_notification);
	} else {
		notificationv(p_notification);
		_extension_notification(p_notification, false);
		if (script_instance) {
			script_instance->notification(p_notification, false);
		}
	}
}

void Object::_set_extension(ObjectZVExtension *p_extension, void *p_instance) {
	_extension = p_extension;
	_extension_instance = p_instance;
	if (p_extension && p_extension->zvtype) {
		type_record = p_extension->zvtype;
	}
}

void Object::_extension_notification(int p_notification, bool p_reversed) {
	if (_extension == nullptr) {
		return;
	}
	if (_extension->notification2) {
		_extension->notification2(_extension_instance, p_notification, p_reversed);
	} else if (_extension->notification) {
		_extension->notification(_extension_instance, p_notification);
	}
}

bool Object::is_class(const StringName &p_class) const {
	for (const StringName &name : get_zvtype()->get_name_hierarchy()) {
		if (name == p_class) {
			return true;
		}
	}
	return false;
}

bool Object::_is_class_by_text(const String &p_class) const {
	for (const StringName &name : get_zvtype()->get_name_hierarchy()) {
		if (String(name) == p_class) {
			return true;
		}
	}
	return false;
}

String Object::to_string() {
	bool valid = false;
	if (script_instance) {
		const String text = script_instance->to_string(&valid);
		if (valid) {
			return text;
		}
	}
	if (_extension && _extension->to_string) {
		ZVExtensionBool extension_valid = 0;
		String text;
		_extension->to_string(_extension_instance, &extension_valid, &text);
		if (extension_valid) {
			return text;
		}
	}
	return "<" + get_class() + "#" + String::num_uint64(uint64_t(_instance_id)) + ">";
}

void Object::_zv_append_class_properties(List<PropertyInfo> *p_list, const ZVType *p_type) const {
	const String name = p_type->get_name();
	p_list->push_back(PropertyInfo(Variant::NIL, name, PROPERTY_HINT_NONE, name, PROPERTY_USAGE_CATEGORY));
	ClassDB::get_property_list(p_type->get_name(), p_list, true, this);
}

void *Object::get_instance_binding(void *p_token, const InstanceBindingCallbacks *p_callbacks) {
	MutexLock lock(_instance_binding_mutex);
	for (uint32_t i = 0; i < _instance_binding_count; i++) {
		if (_instance_bindings[i].token == p_token) {
			if (_instance_bindings[i].binding) {
				return _instance_bindings[i].binding;
			}
			break;
		}
	}
	if (p_callbacks == nullptr) {
		return nullptr;
	}
	const uint32_t capacity = next_power_of_2(_instance_binding_count);
	const uint32_t needed = next_power_of_2(_instance_binding_count + 1);
	if (_instance_bindings == nullptr || needed > capacity) {
		InstanceBinding *grown = static_cast<InstanceBinding *>(
				Memory::realloc_static(_instance_bindings, sizeof(InstanceBinding) * needed));
		ERR_FAIL_NULL_V(grown, nullptr);
		_instance_bindings = grown;
	}
	InstanceBinding &record = _instance_bindings[_instance_binding_count];
	record = {nullptr, p_token, p_callbacks->free, p_callbacks->reference};
	record.binding = p_callbacks->create ? p_callbacks->create(p_token, this) : nullptr;
	__atomic_store_n(&_instance_binding_count, _instance_binding_count + 1, __ATOMIC_RELEASE);
	return record.binding;
}

// A record freed earlier leaves the count at 0 with the array kept: the new
// binding then counts again, so that scans find it and the object frees it.
void Object::set_instance_binding(void *p_token, void *p_binding, const InstanceBindingCallbacks *p_callbacks) {
	ERR_FAIL_COND(_instance_bindings != nullptr && _instance_bindings[0].binding != nullptr);
	if (_instance_bindings == nullptr) {
		_instance_bindings = static_cast<InstanceBinding *>(Memory::alloc_static(sizeof(InstanceBinding)));
		ERR_FAIL_NULL(_instance_bindings);
		__atomic_store_n(&_instance_binding_count, 1u, __ATOMIC_RELEASE);
	} else if (_instance_binding_count == 0) {
		__atomic_store_n(&_instance_binding_count, 1u, __ATOMIC_RELEASE);
	}
	_instance_bindings[0] = {p_binding, p_token, p_callbacks ? p_callbacks->free : nullptr,
							 p_callbacks ? p_callbacks->reference : nullptr};
}

void Object::free_instance_binding(void *p_token) {
	MutexLock lock(_instance_binding_mutex);
	for (uint32_t i = 0; i < _instance_binding_count; i++) {
		const InstanceBinding record = _instance_bindings[i];
		if (record.token != p_token) {
			continue;
		}
		if (record.free) {
			record.free(p_token, this, record.binding);
		}
		for (uint32_t j = i + 1; j < _instance_binding_count; j++) {
			_instance_bindings[j - 1] = _instance_bindings[j];
		}
		__atomic_store_n(&_instance_binding_count, _instance_binding_count - 1, __ATOMIC_RELEASE);
		_instance_bindings[_instance_binding_count] = {};
		return;
	}
}

// Reference counting runs this at every count of 1 or 2: objects without
// bindings, the common case, answer without taking the lock (the count is
// always written with the atomic builtins for this read).
bool Object::_instance_binding_reference(bool p_reference) {
	if (__atomic_load_n(&_instance_binding_count, __ATOMIC_ACQUIRE) == 0) {
		return true;
	}
	MutexLock lock(_instance_binding_mutex);
	bool keep_alive = false;
	for (uint32_t i = 0; i < _instance_binding_count; i++) {
		const InstanceBinding &record = _instance_bindings[i];
		if (record.reference && !record.reference(record.token, record.binding, p_reference)) {
			keep_alive = true;
		}
	}
	return !keep_alive;
}

void Object::_free_instance_bindings() {
	for (uint32_t i = 0; i < _instance_binding_count; i++) {
		const InstanceBinding &record = _instance_bindings[i];
		if (record.free) {
			record.free(record.token, this, record.binding);
		}
	}
	if (_instance_bindings) {
		Memory::free_static(_instance_bindings);
		_instance_bindings = nullptr;
	}
	_instance_binding_count = 0;
}
