#include "core/config/project_settings.h"

ProjectSettings *ProjectSettings::singleton = nullptr;

ProjectSettings *ProjectSettings::get_singleton() {
	return singleton;
}

void ProjectSettings::set_setting(const String &p_name, const Variant &p_value) {
	if (p_value.get_type() == Variant::NIL) {
		props.erase(p_name);
		return;
	}
	if (p_name == "_custom_features") {
		const String features = p_value;
		for (const String &feature : features.split(",")) {
			custom_features.insert(feature);
		}
		return;
	}
	props[p_name] = p_value;
}

bool ProjectSettings::has_setting(const String &p_name) const {
	return props.has(p_name);
}

Variant ProjectSettings::get_setting_with_override(const StringName &p_name) const {
	const Variant *value = props.getptr(p_name);
	return value ? *value : Variant();
}

bool ProjectSettings::has_custom_feature(const String &p_feature) const {
	return custom_features.has(p_feature);
}

ProjectSettings::ProjectSettings() {
	singleton = this;
	set_setting("application/config/name", "");
	set_setting("application/config/use_custom_user_dir", false);
	set_setting("application/config/custom_user_dir_name", "");
}

ProjectSettings::~ProjectSettings() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
