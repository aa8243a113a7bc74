#include "core/extension/zvextension.h"

#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/object/zv_type.h"

HashMap<StringName, ZVExtensionInterfaceFunctionPtr> ZVExtension::zvextension_interface_functions;

void ZVExtension::_bind_methods() {
	ClassDB::bind_method("is_library_open", &ZVExtension::is_library_open);
	ClassDB::bind_method("get_minimum_library_initialization_level",
						 &ZVExtension::get_minimum_library_initialization_level);
	ClassDB::bind_compatibility_method("open_library", &ZVExtension::_open_library_compat);
	ClassDB::bind_compatibility_method("close_library", &ZVExtension::_close_library_compat);
	ClassDB::bind_compatibility_method("initialize_library", &ZVExtension::_initialize_library_compat);
	BIND_ENUM_CONSTANT(INITIALIZATION_LEVEL_CORE);
	BIND_ENUM_CONSTANT(INITIALIZATION_LEVEL_SERVERS);
	BIND_ENUM_CONSTANT(INITIALIZATION_LEVEL_SCENE);
	BIND_ENUM_CONSTANT(INITIALIZATION_LEVEL_EDITOR);
}

Error ZVExtension::open_library(const String &p_path, const Ref<ZVExtensionLoader> &p_loader) {
	ERR_FAIL_COND_V_MSG(p_loader.is_null(), FAILED, "Can't open ZVExtension without a loader.");
	loader = p_loader;
	Error err = loader->open_library(p_path);
	ERR_FAIL_COND_V_MSG(err == ERR_FILE_NOT_FOUND, err,
						vformat("ZVExtension dynamic library not found: '%s'.", p_path));
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Can't open ZVExtension dynamic library: '%s'.", p_path));
	err = loader->initialize(&ZVExtension::get_interface_function, Ref<ZVExtension>(this), &initialization);
	if (err != OK) {
		loader->close_library();
		return err;
	}
	level_initialized = -1;
	return OK;
}

void ZVExtension::close_library() {
	ERR_FAIL_COND(!is_library_open());
	loader->close_library();
	icon_paths_by_class.clear();
}

bool ZVExtension::is_library_open() const {
	return loader.is_valid() && loader->is_library_open();
}

ZVExtension::InitializationLevel ZVExtension::get_minimum_library_initialization_level() const {
	ERR_FAIL_COND_V(!is_library_open(), INITIALIZATION_LEVEL_CORE);
	return InitializationLevel(initialization.minimum_level);
}

void ZVExtension::initialize_library(InitializationLevel p_level) {
	ERR_FAIL_COND(!is_library_open());
	ERR_FAIL_COND_MSG(
			p_level <= int32_t(level_initialized),
			vformat("Level '%d' must be higher than the current level '%d'", int(p_level), int(level_initialized)));
	level_initialized = int32_t(p_level);
	ERR_FAIL_NULL(initialization.initialize);
	initialization.initialize(initialization.user_data, int32_t(p_level));
}

void ZVExtension::deinitialize_library(InitializationLevel p_level) {
	ERR_FAIL_COND(!is_library_open());
	ERR_FAIL_COND(p_level > int32_t(level_initialized));
	level_initialized = int32_t(p_level) - 1;
	ERR_FAIL_NULL(initialization.deinitialize);
	initialization.deinitialize(initialization.user_data, int32_t(p_level));
}

String ZVExtension::get_extension_list_config_file() {
	return ProjectSettings::get_singleton()->get_project_data_path().path_join("extension_list.cfg");
}

void ZVExtension::register_interface_function(const StringName &p_function_name,
											  ZVExtensionInterfaceFunctionPtr p_function) {
	ERR_FAIL_COND_MSG(zvextension_interface_functions.has(p_function_name),
					  vformat("Attempt to register interface function '%s', which appears to be already registered.",
							  String(p_function_name)));
	zvextension_interface_functions.insert(p_function_name, p_function);
}

ZVExtensionInterfaceFunctionPtr ZVExtension::get_interface_function(const char *p_name) {
	const ZVExtensionInterfaceFunctionPtr *function = zvextension_interface_functions.getptr(StringName(p_name));
	ERR_FAIL_NULL_V_MSG(function, nullptr,
						vformat("Attempt to get non-existent interface function: '%s'.", String(p_name)));
	return *function;
}

void ZVExtension::clear_interface_functions() {
	zvextension_interface_functions.clear();
}

ZVExtension::~ZVExtension() {
	if (is_library_open()) {
		close_library();
	}
	for (KeyValue<StringName, Extension *> &entry : extension_classes) {
		memdelete(entry.value);
	}
	extension_classes.clear();
}
