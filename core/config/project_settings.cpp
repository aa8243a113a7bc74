#include "core/config/project_settings.h"

#include "core/io/dir_access.h"
#include "core/object/callable_mp.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/templates/rb_set.h"

ProjectSettings *ProjectSettings::singleton = nullptr;

ProjectSettings *ProjectSettings::get_singleton() {
	return singleton;
}

bool ProjectSettings::_set(const StringName &p_name, const Variant &p_value) {
	MutexLock guard(lock);
	const VariantContainer *existing = props.getptr(p_name);
	if (p_value.get_type() != Variant::NIL && existing && existing->variant.hash_compare(p_value)) {
		return true;
	}
	const String name = p_name;
	if (p_value.get_type() == Variant::NIL) {
		props.erase(p_name);
		if (name.begins_with("autoload/") || name.begins_with("global_group/")) {
			_remove_autoload_or_group(p_name);
		}
	} else if (name == "_custom_features") {
		for (const String &feature : String(p_value).split(",")) {
			custom_features.insert(feature);
		}
	} else {
		if (name.find_char('.') != -1) {
			const Vector<String> parts = name.split(".");
			LocalVector<FeatureOverride> *list = feature_overrides.getptr(parts[0]);
			if (!list) {
				list = &feature_overrides.insert(parts[0], LocalVector<FeatureOverride>())->value;
			}
			for (int i = 1; i < parts.size(); i++) {
				list->push_back({parts[i].strip_edges(), p_name});
			}
		}
		VariantContainer *record = props.getptr(p_name);
		if (record) {
			record->variant = p_value;
		} else {
			VariantContainer created;
			created.order = last_order++;
			created.variant = p_value;
			props.insert(p_name, created);
		}
		if (name.begins_with("autoload_prepend/") || name.begins_with("autoload/") ||
			name.begins_with("global_group/")) {
			_add_autoload_or_group(p_name, p_value);
		}
	}
	changed_counter++;
	_queue_changed(p_name);
	return true;
}

bool ProjectSettings::_get(const StringName &p_name, Variant &r_ret) const {
	MutexLock guard(lock);
	const VariantContainer *record = props.getptr(p_name);
	if (!record) {
		return false;
	}
	r_ret = record->variant;
	return true;
}

void ProjectSettings::_queue_changed(const StringName &p_name) {
	changed_settings.insert(p_name);
	CallQueue *queue = MessageQueue::get_singleton();
	if (!queue || queue->get_reserved_bytes() == 0 || is_emit_pending) {
		return;
	}
	is_emit_pending = true;
	queue->push_callable(callable_mp(this, &ProjectSettings::_emit_changed));
}

void ProjectSettings::_emit_changed() {
	if (!is_emit_pending) {
		return;
	}
	is_emit_pending = false;
	emit_signal("settings_changed");
	MutexLock guard(lock);
	changed_settings.clear();
}

Vector<String> ProjectSettings::get_changed_settings() const {
	MutexLock guard(lock);
	Vector<String> names;
	for (const StringName &name : changed_settings) {
		names.push_back(name);
	}
	return names;
}

bool ProjectSettings::check_changed_settings_in_group(const String &p_setting_prefix) const {
	MutexLock guard(lock);
	for (const StringName &name : changed_settings) {
		if (String(name).begins_with(p_setting_prefix)) {
			return true;
		}
	}
	return false;
}

Variant ProjectSettings::_get_with_override(const StringName &p_name, const Vector<String> *p_features) const {
	MutexLock guard(lock);
	const LocalVector<FeatureOverride> *overrides = feature_overrides.getptr(p_name);
	if (overrides) {
		for (const FeatureOverride &entry : *overrides) {
			const String tag = entry.feature;
			const bool present = p_features ? p_features->has(tag.to_lower())
											: (OS::get_singleton() ? OS::get_singleton()->has_feature(tag)
																   : has_custom_feature(tag));
			const VariantContainer *record = present ? props.getptr(entry.setting) : nullptr;
			if (record) {
				return record->variant;
			}
		}
	}
	const VariantContainer *record = props.getptr(p_name);
	if (!record) {
		if (p_features) {
			WARN_PRINT("Property not found: " + String(p_name));
		} else {
			WARN_PRINT(vformat("Property not found: '%s'.", String(p_name)));
		}
		return Variant();
	}
	return record->variant;
}

