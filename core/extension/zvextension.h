#pragma once

// One loaded native extension library, the resource its configuration file
// loads as: its loader, the record its entry function filled, the level it has
// reached, the classes it registered and its main-loop hooks. Its address is the library token handed to the library.
// Also the process-wide registry of interface functions that libraries fetch
// by name; it is filled once at start-up and only read until shut-down, so it
// has no lock.

#include "core/extension/object_zvextension.h"
#include "core/extension/zvextension_loader.h"
#include "core/io/resource.h"
#include "core/templates/hash_map.h"

class ZVExtension : public Resource {
	ZVCLASS(ZVExtension, Resource);

public:
	enum InitializationLevel {
		INITIALIZATION_LEVEL_CORE,
		INITIALIZATION_LEVEL_SERVERS,
		INITIALIZATION_LEVEL_SCENE,
		INITIALIZATION_LEVEL_EDITOR,
	};

	struct Extension {
		ObjectZVExtension zvextension;
	};

	Ref<ZVExtensionLoader> loader;
	bool reloadable = false;
	HashMap<StringName, Extension *> extension_classes;
	ZVExtensionInitialization initialization = {};
	int32_t level_initialized = -1;
	void (*startup_hook)() = nullptr;
	void (*shutdown_hook)() = nullptr;
	void (*frame_hook)() = nullptr;
	HashMap<String, String> icon_paths_by_class;

private:
	static HashMap<StringName, ZVExtensionInterfaceFunctionPtr> zvextension_interface_functions;

	Error _open_library_compat(const String &, const String &) { return ERR_UNAVAILABLE; }
	void _close_library_compat() {}
	void _initialize_library_compat(InitializationLevel) {}

protected:
	static void _bind_methods();

public:
	Error open_library(const String &p_path, const Ref<ZVExtensionLoader> &p_loader);
	void close_library();
	bool is_library_open() const;
	InitializationLevel get_minimum_library_initialization_level() const;
	void initialize_library(InitializationLevel p_level);
	void deinitialize_library(InitializationLevel p_level);

	// Class registration from a library; p_legacy is null for the newest record.
	struct LegacyClassCallbacks;
	void _register_extension_class_internal(const StringName &p_class_name, const StringName &p_parent_class_name,
											const ZVExtensionClassRecord6 &p_record,
											const LegacyClassCallbacks *p_legacy);
	void _unregister_extension_class(const StringName &p_class_name);

	static String get_extension_list_config_file();
	static void register_interface_function(const StringName &p_function_name,
											ZVExtensionInterfaceFunctionPtr p_function);
	static ZVExtensionInterfaceFunctionPtr get_interface_function(const char *p_name);
	static void register_interface_functions();
	static void clear_interface_functions();

	ZVExtension() = default;
	~ZVExtension() override;
};

// The older class records carry callbacks the newest one lacks.
struct ZVExtension::LegacyClassCallbacks {
	bool legacy_unexposed_instantiable = false;
	ZVExtensionClassNotification notification = nullptr;
	ZVExtensionClassFreePropertyList free_property_list = nullptr;
	ZVExtensionClassCreateInstance create_instance = nullptr;
	ZVExtensionClassCreateInstance2 create_instance2 = nullptr;
	ZVExtensionClassGetRID get_rid = nullptr;
	ZVExtensionClassGetVirtual get_virtual = nullptr;
	ZVExtensionClassGetVirtualCallData get_virtual_call_data = nullptr;
};

VARIANT_ENUM_CAST(ZVExtension::InitializationLevel);

// Registers the core interface functions (values, strings, objects, memory,
// printing) ahead of the class-registration ones.
void register_core_interface_functions();
// The class-registration functions, in their registration order; the member
// functions are registered among them.
void zvextension_register_class_functions();
void zvextension_register_member_functions();
