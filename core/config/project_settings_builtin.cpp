// The built-in settings and the definition function every subsystem declares
// its settings with.

#include "core/config/project_settings.h"

#include "core/input/input_map.h"
#include "core/io/compression.h"
#include "core/variant/dictionary.h"

namespace project_settings_builtin_local {

enum DefineMode {
	NAME,
	INFO,
	DESC,
	DIRECT,
};

enum BuiltinFlags {
	FLAG_BASIC = 1,
	FLAG_RESTART = 2,
	FLAG_INTERNAL = 4,
};

// Editing hints of the built-in descriptions.
constexpr PropertyHint HINT_NONE = PROPERTY_HINT_NONE;
constexpr PropertyHint HINT_RANGE = PropertyHint(1);
constexpr PropertyHint HINT_ENUM = PropertyHint(2);
constexpr PropertyHint HINT_FILE = PropertyHint(13);
constexpr PropertyHint HINT_MULTILINE_TEXT = PropertyHint(18);
constexpr PropertyHint HINT_LOCALIZABLE_STRING = PropertyHint(33);

void define(DefineMode p_mode, const char *p_key, Variant::Type p_type, const Variant &p_default, PropertyHint p_hint,
			const char *p_hint_string, int p_flags) {
	const bool restart = p_flags & FLAG_RESTART;
	const bool basic = p_flags & FLAG_BASIC;
	const bool internal = p_flags & FLAG_INTERNAL;
	const PropertyInfo info(p_type, p_key, p_hint, p_hint_string);
	switch (p_mode) {
		case NAME:
			_GLOBAL_DEF(p_key, p_default, restart, false, basic, internal);
			break;
		case INFO:
			_GLOBAL_DEF(info, p_default, restart, false, basic, internal);
			break;
		case DESC:
			ProjectSettings::get_singleton()->set_custom_property_info_unchecked(info);
			break;
		case DIRECT:
			_GLOBAL_DEF(p_key, p_default, restart, false, basic, internal);
			ProjectSettings::get_singleton()->set_custom_property_info_unchecked(info);
			break;
	}
}

// One "input/" setting per built-in action of the input map, in the table's
// order, when the input map exists already (start-up creates it first).
void register_builtin_input_settings() {
	InputMap *map = InputMap::get_singleton();
	if (!map) {
		return;
	}
	for (const KeyValue<String, List<Ref<InputEvent>>> &entry : map->get_builtin_action_table()) {
		Array events;
		for (const Ref<InputEvent> &event : entry.value) {
			events.push_back(Variant(static_cast<const Object *>(event.ptr())));
		}
		Dictionary action;
		action["deadzone"] = 0.5;
		action["events"] = events;
		_GLOBAL_DEF("input/" + entry.key, action);
	}
}

} // namespace project_settings_builtin_local

Variant _GLOBAL_DEF(const String &p_var, const Variant &p_default, bool p_restart_if_changed,
					bool p_ignore_value_in_docs, bool p_basic, bool p_internal) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings->has_setting(p_var)) {
		settings->set(p_var, p_default);
	}
	const Variant value = settings->get_setting_with_override(p_var);
	settings->set_initial_value(p_var, p_default);
	settings->set_builtin_order(p_var);
	settings->set_as_basic(p_var, p_basic);
	settings->set_restart_if_changed(p_var, p_restart_if_changed);
	settings->set_ignore_value_in_docs(p_var, p_ignore_value_in_docs);
	settings->set_as_internal(p_var, p_internal);
	return value;
}

Variant _GLOBAL_DEF(const PropertyInfo &p_info, const Variant &p_default, bool p_restart_if_changed,
					bool p_ignore_value_in_docs, bool p_basic, bool p_internal) {
	const Variant value =
			_GLOBAL_DEF(p_info.name, p_default, p_restart_if_changed, p_ignore_value_in_docs, p_basic, p_internal);
	ProjectSettings::get_singleton()->set_custom_property_info(p_info);
	return value;
}

void ProjectSettings::set_custom_property_info_unchecked(const PropertyInfo &p_info) {
	MutexLock guard(lock);
	custom_prop_info[StringName(p_info.name)] = p_info;
}

void ProjectSettings::_define_builtin_settings() {
	using namespace project_settings_builtin_local;
#define BUILTIN_SETTING(m_mode, m_key, m_type, m_default, m_hint, m_hint_string, m_flags)                              \
	define(m_mode, m_key, Variant::m_type, m_default, HINT_##m_hint, m_hint_string, m_flags);
#define INPUT_ACTIONS register_builtin_input_settings();
#include "core/config/project_settings_builtin.inc"
#undef INPUT_ACTIONS
#undef BUILTIN_SETTING
	add_hidden_prefix("input/");
}

ProjectSettings::ProjectSettings() {
	CRASH_COND_MSG(singleton != nullptr, "Instantiating a new ProjectSettings singleton is not supported.");
	singleton = this;
	_define_builtin_settings();
}

ProjectSettings::~ProjectSettings() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
