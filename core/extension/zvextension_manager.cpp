#include "core/extension/zvextension_manager.h"

#include "core/extension/zvextension_function_loader.h"
#include "core/extension/zvextension_library_loader.h"
#include "core/extension/zvextension_special_compat_hashes.h"
#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

ZVExtensionManager *ZVExtensionManager::singleton = nullptr;

ZVExtensionManager::ZVExtensionManager() {
	ERR_FAIL_COND(singleton != nullptr);
	singleton = this;
	ZVExtensionSpecialCompatHashes::fill();
}

ZVExtensionManager::~ZVExtensionManager() {
	if (singleton == this) {
		singleton = nullptr;
	}
	ZVExtensionSpecialCompatHashes::clear();
}

ZVExtensionManager::LoadStatus ZVExtensionManager::load_extension(const String &p_path) {
	Ref<ZVExtensionLibraryLoader> loader;
	loader.instantiate();
	return load_extension_with_loader(p_path, loader);
}

ZVExtensionManager::LoadStatus
ZVExtensionManager::load_extension_from_function(const String &p_path,
												 const ZVExtensionInitializationFunction *p_function) {
	Ref<ZVExtensionFunctionLoader> loader;
	loader.instantiate();
	loader->initialization_function = *p_function;
	return load_extension_with_loader(p_path, loader);
}

ZVExtensionManager::LoadStatus ZVExtensionManager::_load_extension_from_function_bind(const String &p_path,
																					  uint64_t p_function_address) {
	return load_extension_from_function(
			p_path, reinterpret_cast<const ZVExtensionInitializationFunction *>(p_function_address));
}

ZVExtensionManager::LoadStatus ZVExtensionManager::load_extension_with_loader(const String &p_path,
																			  const Ref<ZVExtensionLoader> &p_loader) {
	if (extensions_by_path.has(p_path)) {
		return LOAD_STATUS_ALREADY_LOADED;
	}
	Ref<ZVExtension> extension;
	extension.instantiate();
	if (extension->open_library(p_path, p_loader) != OK) {
		return LOAD_STATUS_FAILED;
	}
	for (int32_t i = 0; i <= level; i++) {
		extension->initialize_library(ZVExtension::InitializationLevel(i));
	}
	for (const KeyValue<String, String> &entry : extension->icon_paths_by_class) {
		icon_paths_by_class[entry.key] = entry.value;
	}
	if (startup_callbacks_run && extension->startup_hook) {
		extension->startup_hook();
	}
	extension->set_path(p_path);
	extensions_by_path.insert(p_path, extension);
	return LOAD_STATUS_OK;
}

ZVExtensionManager::LoadStatus ZVExtensionManager::reload_extension(const String &) {
	ERR_FAIL_V_MSG(LOAD_STATUS_FAILED, "ZVExtensions can only be reloaded in an editor build.");
}

ZVExtensionManager::LoadStatus ZVExtensionManager::unload_extension(const String &p_path) {
	Ref<ZVExtension> *entry = extensions_by_path.getptr(p_path);
	if (entry == nullptr) {
		return LOAD_STATUS_NOT_LOADED;
	}
	Ref<ZVExtension> extension = *entry;
	if (!shutdown_callbacks_run && extension->shutdown_hook) {
		extension->shutdown_hook();
	}
	for (int32_t i = level; i >= 0; i--) {
		extension->deinitialize_library(ZVExtension::InitializationLevel(i));
	}
	for (const KeyValue<String, String> &icon : extension->icon_paths_by_class) {
		icon_paths_by_class.erase(icon.key);
	}
	extension->startup_hook = nullptr;
	extension->shutdown_hook = nullptr;
	extension->frame_hook = nullptr;
	extensions_by_path.erase(p_path);
	return LOAD_STATUS_OK;
}

Vector<String> ZVExtensionManager::get_loaded_extensions() const {
	Vector<String> paths;
	for (const KeyValue<String, Ref<ZVExtension>> &entry : extensions_by_path) {
		paths.push_back(entry.key);
	}
	return paths;
}

Ref<ZVExtension> ZVExtensionManager::get_extension(const String &p_path) {
	const Ref<ZVExtension> *E = extensions_by_path.getptr(p_path);
	ERR_FAIL_COND_V(!E, Ref<ZVExtension>());
	return *E;
}

