// Extension class registration: the six class record versions, normalised to
// the newest, and the class database step.

#include "core/extension/zvextension.h"
#include "core/extension/zvextension_library_loader.h"
#include "core/object/class_db.h"
#include "core/object/zv_type.h"

namespace zvextension_classes_local {

ZVExtension *library_of(void *p_library) {
	return static_cast<ZVExtension *>(p_library);
}

const StringName &name_of(const void *p_name) {
	return *static_cast<const StringName *>(p_name);
}

// Fills the fields that versions 2 to 6 share once turned into the newest layout.
ZVExtensionClassRecord6 record_from_v2(const ZVExtensionClassRecord2 *p_record, bool p_runtime) {
	ZVExtensionClassRecord6 record = {};
	record.is_virtual = p_record->is_virtual;
	record.is_abstract = p_record->is_abstract;
	record.is_exposed = p_record->is_exposed;
	record.is_runtime = p_runtime ? p_record->is_runtime : 0;
	record.set_func = p_record->set_func;
	record.get_func = p_record->get_func;
	record.get_property_list_func = p_record->get_property_list_func;
	record.property_can_revert_func = p_record->property_can_revert_func;
	record.property_get_revert_func = p_record->property_get_revert_func;
	record.validate_property_func = p_record->validate_property_func;
	record.notification_func = p_record->notification_func;
	record.to_string_func = p_record->to_string_func;
	record.reference_func = p_record->reference_func;
	record.unreference_func = p_record->unreference_func;
	record.free_instance_func = p_record->free_instance_func;
	record.recreate_instance_func = p_record->recreate_instance_func;
	record.call_virtual_with_data_func = p_record->call_virtual_with_data_func;
	record.class_userdata = p_record->class_userdata;
	return record;
}

void register_class1(void *p_library, const void *p_name, const void *p_parent, const ZVExtensionClassRecord1 *p_r) {
	ZVExtensionClassRecord6 record = {};
	record.is_virtual = p_r->is_virtual;
	record.is_abstract = p_r->is_abstract;
	record.is_exposed = true;
	record.set_func = p_r->set_func;
	record.get_func = p_r->get_func;
	record.get_property_list_func = p_r->get_property_list_func;
	record.property_can_revert_func = p_r->property_can_revert_func;
	record.property_get_revert_func = p_r->property_get_revert_func;
	record.to_string_func = p_r->to_string_func;
	record.reference_func = p_r->reference_func;
	record.unreference_func = p_r->unreference_func;
	record.free_instance_func = p_r->free_instance_func;
	record.class_userdata = p_r->class_userdata;
	ZVExtension::LegacyClassCallbacks legacy;
	legacy.notification = p_r->notification_func;
	legacy.free_property_list = p_r->free_property_list_func;
	legacy.create_instance = p_r->create_instance_func;
	legacy.get_rid = p_r->get_rid_func;
	legacy.get_virtual = p_r->get_virtual_func;
	library_of(p_library)->_register_extension_class_internal(name_of(p_name), name_of(p_parent), record, &legacy);
}

void register_class2(void *p_library, const void *p_name, const void *p_parent, const ZVExtensionClassRecord2 *p_r) {
	const ZVExtensionClassRecord6 record = record_from_v2(p_r, false);
	ZVExtension::LegacyClassCallbacks legacy;
	legacy.legacy_unexposed_instantiable = !p_r->is_exposed;
	legacy.free_property_list = reinterpret_cast<ZVExtensionClassFreePropertyList>(p_r->free_property_list_func);
	legacy.create_instance = p_r->create_instance_func;
	legacy.get_rid = p_r->get_rid_func;
	legacy.get_virtual = p_r->get_virtual_func;
	legacy.get_virtual_call_data = p_r->get_virtual_call_data_func;
	library_of(p_library)->_register_extension_class_internal(name_of(p_name), name_of(p_parent), record, &legacy);
}

void register_class3(void *p_library, const void *p_name, const void *p_parent, const ZVExtensionClassRecord2 *p_r) {
	ZVExtensionClassRecord6 record = record_from_v2(p_r, true);
	record.free_property_list_func = reinterpret_cast<ZVExtensionClassFreePropertyList2>(p_r->free_property_list_func);
	ZVExtension::LegacyClassCallbacks legacy;
	legacy.legacy_unexposed_instantiable = !p_r->is_exposed;
	legacy.create_instance = p_r->create_instance_func;
	legacy.get_rid = p_r->get_rid_func;
	legacy.get_virtual = p_r->get_virtual_func;
	legacy.get_virtual_call_data = p_r->get_virtual_call_data_func;
	library_of(p_library)->_register_extension_class_internal(name_of(p_name), name_of(p_parent), record, &legacy);
}

void register_class4_or_5(void *p_library, const void *p_name, const void *p_parent, const ZVExtensionClassRecord4 *p_r,
						  bool p_legacy_unexposed) {
	ZVExtensionClassRecord6 record = *p_r;
	record.create_instance_func = nullptr;
	ZVExtension::LegacyClassCallbacks legacy;
	legacy.legacy_unexposed_instantiable = p_legacy_unexposed && !p_r->is_exposed;
	legacy.create_instance2 = p_r->create_instance_func;
	library_of(p_library)->_register_extension_class_internal(name_of(p_name), name_of(p_parent), record, &legacy);
}

void register_class4(void *p_library, const void *p_name, const void *p_parent, const ZVExtensionClassRecord4 *p_r) {
	register_class4_or_5(p_library, p_name, p_parent, p_r, true);
}

void register_class5(void *p_library, const void *p_name, const void *p_parent, const ZVExtensionClassRecord4 *p_r) {
	register_class4_or_5(p_library, p_name, p_parent, p_r, false);
}

void register_class6(void *p_library, const void *p_name, const void *p_parent, const ZVExtensionClassRecord6 *p_r) {
	library_of(p_library)->_register_extension_class_internal(name_of(p_name), name_of(p_parent), *p_r, nullptr);
}

void unregister_class(void *p_library, const void *p_name) {
	library_of(p_library)->_unregister_extension_class(name_of(p_name));
}

void get_library_path(void *p_library, void *r_path) {
	const ZVExtensionLibraryLoader *loader =
			Object::cast_to<ZVExtensionLibraryLoader>(library_of(p_library)->loader.ptr());
	*static_cast<String *>(r_path) = loader ? loader->get_library_path() : String();
}

void register_main_loop_callbacks(void *p_library, const ZVExtensionMainLoopCallbacks *p_callbacks) {
	ZVExtension *library = library_of(p_library);
	library->startup_hook = p_callbacks->startup_func;
	library->shutdown_hook = p_callbacks->shutdown_func;
	library->frame_hook = p_callbacks->frame_func;
}

void editor_register_get_classes_used_callback(void *, void *) {}

} // namespace zvextension_classes_local

