#include "core/config/project_settings.h"
#include "core/object/script_language.h"
#include "core/templates/sort_array.h"

ScriptLanguage *ScriptServer::_languages[MAX_LANGUAGES] = {};
int ScriptServer::_language_count = 0;
bool ScriptServer::languages_ready = false;
Mutex ScriptServer::languages_mutex;
HashMap<StringName, ScriptServer::GlobalScriptClass> ScriptServer::global_classes;

namespace script_server_local {

thread_local bool thread_entered = false;

// Set by the destruction of a static made after the server's own statics, so
// it runs before them: backtraces asked for during exit find nothing to do.
bool process_exiting = false;
struct ExitMark {
	~ExitMark() { process_exiting = true; }
} exit_mark;

struct GlobalClassNameOrder {
	bool operator()(const StringName &p_a, const StringName &p_b) const { return String(p_a) < String(p_b); }
};

bool is_complete_class_entry(const Dictionary &p_entry) {
	return p_entry.has("class") && p_entry.has("language") && p_entry.has("path") && p_entry.has("base") &&
		   p_entry.has("is_abstract") && p_entry.has("is_tool");
}

} // namespace script_server_local

Error ScriptServer::register_language(ScriptLanguage *p_language) {
	MutexLock lock(languages_mutex);
	ERR_FAIL_NULL_V(p_language, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(_language_count >= MAX_LANGUAGES, ERR_UNAVAILABLE,
						"Script languages limit has been reach, cannot register more.");
	for (int i = 0; i < _language_count; i++) {
		const ScriptLanguage *other_language = _languages[i];
		ERR_FAIL_COND_V_MSG(other_language->get_extension() == p_language->get_extension(), ERR_ALREADY_EXISTS,
							"A script language with extension '" + p_language->get_extension() +
									"' is already registered.");
		ERR_FAIL_COND_V_MSG(other_language->get_name() == p_language->get_name(), ERR_ALREADY_EXISTS,
							"A script language with name '" + p_language->get_name() + "' is already registered.");
		ERR_FAIL_COND_V_MSG(other_language->get_type() == p_language->get_type(), ERR_ALREADY_EXISTS,
							"A script language with type '" + p_language->get_type() + "' is already registered.");
	}
	_languages[_language_count++] = p_language;
	if (languages_ready) {
		p_language->init();
	}
	return OK;
}

Error ScriptServer::unregister_language(const ScriptLanguage *p_language) {
	MutexLock lock(languages_mutex);
	for (int i = 0; i < _language_count; i++) {
		if (_languages[i] == p_language) {
			_language_count--;
			if (i < _language_count) {
				_languages[i] = _languages[_language_count];
			}
			_languages[_language_count] = nullptr;
			return OK;
		}
	}
	return ERR_DOES_NOT_EXIST;
}

ScriptLanguage *ScriptServer::get_language(int p_idx) {
	MutexLock lock(languages_mutex);
	ERR_FAIL_INDEX_V(p_idx, _language_count, nullptr);
	return _languages[p_idx];
}

int ScriptServer::get_language_count() {
	return _language_count;
}

void ScriptServer::_add_global_classes_from(const Array &p_classes) {
	for (int i = 0; i < p_classes.size(); i++) {
		const Variant &element = p_classes[i];
		if (element.get_type() != Variant::DICTIONARY) {
			continue;
		}
		const Dictionary entry = element;
		if (!script_server_local::is_complete_class_entry(entry)) {
			continue;
		}
		add_global_class(entry["class"], entry["base"], entry["language"], entry["path"].stringify(),
						 !entry["is_abstract"].is_zero(), !entry["is_tool"].is_zero());
	}
}

void ScriptServer::init_languages() {
	clear_global_classes();
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings && settings->has_setting("_global_script_classes")) {
		_add_global_classes_from(settings->get_setting_with_override("_global_script_classes"));
		settings->clear("_global_script_classes");
	}
	HashSet<ScriptLanguage *> languages;
	{
		MutexLock lock(languages_mutex);
		for (int i = 0; i < _language_count; i++) {
			languages.insert(_languages[i]);
		}
	}
	for (ScriptLanguage *language : languages) {
		language->init();
	}
	MutexLock lock(languages_mutex);
	languages_ready = true;
}