void ZVExtensionManager::initialize_extensions(ZVExtension::InitializationLevel p_level) {
	ERR_FAIL_COND(int32_t(p_level) - 1 != level);
	for (const KeyValue<String, Ref<ZVExtension>> &entry : extensions_by_path) {
		entry.value->initialize_library(p_level);
	}
	level = int32_t(p_level);
}

void ZVExtensionManager::deinitialize_extensions(ZVExtension::InitializationLevel p_level) {
	ERR_FAIL_COND(int32_t(p_level) != level);
	for (const KeyValue<String, Ref<ZVExtension>> &entry : extensions_by_path) {
		entry.value->deinitialize_library(p_level);
	}
	level = int32_t(p_level) - 1;
}

void ZVExtensionManager::load_extensions() {
	Ref<FileAccess> file = FileAccess::open(ZVExtension::get_extension_list_config_file(), FileAccess::READ);
	while (file.is_valid() && !file->eof_reached()) {
		const String line = file->get_line().strip_edges();
		if (line.is_empty()) {
			continue;
		}
		const LoadStatus err = load_extension(line);
		ERR_CONTINUE_MSG(err == LOAD_STATUS_FAILED, vformat("Error loading extension: '%s'.", line));
	}
}

void ZVExtensionManager::run_startup_callbacks() {
	startup_callbacks_run = true;
	for (const KeyValue<String, Ref<ZVExtension>> &entry : extensions_by_path) {
		if (entry.value->startup_hook) {
			entry.value->startup_hook();
		}
	}
}

void ZVExtensionManager::run_frame_callbacks() {
	for (const KeyValue<String, Ref<ZVExtension>> &entry : extensions_by_path) {
		if (entry.value->frame_hook) {
			entry.value->frame_hook();
		}
	}
}

void ZVExtensionManager::run_shutdown_callbacks() {
	shutdown_callbacks_run = true;
	for (const KeyValue<String, Ref<ZVExtension>> &entry : extensions_by_path) {
		if (entry.value->shutdown_hook) {
			entry.value->shutdown_hook();
		}
	}
}

void ZVExtensionManager::_bind_methods() {
	ClassDB::bind_method("load_extension", &ZVExtensionManager::load_extension);
	ClassDB::bind_method("load_extension_from_function", &ZVExtensionManager::_load_extension_from_function_bind);
	ClassDB::bind_method("reload_extension", &ZVExtensionManager::reload_extension);
	ClassDB::bind_method("unload_extension", &ZVExtensionManager::unload_extension);
	ClassDB::bind_method("is_extension_loaded", &ZVExtensionManager::is_extension_loaded);
	ClassDB::bind_method("get_loaded_extensions", &ZVExtensionManager::get_loaded_extensions);
	ClassDB::bind_method("get_extension", &ZVExtensionManager::get_extension);
	BIND_ENUM_CONSTANT(LOAD_STATUS_OK);
	BIND_ENUM_CONSTANT(LOAD_STATUS_FAILED);
	BIND_ENUM_CONSTANT(LOAD_STATUS_ALREADY_LOADED);
	BIND_ENUM_CONSTANT(LOAD_STATUS_NOT_LOADED);
	BIND_ENUM_CONSTANT(LOAD_STATUS_NEEDS_RESTART);
	const PropertyInfo extension(Variant::OBJECT, "extension", PROPERTY_HINT_RESOURCE_TYPE, "ZVExtension");
	ClassDB::add_signal(get_class_static(), MethodInfo("extensions_reloaded"));
	ClassDB::add_signal(get_class_static(), MethodInfo("extension_loaded", extension));
	ClassDB::add_signal(get_class_static(), MethodInfo("extension_unloading", extension));
}

namespace zvextension_manager_local {
bool core_extensions_registered = false;
} // namespace zvextension_manager_local

void register_core_extensions() {
	ZVExtension::register_interface_functions();
	ZVExtensionManager::get_singleton()->load_extensions();
	ZVExtensionManager::get_singleton()->initialize_extensions(ZVExtension::INITIALIZATION_LEVEL_CORE);
	zvextension_manager_local::core_extensions_registered = true;
}

void unregister_core_extensions() {
	if (zvextension_manager_local::core_extensions_registered) {
		ZVExtensionManager::get_singleton()->deinitialize_extensions(ZVExtension::INITIALIZATION_LEVEL_CORE);
		zvextension_manager_local::core_extensions_registered = false;
	}
	ZVExtension::clear_interface_functions();
}