ObjectZVExtension::~ObjectZVExtension() {
	if (zvtype) {
		memdelete(zvtype);
	}
}

void ObjectZVExtension::create_zvtype() {
	ERR_FAIL_COND(zvtype);
	const ZVType *parent_type = ClassDB::get_zvtype(parent_class_name);
	zvtype = memnew(ZVType(const_cast<ZVType *>(parent_type), class_name));
	zvtype->initialize();
}

void ZVExtension::_register_extension_class_internal(const StringName &p_class_name,
													 const StringName &p_parent_class_name,
													 const ZVExtensionClassRecord6 &p_record,
													 const LegacyClassCallbacks *p_legacy) {
	const StringName class_name = p_class_name;
	const StringName parent_class_name = p_parent_class_name;
	ERR_FAIL_COND_MSG(!String(class_name).is_valid_unicode_identifier(),
					  vformat("Attempt to register extension class '%s', which is not a valid class identifier.",
							  String(class_name)));
	ERR_FAIL_COND_MSG(ClassDB::class_exists(class_name),
					  vformat("Attempt to register extension class '%s', which appears to be already registered.",
							  String(class_name)));
	ObjectZVExtension *parent_extension = nullptr;
	if (Extension **parent = extension_classes.getptr(parent_class_name)) {
		parent_extension = &(*parent)->zvextension;
	} else if (!ClassDB::class_exists(parent_class_name)) {
		ERR_FAIL_MSG(vformat("Attempt to register an extension class '%s' using non-existing parent class '%s'.",
							 String(class_name), String(parent_class_name)));
	} else {
		const ClassDB::APIType api = ClassDB::get_api_type(parent_class_name);
		if (api == ClassDB::API_EXTENSION || api == ClassDB::API_EDITOR_EXTENSION) {
			ERR_PRINT("Unimplemented yet");
		}
	}
	Extension *entry = memnew(Extension);
	extension_classes.insert(class_name, entry);
	ObjectZVExtension &extension = entry->zvextension;
	if (parent_extension) {
		extension.parent = parent_extension;
		parent_extension->children.push_back(&extension);
	}
	extension.library = this;
	extension.parent_class_name = parent_class_name;
	extension.class_name = class_name;
	extension.editor_class = level_initialized == INITIALIZATION_LEVEL_EDITOR;
	extension.is_virtual = p_record.is_virtual;
	extension.is_abstract = p_record.is_abstract;
	extension.is_exposed = p_record.is_exposed;
	extension.set = p_record.set_func;
	extension.get = p_record.get_func;
	extension.get_property_list = p_record.get_property_list_func;
	extension.free_property_list2 = p_record.free_property_list_func;
	extension.property_can_revert = p_record.property_can_revert_func;
	extension.property_get_revert = p_record.property_get_revert_func;
	extension.validate_property = p_record.validate_property_func;
	if (p_legacy) {
		extension.legacy_unexposed_instantiable = p_legacy->legacy_unexposed_instantiable;
		extension.notification = p_legacy->notification;
		extension.free_property_list = p_legacy->free_property_list;
		extension.create_instance = p_legacy->create_instance;
		extension.get_virtual = p_legacy->get_virtual;
		extension.get_virtual_call_data = p_legacy->get_virtual_call_data;
		extension.create_instance2 = p_legacy->create_instance2;
		extension.get_rid = p_legacy->get_rid;
	}
	extension.notification2 = p_record.notification_func;
	extension.to_string = p_record.to_string_func;
	extension.reference = p_record.reference_func;
	extension.unreference = p_record.unreference_func;
	extension.class_userdata = p_record.class_userdata;
	extension.create_instance3 = p_record.create_instance_func;
	extension.free_instance = p_record.free_instance_func;
	extension.recreate_instance = p_record.recreate_instance_func;
	extension.get_virtual2 = p_record.get_virtual_func;
	extension.get_virtual_call_data2 = p_record.get_virtual_call_data_func;
	extension.call_virtual_with_data = p_record.call_virtual_with_data_func;
	extension.reloadable = reloadable;
	extension.create_zvtype();
	ClassDB::register_extension_class(&extension);
	if (p_record.icon_path && !static_cast<const String *>(p_record.icon_path)->is_empty()) {
		icon_paths_by_class[String(class_name)] = *static_cast<const String *>(p_record.icon_path);
	}
}

