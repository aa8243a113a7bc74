// Interface functions through which a library attaches its own data to any
// object (an instance binding), one record per library token.

#include "core/extension/zvextension.h"

static_assert(sizeof(Object::InstanceBindingCallbacks) == 24 && offsetof(Object::InstanceBindingCallbacks, free) == 8 &&
			  offsetof(Object::InstanceBindingCallbacks, reference) == 16);

namespace zvextension_interface_object_binding_local {

void *get_instance_binding(void *p_object, void *p_token, const Object::InstanceBindingCallbacks *p_callbacks) {
	return static_cast<Object *>(p_object)->get_instance_binding(p_token, p_callbacks);
}

void set_instance_binding(void *p_object, void *p_token, void *p_binding,
						  const Object::InstanceBindingCallbacks *p_callbacks) {
	static_cast<Object *>(p_object)->set_instance_binding(p_token, p_binding, p_callbacks);
}

void free_instance_binding(void *p_object, void *p_token) {
	static_cast<Object *>(p_object)->free_instance_binding(p_token);
}

} // namespace zvextension_interface_object_binding_local

void zvextension_register_instance_binding_functions() {
	namespace local = zvextension_interface_object_binding_local;
	ZVExtension::register_interface_function("object_get_instance_binding",
											 ZVExtensionInterfaceFunctionPtr(&local::get_instance_binding));
	ZVExtension::register_interface_function("object_set_instance_binding",
											 ZVExtensionInterfaceFunctionPtr(&local::set_instance_binding));
	ZVExtension::register_interface_function("object_free_instance_binding",
											 ZVExtensionInterfaceFunctionPtr(&local::free_instance_binding));
}
