#pragma once

// The engine's record of one class that an extension library registered.
// Owned by the library's ZVExtension (kept by value in its class table, so the
// address stays valid until the class is unregistered); the class database
// entry and every object of the class point to it.

#include "core/extension/zvextension_interface.h"
#include "core/string/string_name.h"
#include "core/templates/local_vector.h"

class ZVExtension;
class ZVType;

struct ObjectZVExtension {
	ZVExtension *library = nullptr;
	ObjectZVExtension *parent = nullptr;
	LocalVector<ObjectZVExtension *> children;
	StringName parent_class_name;
	StringName class_name;
	bool editor_class = false;
	bool reloadable = false;
	bool is_virtual = false;
	bool is_abstract = false;
	bool is_exposed = true;
	bool legacy_unexposed_instantiable = false;

	ZVExtensionClassSet set = nullptr;
	ZVExtensionClassGet get = nullptr;
	ZVExtensionClassGetPropertyList get_property_list = nullptr;
	ZVExtensionClassFreePropertyList2 free_property_list2 = nullptr;
	ZVExtensionClassPropertyCanRevert property_can_revert = nullptr;
	ZVExtensionClassPropertyGetRevert property_get_revert = nullptr;
	ZVExtensionClassValidateProperty validate_property = nullptr;
	ZVExtensionClassNotification notification = nullptr;
	ZVExtensionClassFreePropertyList free_property_list = nullptr;
	ZVExtensionClassNotification2 notification2 = nullptr;
	ZVExtensionClassToString to_string = nullptr;
	ZVExtensionClassReference reference = nullptr;
	ZVExtensionClassReference unreference = nullptr;
	ZVExtensionClassGetRID get_rid = nullptr;
	void *class_userdata = nullptr;
	ZVExtensionClassCreateInstance create_instance = nullptr;
	ZVExtensionClassCreateInstance2 create_instance2 = nullptr;
	ZVExtensionClassCreateInstance2 create_instance3 = nullptr;
	ZVExtensionClassFreeInstance free_instance = nullptr;
	ZVExtensionClassGetVirtual get_virtual = nullptr;
	ZVExtensionClassGetVirtualCallData get_virtual_call_data = nullptr;
	ZVExtensionClassGetVirtual2 get_virtual2 = nullptr;
	ZVExtensionClassGetVirtualCallData2 get_virtual_call_data2 = nullptr;
	ZVExtensionClassCallVirtualWithData call_virtual_with_data = nullptr;
	ZVExtensionClassRecreateInstance recreate_instance = nullptr;

	ZVType *zvtype = nullptr;

	// Creates the class's type record under its parent's; reported when one exists.
	void create_zvtype();

	ObjectZVExtension() = default;
	~ObjectZVExtension();
	ObjectZVExtension(const ObjectZVExtension &) = delete;
	ObjectZVExtension &operator=(const ObjectZVExtension &) = delete;
};
