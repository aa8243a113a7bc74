// What scripts see of ProjectSettings: its methods, the settings_changed
// signal, the revert hooks and the small operations that exist only for them.

#include "core/config/project_settings.h"

#include "core/io/config_file.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/typed_array.h"

void ProjectSettings::_set_setting_bind(const String &p_setting, const Variant &p_value) {
	set(StringName(p_setting), p_value);
}

Variant ProjectSettings::_get_setting_bind(const String &p_setting, const Variant &p_default_value) const {
	if (has_setting(p_setting)) {
		return get(StringName(p_setting));
	}
	return p_default_value;
}

void ProjectSettings::_add_property_info_bind(const Dictionary &p_info) {
	ERR_FAIL_COND_MSG(!p_info.has("name"), "Property info is missing \"name\" field.");
	ERR_FAIL_COND_MSG(!p_info.has("type"), "Property info is missing \"type\" field.");
	if (p_info.has("usage")) {
		WARN_PRINT("\"usage\" is not supported in add_property_info().");
	}
	PropertyInfo pinfo;
	pinfo.name = p_info["name"];
	ERR_FAIL_COND(!has_setting(pinfo.name));
	const int64_t type = p_info["type"];
	if (type < 0 || type >= Variant::VARIANT_MAX) {
		// Reported in the words of an index check on the description's type field.
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, type, Variant::VARIANT_MAX, "pinfo.type",
							  "Variant::VARIANT_MAX");
		return;
	}
	pinfo.type = Variant::Type(type);
	if (p_info.has("hint")) {
		pinfo.hint = PropertyHint(int(p_info["hint"]));
	}
	if (p_info.has("hint_string")) {
		pinfo.hint_string = p_info["hint_string"];
	}
	set_custom_property_info(pinfo);
}

bool ProjectSettings::_load_resource_pack_bind(const String &p_pack, bool p_replace_files, int p_offset) {
	return _load_resource_pack(p_pack, p_replace_files, p_offset, false);
}

Error ProjectSettings::_save_custom_bind(const String &p_path) {
	return save_custom(p_path);
}

bool ProjectSettings::_property_can_revert(const StringName &p_name) const {
	return has_setting(p_name) && !String(p_name).begins_with("editor_overrides/");
}

bool ProjectSettings::_property_get_revert(const StringName &p_name, Variant &r_property) const {
	MutexLock guard(lock);
	const VariantContainer *record = props.getptr(p_name);
	if (!record) {
		return false;
	}
	r_property = record->initial.recursive_duplicate(false, DEEP_DUPLICATE_NONE, 0);
	return true;
}

String ProjectSettings::get_global_class_list_path() const {
	return get_project_data_path().path_join("global_script_class_cache.cfg");
}

TypedArray<Dictionary> ProjectSettings::get_global_class_list() {
	if (!global_class_list_loaded) {
		Ref<ConfigFile> cache;
		cache.instantiate();
		if (cache->load(get_global_class_list_path()) == OK) {
			global_class_list = Array(cache->get_value("", "list", Array()));
		} else {
			ERR_PRINT("Could not load global script cache.");
		}
		global_class_list_loaded = true;
	}
	return TypedArray<Dictionary>(Array(global_class_list));
}

void ProjectSettings::_bind_methods() {
	ClassDB::bind_method("has_setting", &ProjectSettings::has_setting);
	ClassDB::bind_method("set_setting", &ProjectSettings::_set_setting_bind);
	ClassDB::bind_method("get_setting", &ProjectSettings::_get_setting_bind, Variant());
	ClassDB::bind_method("get_setting_with_override", &ProjectSettings::get_setting_with_override);
	ClassDB::bind_method("get_global_class_list", &ProjectSettings::get_global_class_list);
	ClassDB::bind_method("get_setting_with_override_and_custom_features",
						 &ProjectSettings::get_setting_with_override_and_custom_features);
	ClassDB::bind_method("set_order", &ProjectSettings::set_order);
	ClassDB::bind_method("get_order", &ProjectSettings::get_order);
	ClassDB::bind_method("set_initial_value", &ProjectSettings::set_initial_value);
	ClassDB::bind_method("set_as_basic", &ProjectSettings::set_as_basic);
	ClassDB::bind_method("set_as_internal", &ProjectSettings::set_as_internal);
	ClassDB::bind_method("add_property_info", &ProjectSettings::_add_property_info_bind);
	ClassDB::bind_method("set_restart_if_changed", &ProjectSettings::set_restart_if_changed);
	ClassDB::bind_method("clear", &ProjectSettings::clear);
	ClassDB::bind_method("localize_path", &ProjectSettings::localize_path);
	ClassDB::bind_method("globalize_path", &ProjectSettings::globalize_path);
	ClassDB::bind_method("save", &ProjectSettings::save);
	ClassDB::bind_method("load_resource_pack", &ProjectSettings::_load_resource_pack_bind, true, 0);
	ClassDB::bind_method("save_custom", &ProjectSettings::_save_custom_bind);
	ClassDB::bind_method("get_changed_settings", &ProjectSettings::_get_changed_settings_bind);
	ClassDB::bind_method("check_changed_settings_in_group", &ProjectSettings::check_changed_settings_in_group);

	ClassDB::add_signal(get_class_static(), MethodInfo("settings_changed"));
}
