// Interface functions over objects, references and the class database.

#include "core/config/engine.h"
#include "core/extension/zvextension.h"
#include "core/extension/zvextension_special_compat_hashes.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"
#include "core/object/script_instance.h"

namespace zvextension_interface_object_local {

const StringName &name_of(const void *p_name) {
	return *static_cast<const StringName *>(p_name);
}

void method_bind_call(void *p_method_bind, void *p_object, const void *const *p_args, ZVExtensionInt p_argcount,
					  void *r_return, ZVExtensionCallError *r_error) {
	const MethodBind *bind = static_cast<const MethodBind *>(p_method_bind);
	Callable::CallError error;
	memnew_placement(r_return,
					 Variant(bind->call(static_cast<Object *>(p_object),
										const_cast<const Variant **>(reinterpret_cast<const Variant *const *>(p_args)),
										int(p_argcount), error)));
	if (r_error) {
		r_error->error = uint32_t(error.error);
		r_error->argument = error.argument;
		r_error->expected = error.expected;
	}
}

void method_bind_ptrcall(void *p_method_bind, void *p_object, const void *const *p_args, void *r_ret) {
	static_cast<const MethodBind *>(p_method_bind)
			->ptrcall(static_cast<Object *>(p_object), const_cast<const void **>(p_args), r_ret);
}

void object_destroy(void *p_object) {
	memdelete(static_cast<Object *>(p_object));
}

void *global_get_singleton(const void *p_name) {
	return Engine::get_singleton()->get_singleton_object(name_of(p_name));
}

void object_set_instance(void *p_object, const void *p_class, void *p_instance) {
	ClassDB::set_object_extension_instance(static_cast<Object *>(p_object), name_of(p_class), p_instance);
}

// The name a library sees: its own class names, otherwise the nearest exposed class.
ZVExtensionBool object_get_class_name(const void *p_object, void *p_library, void *r_class_name) {
	const Object *object = static_cast<const Object *>(p_object);
	if (object == nullptr) {
		return false;
	}
	const ObjectZVExtension *extension = object->_get_extension();
	StringName name;
	if (extension && extension->library == p_library) {
		name = extension->class_name;
	} else {
		for (const StringName &ancestor : object->get_zvtype()->get_name_hierarchy()) {
			if (ClassDB::is_class_exposed(ancestor)) {
				name = ancestor;
				break;
			}
		}
		if (name == StringName()) {
			name = "Object";
		}
	}
	memnew_placement(r_class_name, StringName(name));
	return true;
}

void *object_cast_to(const void *p_object, void *p_class_tag) {
	const Object *object = static_cast<const Object *>(p_object);
	return object && object->is_class_ptr(p_class_tag) ? const_cast<Object *>(object) : nullptr;
}

void *object_get_instance_from_id(uint64_t p_id) {
	return ObjectDB::get_instance(ObjectID(p_id));
}

uint64_t object_get_instance_id(const void *p_object) {
	return static_cast<const Object *>(p_object)->get_instance_id();
}

ZVExtensionBool object_has_script_method(const void *p_object, const void *p_method) {
	const ScriptInstance *instance = static_cast<const Object *>(p_object)->get_script_instance();
	return instance && instance->has_method(name_of(p_method));
}

// Goes through the object's call by name, so a method the script lacks reaches the class.
void object_call_script_method(void *p_object, const void *p_method, const void *const *p_args,
							   ZVExtensionInt p_argcount, void *r_return, ZVExtensionCallError *r_error) {
	Variant *result = memnew_placement(r_return, Variant);
	Callable::CallError error;
	*result = static_cast<Object *>(p_object)->callp(
			name_of(p_method), reinterpret_cast<const Variant **>(const_cast<const void **>(p_args)), int(p_argcount),
			error);
	if (r_error) {
		r_error->error = uint32_t(error.error);
		r_error->argument = error.argument;
		r_error->expected = error.expected;
	}
}

void *ref_get_object(const void *p_ref) {
	const Ref<RefCounted> *ref = static_cast<const Ref<RefCounted> *>(p_ref);
	return ref ? ref->ptr() : nullptr;
}

void ref_set_object(void *p_ref, void *p_object) {
	Ref<RefCounted> *ref = static_cast<Ref<RefCounted> *>(p_ref);
	ERR_FAIL_NULL(ref);
	Object *object = static_cast<Object *>(p_object);
	RefCounted *counted = object && object->is_ref_counted() ? static_cast<RefCounted *>(object) : nullptr;
	if (counted == ref->ptr()) {
		return;
	}
	*ref = Ref<RefCounted>(counted);
}

void *construct_object(const void *p_class) {
	return ClassDB::_instantiate_internal(name_of(p_class), true, false);
}

void *construct_object2(const void *p_class) {
	return ClassDB::_instantiate_internal(name_of(p_class), false, false);
}

void *construct_object3(const void *p_class) {
	return ClassDB::_instantiate_internal(name_of(p_class), false, true);
}

void *get_method_bind(const void *p_class, const void *p_method, ZVExtensionInt p_hash) {
	const StringName &class_name = name_of(p_class);
	const StringName &method_name = name_of(p_method);
	bool exists = false;
	MethodBind *mb = ClassDB::get_method_with_compatibility(class_name, method_name, uint64_t(p_hash), &exists);
	uint32_t current_hash = 0;
	if (!mb && exists &&
		ZVExtensionSpecialCompatHashes::find_current_hash(class_name, method_name, uint32_t(p_hash), current_hash)) {
		mb = ClassDB::get_method_with_compatibility(class_name, method_name, current_hash, nullptr);
	}
	if (!mb && exists) {
		ERR_PRINT(vformat("Method '%s.%s' has changed and no compatibility fallback has been provided. Please open "
						  "an issue.",
						  String(class_name), String(method_name)));
		return nullptr;
	}
	ERR_FAIL_NULL_V(mb, nullptr);
	return mb;
}

void *get_class_tag(const void *p_class) {
	return const_cast<void *>(ClassDB::get_class_tag(name_of(p_class)));
}

} // namespace zvextension_interface_object_local

