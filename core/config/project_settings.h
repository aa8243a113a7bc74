#pragma once

// ProjectSettings: the engine-wide store of the project's configuration.
//
// Named values with slash-separated keys (`application/run/main_scene`), each
// with an order, flags and an initial value. Keys may carry feature-tag variants
// ("a/b.windows") that override the plain key on systems with that feature; an
// index built on every change finds them without scanning. Changes bump a
// counter that hot readers compare against, and are announced by one deferred
// `settings_changed` emission per batch. The store also reads and writes the
// project files (text and binary) and maps engine paths to host paths.
//
// One recursive lock guards the store; the order and flag setters, `clear` and
// the path mappings take it too.

#include "core/object/object.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "core/templates/rb_map.h"
#include "core/variant/variant.h"

template <typename T>
class TypedArray;

class ProjectSettings : public Object {
	ZVCLASS(ProjectSettings, Object);

public:
	static constexpr int CONFIG_VERSION = 5;
	static constexpr int NO_BUILTIN_ORDER_BASE = 1 << 16;

	struct AutoloadInfo {
		StringName name;
		String path;
		bool is_singleton = false;
	};

private:
	struct VariantContainer {
		int order = 0;
		bool basic = false;
		bool internal = false;
		Variant variant;
		Variant initial;
		bool restart_if_changed = false;
	};

	static ProjectSettings *singleton;

	mutable Mutex lock;
	bool is_emit_pending = false;
	int changed_counter = 1;
	HashSet<StringName> changed_settings;
	int last_order = NO_BUILTIN_ORDER_BASE;
	int last_builtin_order = 0;
	uint64_t last_save_time = 0;
	HashMap<StringName, VariantContainer> props;
	String resource_path;
	HashMap<StringName, PropertyInfo> custom_prop_info;
	bool using_datapack = false;
	bool project_loaded = false;
	List<String> input_presets;
	HashSet<String> custom_features;
	struct FeatureOverride {
		StringName feature;
		StringName setting;
	};
	HashMap<StringName, LocalVector<FeatureOverride>> feature_overrides;
	LocalVector<String> hidden_prefixes;
	HashMap<StringName, AutoloadInfo> autoloads;
	Vector<StringName> autoload_order;
	HashMap<StringName, String> global_groups;
	String project_data_dir_name;

	void _queue_changed(const StringName &p_name);
	void _emit_changed();
	void _add_autoload_or_group(const StringName &p_name, const Variant &p_value);
	void _remove_autoload_or_group(const StringName &p_name);
	Variant _get_with_override(const StringName &p_name, const Vector<String> *p_features) const;

	// Project files.
	Error _load_settings_binary(const String &p_path);
	Error _save_settings_binary(const String &p_file, const RBMap<String, List<String>> &p_props,
								const HashMap<String, Variant> &p_custom, const String &p_custom_features);
	Error _save_settings_text(const String &p_file, const RBMap<String, List<String>> &p_props,
							  const HashMap<String, Variant> &p_custom, const String &p_custom_features);
	Variant _value_for_save(const String &p_name, const HashMap<String, Variant> &p_custom) const;
	void _convert_to_last_version(int p_from_version);

	// Set-up.
	Error _setup(const String &p_path, const String &p_main_pack, bool p_upwards, bool p_ignore_override);
	Error _load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path);
	Error _load_override_files(const String &p_exec_dir);
	void _define_builtin_settings();

	// The script surface.
	Variant global_class_list; // An Array once loaded.
	bool global_class_list_loaded = false;
	// Groups of each scene file, by the scene's path as the cache names it.
	HashMap<StringName, HashSet<StringName>> scene_groups_cache;
	// Registers the classes of the global class cache file with the script
	// server and reloads the UID cache: a pack may have brought both anew.
	void _reload_global_classes();
	void _set_setting_bind(const String &p_setting, const Variant &p_value);
	Variant _get_setting_bind(const String &p_setting, const Variant &p_default_value) const;
	void _add_property_info_bind(const Dictionary &p_info);
	bool _load_resource_pack_bind(const String &p_pack, bool p_replace_files, int p_offset);
	Error _save_custom_bind(const String &p_path);
	Vector<String> _get_changed_settings_bind() const { return get_changed_settings(); }

protected:
	static void _bind_methods();
	bool _property_can_revert(const StringName &p_name) const;
	bool _property_get_revert(const StringName &p_name, Variant &r_property) const;