void ScriptServer::finish_languages() {
	HashSet<ScriptLanguage *> languages;
	{
		MutexLock lock(languages_mutex);
		for (int i = 0; i < _language_count; i++) {
			languages.insert(_languages[i]);
		}
	}
	for (ScriptLanguage *language : languages) {
		language->finish();
	}
	{
		MutexLock lock(languages_mutex);
		languages_ready = false;
	}
	clear_global_classes();
}

bool ScriptServer::are_languages_initialized() {
	MutexLock lock(languages_mutex);
	return languages_ready;
}

void ScriptServer::thread_enter() {
	if (script_server_local::thread_entered) {
		return;
	}
	MutexLock lock(languages_mutex);
	if (!languages_ready) {
		return;
	}
	for (int i = 0; i < _language_count; i++) {
		_languages[i]->thread_enter();
	}
	script_server_local::thread_entered = true;
}

void ScriptServer::thread_exit() {
	if (!script_server_local::thread_entered) {
		return;
	}
	MutexLock lock(languages_mutex);
	if (!languages_ready) {
		return;
	}
	for (int i = 0; i < _language_count; i++) {
		_languages[i]->thread_exit();
	}
	script_server_local::thread_entered = false;
}

void ScriptServer::add_global_class(const StringName &p_class, const StringName &p_base, const StringName &p_language,
									const String &p_path, bool p_is_abstract, bool p_is_tool) {
	ERR_FAIL_COND_MSG(p_class == p_base ||
							  (global_classes.has(p_base) && get_global_class_native_base(p_base) == p_class),
					  "Cyclic inheritance in script class.");
	GlobalScriptClass *existing = global_classes.getptr(p_class);
	if (existing) {
		if (existing->base == p_base && existing->path == p_path && existing->language == p_language) {
			return;
		}
		existing->base = p_base;
		existing->path = p_path;
		existing->language = p_language;
		existing->is_abstract = p_is_abstract;
		existing->is_tool = p_is_tool;
		return;
	}
	global_classes.insert(p_class, GlobalScriptClass{p_language, p_path, p_base, p_is_abstract, p_is_tool});
}

void ScriptServer::clear_global_classes() {
	global_classes.clear();
}

bool ScriptServer::is_global_class(const StringName &p_class) {
	return global_classes.has(p_class);
}

String ScriptServer::get_global_class_path(const StringName &p_class) {
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	return global_classes[p_class].path;
}

StringName ScriptServer::get_global_class_native_base(const StringName &p_class) {
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	StringName base = global_classes[p_class].base;
	// A re-added class can close a cycle the add-time check cannot see; the walk
	// is bounded by the table size so such a chain cannot hang the caller.
	uint32_t steps = 0;
	while (global_classes.has(base)) {
		ERR_FAIL_COND_V_MSG(++steps > global_classes.size(), StringName(), "Cyclic inheritance in script class.");
		base = global_classes[base].base;
	}
	return base;
}

void ScriptServer::get_global_class_list(LocalVector<StringName> &r_global_classes) {
	if (global_classes.is_empty()) {
		return;
	}
	const uint32_t start = r_global_classes.size();
	r_global_classes.reserve(start + global_classes.size());
	for (const KeyValue<StringName, GlobalScriptClass> &entry : global_classes) {
		r_global_classes.push_back(entry.key);
	}
	SortArray<StringName, script_server_local::GlobalClassNameOrder> sorter;
	sorter.sort(r_global_classes.ptr() + start, int64_t(global_classes.size()));
}

Vector<Ref<ScriptBacktrace>> ScriptServer::capture_script_backtraces(bool p_include_variables) {
	Vector<Ref<ScriptBacktrace>> result;
	if (script_server_local::process_exiting) {
		return result;
	}
	MutexLock lock(languages_mutex);
	if (!languages_ready) {
		return result;
	}
	result.resize(_language_count);
	for (int i = 0; i < _language_count; i++) {
		result.write[i] = Ref<ScriptBacktrace>(memnew(ScriptBacktrace(_languages[i], p_include_variables)));
	}
	return result;
}