void zvextension_register_instance_binding_functions();

void zvextension_register_object_functions() {
	using namespace zvextension_interface_object_local;
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(m_name, ZVExtensionInterfaceFunctionPtr(&m_function))
	ZV_REGISTER("object_method_bind_call", method_bind_call);
	ZV_REGISTER("object_method_bind_ptrcall", method_bind_ptrcall);
	ZV_REGISTER("object_destroy", object_destroy);
	ZV_REGISTER("global_get_singleton", global_get_singleton);
	zvextension_register_instance_binding_functions();
	ZV_REGISTER("object_set_instance", object_set_instance);
	ZV_REGISTER("object_get_class_name", object_get_class_name);
	ZV_REGISTER("object_cast_to", object_cast_to);
	ZV_REGISTER("object_get_instance_from_id", object_get_instance_from_id);
	ZV_REGISTER("object_get_instance_id", object_get_instance_id);
	ZV_REGISTER("object_has_script_method", object_has_script_method);
	ZV_REGISTER("object_call_script_method", object_call_script_method);
	ZV_REGISTER("ref_get_object", ref_get_object);
	ZV_REGISTER("ref_set_object", ref_set_object);
#undef ZV_REGISTER
}

void zvextension_register_classdb_functions() {
	using namespace zvextension_interface_object_local;
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(m_name, ZVExtensionInterfaceFunctionPtr(&m_function))
	ZV_REGISTER("classdb_construct_object", construct_object);
	ZV_REGISTER("classdb_construct_object2", construct_object2);
	ZV_REGISTER("classdb_construct_object3", construct_object3);
	ZV_REGISTER("classdb_get_method_bind", get_method_bind);
	ZV_REGISTER("classdb_get_class_tag", get_class_tag);
#undef ZV_REGISTER
}
