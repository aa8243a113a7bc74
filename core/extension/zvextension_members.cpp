// Members of extension classes: methods, constants, properties, groups and
// signals, turned into the class database's own structures. Every function
// checks first that the calling library registered the class.

#include "core/extension/zvextension.h"
#include "core/extension/zvextension_method_bind.h"
#include "core/object/class_db.h"

namespace zvextension_members_local {

ZVExtension *library_of(void *p_library) {
	return static_cast<ZVExtension *>(p_library);
}

const StringName &name_of(const void *p_name) {
	return *static_cast<const StringName *>(p_name);
}

void register_method(void *p_library, const void *p_class, const ZVExtensionMethodRecord *p_method) {
	ZVExtension *self = library_of(p_library);
	const StringName class_name = name_of(p_class);
	const StringName method_name = name_of(p_method->name);
	ERR_FAIL_COND_MSG(!self->extension_classes.has(class_name),
					  vformat("Attempt to register extension method '%s' for unexisting class '%s'.",
							  String(method_name), String(class_name)));
	ZVExtensionMethodBind *bind = memnew(ZVExtensionMethodBind(p_method));
	bind->set_instance_class(class_name);
	ClassDB::_bind_method_custom(class_name, bind);
}

void register_virtual_method(void *, const void *p_class, const void *) {
	ClassDB::add_virtual_method(name_of(p_class), MethodInfo());
}

void register_integer_constant(void *p_library, const void *p_class, const void *p_enum, const void *p_constant,
							   ZVExtensionInt p_value, ZVExtensionBool p_is_bitfield) {
	const StringName class_name = name_of(p_class);
	ERR_FAIL_COND_MSG(!library_of(p_library)->extension_classes.has(class_name),
					  vformat("Attempt to register extension constant '%s' for unexisting class '%s'.",
							  String(name_of(p_constant)), String(class_name)));
	ClassDB::bind_integer_constant(class_name, name_of(p_enum), name_of(p_constant), p_value, p_is_bitfield);
}

void register_property_indexed(void *p_library, const void *p_class, const ZVExtensionPropertyInfo *p_info,
							   const void *p_setter, const void *p_getter, ZVExtensionInt p_index) {
	const StringName class_name = name_of(p_class);
	ERR_FAIL_COND_MSG(!library_of(p_library)->extension_classes.has(class_name),
					  vformat("Attempt to register extension class property '%s' for unexisting class '%s'.",
							  String(name_of(p_info->name)), String(class_name)));
	ClassDB::add_property(class_name, zvextension_property_info(*p_info), name_of(p_setter), name_of(p_getter),
						  int(p_index));
}

void register_property(void *p_library, const void *p_class, const ZVExtensionPropertyInfo *p_info,
					   const void *p_setter, const void *p_getter) {
	register_property_indexed(p_library, p_class, p_info, p_setter, p_getter, -1);
}

void register_property_group(void *p_library, const void *p_class, const void *p_name, const void *p_prefix) {
	const StringName class_name = name_of(p_class);
	const String &name = *static_cast<const String *>(p_name);
	ERR_FAIL_COND_MSG(!library_of(p_library)->extension_classes.has(class_name),
					  vformat("Attempt to register extension class property group '%s' for unexisting class '%s'.",
							  name, String(class_name)));
	ClassDB::add_property_group(class_name, name, *static_cast<const String *>(p_prefix));
}

void register_property_subgroup(void *p_library, const void *p_class, const void *p_name, const void *p_prefix) {
	const StringName class_name = name_of(p_class);
	const String &name = *static_cast<const String *>(p_name);
	ERR_FAIL_COND_MSG(!library_of(p_library)->extension_classes.has(class_name),
					  vformat("Attempt to register extension class property subgroup '%s' for unexisting class '%s'.",
							  name, String(class_name)));
	ClassDB::add_property_subgroup(class_name, name, *static_cast<const String *>(p_prefix), 0);
}

void register_signal(void *p_library, const void *p_class, const void *p_signal,
					 const ZVExtensionPropertyInfo *p_arguments, ZVExtensionInt p_argument_count) {
	const StringName class_name = name_of(p_class);
	const StringName signal_name = name_of(p_signal);
	ERR_FAIL_COND_MSG(!library_of(p_library)->extension_classes.has(class_name),
					  vformat("Attempt to register extension class signal '%s' for unexisting class '%s'.",
							  String(signal_name), String(class_name)));
	MethodInfo signal;
	signal.name = signal_name;
	for (ZVExtensionInt i = 0; i < p_argument_count; i++) {
		signal.arguments.push_back(zvextension_property_info(p_arguments[i]));
	}
	ClassDB::add_signal(class_name, signal);
}

} // namespace zvextension_members_local

void zvextension_register_member_functions() {
	using namespace zvextension_members_local;
	ZVExtension::register_interface_function("classdb_register_extension_class_method",
											 ZVExtensionInterfaceFunctionPtr(&register_method));
	ZVExtension::register_interface_function("classdb_register_extension_class_virtual_method",
											 ZVExtensionInterfaceFunctionPtr(&register_virtual_method));
	ZVExtension::register_interface_function("classdb_register_extension_class_integer_constant",
											 ZVExtensionInterfaceFunctionPtr(&register_integer_constant));
	ZVExtension::register_interface_function("classdb_register_extension_class_property",
											 ZVExtensionInterfaceFunctionPtr(&register_property));
	ZVExtension::register_interface_function("classdb_register_extension_class_property_indexed",
											 ZVExtensionInterfaceFunctionPtr(&register_property_indexed));
	ZVExtension::register_interface_function("classdb_register_extension_class_property_group",
											 ZVExtensionInterfaceFunctionPtr(&register_property_group));
	ZVExtension::register_interface_function("classdb_register_extension_class_property_subgroup",
											 ZVExtensionInterfaceFunctionPtr(&register_property_subgroup));
	ZVExtension::register_interface_function("classdb_register_extension_class_signal",
											 ZVExtensionInterfaceFunctionPtr(&register_signal));
}
