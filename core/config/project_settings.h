#pragma once

// The project's configuration: named values such as `application/config/name`.
//
// This is the store's least form: named values with the built-in defaults of the
// settings the OS layer reads, the custom feature tags and the resource path. The
// settings files, feature-tag overrides, orders and change notifications belong
// to the full store. One instance exists while a project is set up; reads and
// writes happen on the main thread during start-up.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/variant/variant.h"

class ProjectSettings {
	static ProjectSettings *singleton;

	HashMap<StringName, Variant> props;
	String resource_path;
	HashSet<String> custom_features;

public:
	// Null before the store is created and after it is destroyed.
	static ProjectSettings *get_singleton();

	// A nil value removes the setting. The name `_custom_features` adds the
	// comma-separated tags of its value to the custom features instead.
	void set_setting(const String &p_name, const Variant &p_value);
	bool has_setting(const String &p_name) const;
	// The setting's value; nil when there is no such setting.
	Variant get_setting_with_override(const StringName &p_name) const;

	// The project's host directory, without a trailing '/'; empty until set up.
	String get_resource_path() const { return resource_path; }
	bool has_custom_feature(const String &p_feature) const;

	// Defines the built-in settings this store knows with their defaults.
	ProjectSettings();
	~ProjectSettings();
	ProjectSettings(const ProjectSettings &) = delete;
	ProjectSettings &operator=(const ProjectSettings &) = delete;
};