Variant ProjectSettings::get_setting_with_override(const StringName &p_name) const {
	return _get_with_override(p_name, nullptr);
}

Variant ProjectSettings::get_setting_with_override_and_custom_features(const StringName &p_name,
																	   const Vector<String> &p_features) const {
	return _get_with_override(p_name, &p_features);
}

void ProjectSettings::set_setting(const String &p_setting, const Variant &p_value) {
	_set(p_setting, p_value);
}

Variant ProjectSettings::get_setting(const String &p_setting, const Variant &p_default_value) const {
	Variant value;
	return _get(p_setting, value) ? value : p_default_value;
}

bool ProjectSettings::has_setting(const String &p_var) const {
	MutexLock guard(lock);
	return props.has(StringName(p_var));
}

bool ProjectSettings::has_custom_feature(const String &p_feature) const {
	MutexLock guard(lock);
	return custom_features.has(p_feature);
}

namespace project_settings_local {

constexpr const char *NONEXISTENT = "Request for nonexistent project setting: '%s'.";

} // namespace project_settings_local

// The order and flag setters take the lock as well: another thread may be
// reading the store while a tool or script changes them.
#define ZV_SETTING_RECORD_OR_FAIL(m_name, m_retval)                                                                    \
	MutexLock guard(lock);                                                                                             \
	VariantContainer *record = props.getptr(StringName(m_name));                                                       \
	ERR_FAIL_NULL_V_MSG(record, m_retval, vformat(project_settings_local::NONEXISTENT, m_name))

int ProjectSettings::get_order(const String &p_name) const {
	MutexLock guard(lock);
	const VariantContainer *record = props.getptr(StringName(p_name));
	ERR_FAIL_NULL_V_MSG(record, -1, vformat(project_settings_local::NONEXISTENT, p_name));
	return record->order;
}

void ProjectSettings::set_order(const String &p_name, int p_order) {
	ZV_SETTING_RECORD_OR_FAIL(p_name, void());
	record->order = p_order;
}

void ProjectSettings::set_builtin_order(const String &p_name) {
	ZV_SETTING_RECORD_OR_FAIL(p_name, void());
	if (record->order >= NO_BUILTIN_ORDER_BASE) {
		record->order = last_builtin_order++;
	}
}

void ProjectSettings::set_initial_value(const String &p_name, const Variant &p_value) {
	ZV_SETTING_RECORD_OR_FAIL(p_name, void());
	record->initial = p_value.recursive_duplicate(false, DEEP_DUPLICATE_NONE, 0);
}

void ProjectSettings::set_restart_if_changed(const String &p_name, bool p_restart) {
	ZV_SETTING_RECORD_OR_FAIL(p_name, void());
	record->restart_if_changed = p_restart;
}

void ProjectSettings::set_as_basic(const String &p_name, bool p_basic) {
	ZV_SETTING_RECORD_OR_FAIL(p_name, void());
	record->basic = p_basic;
}

void ProjectSettings::set_as_internal(const String &p_name, bool p_internal) {
	ZV_SETTING_RECORD_OR_FAIL(p_name, void());
	record->internal = p_internal;
}

void ProjectSettings::set_ignore_value_in_docs(const String &p_name, bool) {
	ZV_SETTING_RECORD_OR_FAIL(p_name, void());
	(void)record;
}

