// ScriptLanguageExtension: the converters of the debugger hooks, the public
// lists, profiling and global class names.

#include "core/object/script_language_extension.h"

void ScriptLanguageExtension::_read_variables(const Dictionary &p_variables, const char *p_names_key,
											  List<String> *r_names, List<Variant> *r_values) const {
	if (p_variables.is_empty()) {
		return;
	}
	if (r_names && p_variables.has(p_names_key)) {
		for (const String &name : p_variables[p_names_key].operator PackedStringArray()) {
			r_names->push_back(name);
		}
	}
	if (r_values && p_variables.has("values")) {
		const Array values = p_variables["values"];
		for (int i = 0; i < values.size(); i++) {
			r_values->push_back(values[i]);
		}
	}
}

void ScriptLanguageExtension::debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values,
														   int p_max_subitems, int p_max_depth) {
	Dictionary variables;
	_zvvirtual__debug_get_stack_level_locals_call(&variables, p_level, p_max_subitems, p_max_depth);
	_read_variables(variables, "locals", p_locals, p_values);
}

void ScriptLanguageExtension::debug_get_stack_level_members(int p_level, List<String> *p_members,
															List<Variant> *p_values, int p_max_subitems,
															int p_max_depth) {
	Dictionary variables;
	_zvvirtual__debug_get_stack_level_members_call(&variables, p_level, p_max_subitems, p_max_depth);
	_read_variables(variables, "members", p_members, p_values);
}

void ScriptLanguageExtension::debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems,
												int p_max_depth) {
	Dictionary variables;
	_zvvirtual__debug_get_globals_call(&variables, p_max_subitems, p_max_depth);
	_read_variables(variables, "globals", p_globals, p_values);
}

ScriptInstance *ScriptLanguageExtension::debug_get_stack_level_instance(int p_level) {
	uint64_t address = 0;
	_zvvirtual__debug_get_stack_level_instance_call(&address, p_level);
	ScriptInstance *instance = reinterpret_cast<ScriptInstance *>(uintptr_t(address));
	// A number from a script is only taken when it names a live instance.
	ERR_FAIL_COND_V_MSG(instance && get_script_instance() && !ScriptInstance::is_live(instance), nullptr,
						"The address returned by the script is not a script instance.");
	return instance;
}

Vector<ScriptLanguage::StackInfo> ScriptLanguageExtension::debug_get_current_stack_info() {
	Array frames;
	_zvvirtual__debug_get_current_stack_info_call(&frames);
	Vector<StackInfo> stack;
	for (int i = 0; i < frames.size(); i++) {
		const Variant &element = frames[i];
		const Dictionary d = element.get_type() == Variant::DICTIONARY ? Dictionary(element) : Dictionary();
		ERR_CONTINUE(!d.has("file"));
		ERR_CONTINUE(!d.has("func"));
		ERR_CONTINUE(!d.has("line"));
		StackInfo frame;
		frame.file = d["file"].stringify();
		frame.func = d["func"].stringify();
		frame.line = int32_t(d["line"]);
		stack.push_back(frame);
	}
	return stack;
}

void ScriptLanguageExtension::get_recognized_extensions(List<String> *p_extensions) const {
	PackedStringArray extensions;
	_zvvirtual__get_recognized_extensions_call(&extensions);
	for (const String &extension : extensions) {
		p_extensions->push_back(extension);
	}
}

void ScriptLanguageExtension::_read_method_list(const Array &p_array, List<MethodInfo> *r_list) const {
	for (int i = 0; i < p_array.size(); i++) {
		const Variant &element = p_array[i];
		r_list->push_back(
				MethodInfo::from_dict(element.get_type() == Variant::DICTIONARY ? Dictionary(element) : Dictionary()));
	}
}

void ScriptLanguageExtension::get_public_functions(List<MethodInfo> *p_functions) const {
	Array functions;
	_zvvirtual__get_public_functions_call(&functions);
	_read_method_list(functions, p_functions);
}

void ScriptLanguageExtension::get_public_annotations(List<MethodInfo> *p_annotations) const {
	Array annotations;
	_zvvirtual__get_public_annotations_call(&annotations);
	_read_method_list(annotations, p_annotations);
}

void ScriptLanguageExtension::get_public_constants(List<Pair<String, Variant>> *p_constants) const {
	Dictionary constants;
	_zvvirtual__get_public_constants_call(&constants);
	// The entries sit under the integer keys 0 to n - 1, not under their names.
	const int count = constants.size();
	for (int i = 0; i < count; i++) {
		const Variant entry = constants.get(i, Variant());
		const Dictionary d = entry.get_type() == Variant::DICTIONARY ? Dictionary(entry) : Dictionary();
		ERR_CONTINUE(!d.has("name"));
		ERR_CONTINUE(!d.has("value"));
		p_constants->push_back(Pair<String, Variant>(d["name"].stringify(), d["value"]));
	}
}

// A language may answer any count; the caller hands the next language the
// records after it, so a count outside 0 to the maximum is cut to that range.
int ScriptLanguageExtension::profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) {
	int count = 0;
	_zvvirtual__profiling_get_accumulated_data_call(&count, p_info_arr, p_info_max);
	return CLAMP(count, 0, MAX(p_info_max, 0));
}

int ScriptLanguageExtension::profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) {
	int count = 0;
	_zvvirtual__profiling_get_frame_data_call(&count, p_info_arr, p_info_max);
	return CLAMP(count, 0, MAX(p_info_max, 0));
}

String ScriptLanguageExtension::get_global_class_name(const String &p_path, String *r_base_type, String *r_icon_path,
													  bool *r_is_abstract, bool *r_is_tool) const {
	Dictionary ret;
	_zvvirtual__get_global_class_name_call(&ret, p_path);
	if (!ret.has("name")) {
		return String();
	}
	if (r_base_type && ret.has("base_type")) {
		*r_base_type = ret["base_type"].stringify();
	}
	if (r_icon_path && ret.has("icon_path")) {
		*r_icon_path = ret["icon_path"].stringify();
	}
	if (r_is_abstract && ret.has("is_abstract")) {
		*r_is_abstract = !ret["is_abstract"].is_zero();
	}
	if (r_is_tool && ret.has("is_tool")) {
		*r_is_tool = !ret["is_tool"].is_zero();
	}
	return ret["name"].stringify();
}