public:
	static ProjectSettings *get_singleton();

	// The store's set: a nil value removes the setting; `_custom_features` adds
	// feature tags; names with '.' are indexed as feature overrides.
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;

	void set_setting(const String &p_setting, const Variant &p_value);
	Variant get_setting(const String &p_setting, const Variant &p_default_value = Variant()) const;
	bool has_setting(const String &p_var) const;
	Variant get_setting_with_override(const StringName &p_name) const;
	Variant get_setting_with_override_and_custom_features(const StringName &p_name,
														  const Vector<String> &p_features) const;

	int get_order(const String &p_name) const;
	void set_order(const String &p_name, int p_order);
	void set_builtin_order(const String &p_name);
	void set_initial_value(const String &p_name, const Variant &p_value);
	void set_restart_if_changed(const String &p_name, bool p_restart);
	void set_as_basic(const String &p_name, bool p_basic);
	void set_as_internal(const String &p_name, bool p_internal);
	void set_ignore_value_in_docs(const String &p_name, bool p_ignore);
	void add_hidden_prefix(const String &p_prefix);
	void clear(const String &p_name);
	bool property_can_revert(const String &p_name) const;
	Variant property_get_revert(const String &p_name) const;
	void set_custom_property_info(const PropertyInfo &p_info);
	// Writes a description without requiring the setting to exist.
	void set_custom_property_info_unchecked(const PropertyInfo &p_info);

	String localize_path(const String &p_path) const;
	String globalize_path(const String &p_path) const;

	int get_changed_settings_counter() const { return changed_counter; }
	Vector<String> get_changed_settings() const;
	bool check_changed_settings_in_group(const String &p_setting_prefix) const;
	String get_resource_path() const { return resource_path; }
	bool has_custom_feature(const String &p_feature) const;
	uint64_t get_last_saved_time() const { return last_save_time; }
	bool is_using_datapack() const { return using_datapack; }
	bool is_project_loaded() const { return project_loaded; }

	// Project files. Override files may not set the project-only settings.
	Error _load_settings_text(const String &p_path, bool p_is_override = false);
	Error save();
	Error save_custom(const String &p_path = "", const HashMap<String, Variant> &p_custom = HashMap<String, Variant>(),
					  const Vector<String> &p_custom_features = Vector<String>(), bool p_merge_with_current = true);

	// Set-up: finds the project (packs beside the executable, then the project
	// folder), loads its settings and the override files.
	Error setup(const String &p_path, const String &p_main_pack, bool p_upwards = false,
				bool p_ignore_override = false);
	// Mounts a data pack; the pack directory access serves "res://" afterwards.
	bool _load_resource_pack(const String &p_pack, bool p_replace_files = true, int p_offset = 0,
							 bool p_main_pack = false);
	String get_project_data_dir_name() const { return project_data_dir_name; }
	String get_project_data_path() const;
	// The global script classes recorded in the project data folder, loaded once.
	TypedArray<Dictionary> get_global_class_list();
	String get_global_class_list_path() const;
	String get_scene_groups_cache_path() const;
	// Reads the groups each scene declares; a missing cache file leaves it empty.
	void load_scene_groups_cache();
	const HashMap<StringName, HashSet<StringName>> &get_scene_groups_cache() const { return scene_groups_cache; }

	// Autoloads and global groups.
	const Vector<StringName> &get_autoload_order() const { return autoload_order; }
	bool has_autoload(const StringName &p_autoload) const;
	AutoloadInfo get_autoload(const StringName &p_name) const;
	void add_autoload(const AutoloadInfo &p_autoload, bool p_prepend = false);
	void remove_autoload(const StringName &p_autoload);
	const HashMap<StringName, String> &get_global_groups_list() const { return global_groups; }

	ProjectSettings();
	~ProjectSettings() override;
};

// Declares a setting a subsystem reads: defines it with its default when absent
// and answers the effective value.
Variant _GLOBAL_DEF(const String &p_var, const Variant &p_default, bool p_restart_if_changed = false,
					bool p_ignore_value_in_docs = false, bool p_basic = false, bool p_internal = false);
Variant _GLOBAL_DEF(const PropertyInfo &p_info, const Variant &p_default, bool p_restart_if_changed = false,
					bool p_ignore_value_in_docs = false, bool p_basic = false, bool p_internal = false);

#define GLOBAL_DEF(m_var, m_value) _GLOBAL_DEF(m_var, m_value)
#define GLOBAL_DEF_BASIC(m_var, m_value) _GLOBAL_DEF(m_var, m_value, false, false, true)
#define GLOBAL_DEF_RST(m_var, m_value) _GLOBAL_DEF(m_var, m_value, true)
#define GLOBAL_GET(m_var) ProjectSettings::get_singleton()->get_setting_with_override(m_var)