void ProjectSettings::clear(const String &p_name) {
	ZV_SETTING_RECORD_OR_FAIL(p_name, void());
	(void)record;
	props.erase(StringName(p_name));
	_queue_changed(p_name);
}

#undef ZV_SETTING_RECORD_OR_FAIL

void ProjectSettings::add_hidden_prefix(const String &p_prefix) {
	MutexLock guard(lock);
	for (const String &prefix : hidden_prefixes) {
		ERR_FAIL_COND_MSG(prefix == p_prefix, vformat("Hidden prefix '%s' already exists.", p_prefix));
	}
	hidden_prefixes.push_back(p_prefix);
}

bool ProjectSettings::property_can_revert(const String &p_name) const {
	MutexLock guard(lock);
	const VariantContainer *record = props.getptr(StringName(p_name));
	return record && !record->initial.hash_compare(record->variant);
}

Variant ProjectSettings::property_get_revert(const String &p_name) const {
	MutexLock guard(lock);
	const VariantContainer *record = props.getptr(StringName(p_name));
	return record ? record->initial : Variant();
}

void ProjectSettings::set_custom_property_info(const PropertyInfo &p_info) {
	MutexLock guard(lock);
	ERR_FAIL_COND(!props.has(StringName(p_info.name)));
	custom_prop_info[StringName(p_info.name)] = p_info;
}

namespace project_settings_local {

struct ListedSetting {
	String name;
	Variant::Type type = Variant::NIL;
	int order = 0;
	uint32_t usage = 0;

	bool operator<(const ListedSetting &p_other) const {
		return order == p_other.order ? name < p_other.name : order < p_other.order;
	}
};

} // namespace project_settings_local

void ProjectSettings::_get_property_list(List<PropertyInfo> *p_list) const {
	using project_settings_local::ListedSetting;
	MutexLock guard(lock);
	p_list->push_back(PropertyInfo(Variant::NIL, "ProjectSettings", PROPERTY_HINT_NONE, "ProjectSettings",
								   PROPERTY_USAGE_CATEGORY));
	RBSet<ListedSetting> sorted;
	HashMap<String, Vector<ListedSetting>> override_groups;
	for (const KeyValue<StringName, VariantContainer> &E : props) {
		const VariantContainer &record = E.value;
		ListedSetting entry{E.key, record.variant.get_type(), record.order, 0};
		bool hidden = false;
		for (const String &prefix : hidden_prefixes) {
			hidden = hidden || entry.name.begins_with(prefix);
		}
		entry.usage = record.internal ? (PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL)
					  : hidden		  ? uint32_t(PROPERTY_USAGE_STORAGE)
									  : uint32_t(PROPERTY_USAGE_EDITOR | PROPERTY_USAGE_STORAGE);
		entry.usage |= record.basic ? (1u << 27) : 0;
		entry.usage |= record.restart_if_changed ? (1u << 11) : 0;
		const int dot = entry.name.rfind_char('.');
		if (dot != -1 && props.has(StringName(entry.name.substr(0, dot)))) {
			const String base = entry.name.substr(0, dot);
			Vector<ListedSetting> *group = override_groups.getptr(base);
			if (!group) {
				group = &override_groups.insert(base, Vector<ListedSetting>())->value;
			}
			group->push_back(entry);
		} else {
			sorted.insert(entry);
		}
	}
	auto emit = [&](const ListedSetting &p_entry) {
		const PropertyInfo *custom = custom_prop_info.getptr(StringName(p_entry.name));
		PropertyInfo info = custom ? *custom : PropertyInfo(p_entry.type, p_entry.name);
		info.name = p_entry.name;
		info.usage = p_entry.usage;
		p_list->push_back(info);
	};
	for (const ListedSetting &entry : sorted) {
		emit(entry);
		const Vector<ListedSetting> *group = override_groups.getptr(entry.name);
		if (group) {
			for (const ListedSetting &member : *group) {
				emit(member);
			}
		}
	}
}