void ZVExtension::_unregister_extension_class(const StringName &p_class_name) {
	Extension **entry = extension_classes.getptr(p_class_name);
	ERR_FAIL_NULL_MSG(entry, vformat("Attempt to unregister unexisting extension class '%s'.", String(p_class_name)));
	ObjectZVExtension &extension = (*entry)->zvextension;
	ERR_FAIL_COND_MSG(!extension.children.is_empty(),
					  vformat("Attempt to unregister class '%s' while other extension classes inherit from it.",
							  String(p_class_name)));
	ClassDB::unregister_extension_class(p_class_name);
	if (extension.parent) {
		extension.parent->children.erase(&extension);
	}
	memdelete(*entry);
	extension_classes.erase(p_class_name);
}

void zvextension_register_class_functions() {
	using namespace zvextension_classes_local;
	ZVExtension::register_interface_function("classdb_register_extension_class",
											 ZVExtensionInterfaceFunctionPtr(&register_class1));
	ZVExtension::register_interface_function("classdb_register_extension_class2",
											 ZVExtensionInterfaceFunctionPtr(&register_class2));
	ZVExtension::register_interface_function("classdb_register_extension_class3",
											 ZVExtensionInterfaceFunctionPtr(&register_class3));
	ZVExtension::register_interface_function("classdb_register_extension_class4",
											 ZVExtensionInterfaceFunctionPtr(&register_class4));
	ZVExtension::register_interface_function("classdb_register_extension_class5",
											 ZVExtensionInterfaceFunctionPtr(&register_class5));
	ZVExtension::register_interface_function("classdb_register_extension_class6",
											 ZVExtensionInterfaceFunctionPtr(&register_class6));
	zvextension_register_member_functions();
	ZVExtension::register_interface_function("classdb_unregister_extension_class",
											 ZVExtensionInterfaceFunctionPtr(&unregister_class));
	ZVExtension::register_interface_function("get_library_path", ZVExtensionInterfaceFunctionPtr(&get_library_path));
	ZVExtension::register_interface_function(
			"editor_register_get_classes_used_callback",
			ZVExtensionInterfaceFunctionPtr(&editor_register_get_classes_used_callback));
	ZVExtension::register_interface_function("register_main_loop_callbacks",
											 ZVExtensionInterfaceFunctionPtr(&register_main_loop_callbacks));
}
