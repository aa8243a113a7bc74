#pragma once

// ScriptExtension and ScriptLanguageExtension: the script and the language of
// a script language supplied from outside the engine, by a native extension
// library that registers classes deriving from these, or by a script attached
// to such an object. Every operation answers through its overridable virtual
// ("_get_source_code" for get_source_code) by the rule of
// script_virtual_dispatch.h. The virtuals are rows of the two tables below;
// operations whose answers need more than one conversion are written by hand.

#include "core/object/script_virtual_dispatch.h"

// KIND(name, constness, required, result, default, arguments...), in the
// order of Script's virtual operations.
#define SCRIPT_EXTENSION_VIRTUALS(PLAIN, PLAIN_VOID, CUSTOM)                                                           \
	PLAIN(editor_can_reload_from_file, NC, REQ, bool, false)                                                           \
	CUSTOM(placeholder_erased, NC, OPT, void, , ScriptVirtualAddress)                                                  \
	PLAIN(can_instantiate, C, REQ, bool, false)                                                                        \
	PLAIN(get_base_script, C, REQ, Ref<Script>, Ref<Script>())                                                         \
	PLAIN(get_global_name, C, REQ, StringName, StringName())                                                           \
	PLAIN(inherits_script, C, REQ, bool, false, Ref<Script>)                                                           \
	PLAIN(get_instance_base_type, C, REQ, StringName, StringName())                                                    \
	CUSTOM(instance_create, C, REQ, ScriptVirtualAddress, 0, Object *)                                                 \
	CUSTOM(placeholder_instance_create, C, REQ, ScriptVirtualAddress, 0, Object *)                                     \
	PLAIN(has_source_code, C, REQ, bool, false)                                                                        \
	PLAIN(get_source_code, C, REQ, String, String())                                                                   \
	PLAIN_VOID(set_source_code, NC, REQ, void, , String)                                                               \
	PLAIN(reload, NC, REQ, Error, OK, bool)                                                                            \
	PLAIN(has_method, C, REQ, bool, false, StringName)                                                                 \
	PLAIN(has_static_method, C, REQ, bool, false, StringName)                                                          \
	CUSTOM(get_script_method_argument_count, C, OPT, Variant, Variant(), StringName)                                   \
	CUSTOM(get_method_info, C, REQ, Dictionary, Dictionary(), StringName)                                              \
	PLAIN(is_tool, C, REQ, bool, false)                                                                                \
	PLAIN(is_valid, C, REQ, bool, false)                                                                               \
	PLAIN(is_abstract, C, OPT, bool, false)                                                                            \
	PLAIN(get_language, C, REQ, ScriptLanguage *, nullptr)                                                             \
	PLAIN(has_script_signal, C, REQ, bool, false, StringName)                                                          \
	CUSTOM(get_script_signal_list, C, REQ, ScriptVirtualDictionaryArray, Array())                                      \
	CUSTOM(has_property_default_value, C, REQ, bool, false, StringName)                                                \
	CUSTOM(get_property_default_value, C, REQ, Variant, Variant(), StringName)                                         \
	PLAIN_VOID(update_exports, NC, REQ, void, )                                                                        \
	CUSTOM(get_script_method_list, C, REQ, ScriptVirtualDictionaryArray, Array())                                      \
	CUSTOM(get_script_property_list, C, REQ, ScriptVirtualDictionaryArray, Array())                                    \
	PLAIN(get_member_line, C, REQ, int, 0, StringName)                                                                 \
	CUSTOM(get_constants, C, REQ, Dictionary, Dictionary())                                                            \
	CUSTOM(get_members, C, REQ, ScriptVirtualNameArray, Array())                                                       \
	PLAIN(is_placeholder_fallback_enabled, C, REQ, bool, false)                                                        \
	PLAIN(get_rpc_config, C, REQ, Variant, Variant())

// In the order of ScriptLanguage's virtual operations.
#define SCRIPT_LANGUAGE_EXTENSION_VIRTUALS(PLAIN, PLAIN_VOID, CUSTOM)                                                  \
	PLAIN(get_name, C, REQ, String, String())                                                                          \
	PLAIN_VOID(init, NC, REQ, void, )                                                                                  \
	PLAIN(get_type, C, REQ, String, String())                                                                          \
	PLAIN(get_extension, C, REQ, String, String())                                                                     \
	PLAIN_VOID(finish, NC, REQ, void, )                                                                                \
	PLAIN(get_reserved_words, C, REQ, PackedStringArray, PackedStringArray())                                          \
	PLAIN(is_control_flow_keyword, C, REQ, bool, false, String)                                                        \
	PLAIN(get_comment_delimiters, C, REQ, PackedStringArray, PackedStringArray())                                      \
	PLAIN(get_doc_comment_delimiters, C, OPT, PackedStringArray, PackedStringArray())                                  \
	PLAIN(get_string_delimiters, C, REQ, PackedStringArray, PackedStringArray())                                       \
	PLAIN(make_template, C, REQ, Ref<Script>, Ref<Script>(), String, String, String)                                   \
	CUSTOM(get_built_in_templates, C, REQ, ScriptVirtualDictionaryArray, Array(), StringName)                          \
	PLAIN(is_using_templates, NC, REQ, bool, false)                                                                    \
	CUSTOM(validate, C, REQ, Dictionary, Dictionary(), String, String, bool, bool, bool, bool)                         \
	PLAIN(validate_path, C, REQ, String, String(), String)                                                             \
	PLAIN(supports_builtin_mode, C, REQ, bool, false)                                                                  \
	PLAIN(supports_documentation, C, REQ, bool, false)                                                                 \
	PLAIN(can_inherit_from_file, C, REQ, bool, false)                                                                  \
	PLAIN(find_function, C, REQ, int, 0, String, String)                                                               \
	PLAIN(make_function, C, REQ, String, String(), String, String, PackedStringArray)                                  \
	PLAIN(can_make_function, C, REQ, bool, false)                                                                      \
	PLAIN(open_in_external_editor, NC, REQ, Error, OK, Ref<Script>, int, int)                                          \
	PLAIN(overrides_external_editor, NC, REQ, bool, false)                                                             \
	PLAIN(preferred_file_name_casing, C, OPT, ScriptLanguage::ScriptNameCasing,                                        \
		  ScriptLanguage::SCRIPT_NAME_CASING_SNAKE_CASE)                                                               \
	CUSTOM(complete_code, C, REQ, Dictionary, Dictionary(), String, String, Object *)                                  \
	CUSTOM(lookup_code, C, REQ, Dictionary, Dictionary(), String, String, String, Object *)                            \
	CUSTOM(auto_indent_code, C, REQ, String, String(), String, int, int)                                               \
	PLAIN_VOID(add_global_constant, NC, REQ, void, , StringName, Variant)                                              \
	PLAIN_VOID(add_named_global_constant, NC, REQ, void, , StringName, Variant)                                        \
	PLAIN_VOID(remove_named_global_constant, NC, REQ, void, , StringName)                                              \
	PLAIN_VOID(thread_enter, NC, REQ, void, )                                                                          \
	PLAIN_VOID(thread_exit, NC, REQ, void, )                                                                           \
	PLAIN(debug_get_error, C, REQ, String, String())                                                                   \
	PLAIN(debug_get_stack_level_count, C, REQ, int, 0)                                                                 \
	PLAIN(debug_get_stack_level_line, C, REQ, int, 0, int)                                                             \
	PLAIN(debug_get_stack_level_function, C, REQ, String, String(), int)                                               \
	PLAIN(debug_get_stack_level_source, C, REQ, String, String(), int)                                                 \
	CUSTOM(debug_get_stack_level_locals, NC, REQ, Dictionary, Dictionary(), int, int, int)                             \
	CUSTOM(debug_get_stack_level_members, NC, REQ, Dictionary, Dictionary(), int, int, int)                            \
	CUSTOM(debug_get_stack_level_instance, NC, REQ, ScriptVirtualAddress, 0, int)                                      \
	CUSTOM(debug_get_globals, NC, REQ, Dictionary, Dictionary(), int, int)                                             \
	PLAIN(debug_parse_stack_level_expression, NC, REQ, String, String(), int, String, int, int)                        \
	CUSTOM(debug_get_current_stack_info, NC, REQ, ScriptVirtualDictionaryArray, Array())                               \
	PLAIN_VOID(reload_all_scripts, NC, REQ, void, )                                                                    \
	PLAIN_VOID(reload_scripts, NC, REQ, void, , Array, bool)                                                           \
	PLAIN_VOID(reload_tool_script, NC, REQ, void, , Ref<Script>, bool)                                                 \
	CUSTOM(get_recognized_extensions, C, REQ, PackedStringArray, PackedStringArray())                                  \
	CUSTOM(get_public_functions, C, REQ, ScriptVirtualDictionaryArray, Array())                                        \
	CUSTOM(get_public_constants, C, REQ, Dictionary, Dictionary())                                                     \
	CUSTOM(get_public_annotations, C, REQ, ScriptVirtualDictionaryArray, Array())                                      \
	PLAIN_VOID(profiling_start, NC, REQ, void, )                                                                       \
	PLAIN_VOID(profiling_stop, NC, REQ, void, )                                                                        \
	PLAIN_VOID(profiling_set_save_native_calls, NC, REQ, void, , bool)                                                 \
	CUSTOM(profiling_get_accumulated_data, NC, REQ, int, 0, ScriptVirtualProfilingBuffer, int)                         \
	CUSTOM(profiling_get_frame_data, NC, REQ, int, 0, ScriptVirtualProfilingBuffer, int)                               \
	PLAIN_VOID(frame, NC, REQ, void, )                                                                                 \
	PLAIN(handles_global_class_type, C, REQ, bool, false, String)                                                      \
	CUSTOM(get_global_class_name, C, REQ, Dictionary, Dictionary(), String)

// Expands a table into the dispatch members, the generated operations and the
// implementation cache slots of a class.
#define SCRIPT_EXTENSION_CLASS_MEMBERS(m_table)                                                                        \
private:                                                                                                               \
	enum VirtualSlot {                                                                                                 \
		m_table(SVX_SLOT, SVX_SLOT, SVX_SLOT) SLOT_COUNT                                                               \
	};                                                                                                                 \
	mutable void *virtual_slots[SLOT_COUNT] = {};                                                                      \
                                                                                                                       \
public:                                                                                                                \
	m_table(SVX_DECLARE_CALL, SVX_DECLARE_CALL, SVX_DECLARE_CALL)                                                      \
			m_table(SVX_DECLARE_PLAIN, SVX_DECLARE_PLAIN_VOID, SVX_NOTHING)

class ScriptExtension : public Script {
	ZVCLASS(ScriptExtension, Script);
	SCRIPT_EXTENSION_CLASS_MEMBERS(SCRIPT_EXTENSION_VIRTUALS)

	void _read_description_list(const Array &p_array, List<MethodInfo> *r_list) const;

public:
	void placeholder_erased(PlaceHolderScriptInstance *p_placeholder) override;
	ScriptInstance *instance_create(Object *p_this) override;
	PlaceHolderScriptInstance *placeholder_instance_create(Object *p_this) override;
	int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const override;
	MethodInfo get_method_info(const StringName &p_method) const override;
	void get_script_signal_list(List<MethodInfo> *r_signals) const override;
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override;
	void get_script_method_list(List<MethodInfo> *p_list) const override;
	void get_script_property_list(List<PropertyInfo> *p_list) const override;
	void get_constants(HashMap<StringName, Variant> *p_constants) override;
	void get_members(HashSet<StringName> *p_members) override;
};

class ScriptLanguageExtension : public ScriptLanguage {
	ZVCLASS(ScriptLanguageExtension, ScriptLanguage);
	SCRIPT_EXTENSION_CLASS_MEMBERS(SCRIPT_LANGUAGE_EXTENSION_VIRTUALS)

	void _read_variables(const Dictionary &p_variables, const char *p_names_key, List<String> *r_names,
						 List<Variant> *r_values) const;
	void _read_method_list(const Array &p_array, List<MethodInfo> *r_list) const;

protected:
	static void _bind_methods();

public:
	Vector<ScriptTemplate> get_built_in_templates(const StringName &p_object) const override;
	bool validate(const String &p_script, const String &p_path, List<String> *r_functions,
				  List<ValidationError> *r_errors, List<ValidationWarning> *r_warnings,
				  HashSet<int> *r_safe_lines) const override;
	Error complete_code(const String &p_code, const String &p_path, Object *p_owner,
						List<CodeCompletionOption> *r_options, bool &r_force, String &r_call_hint) override;
	Error lookup_code(const String &p_code, const String &p_symbol, const String &p_path, Object *p_owner,
					  SymbolLookup &r_result) override;
	void auto_indent_code(String &p_code, int p_from_line, int p_to_line) const override;
	void debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values,
									  int p_max_subitems = -1, int p_max_depth = -1) override;
	void debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values,
									   int p_max_subitems = -1, int p_max_depth = -1) override;
	ScriptInstance *debug_get_stack_level_instance(int p_level) override;
	void debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems = -1,
						   int p_max_depth = -1) override;
	Vector<StackInfo> debug_get_current_stack_info() override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	void get_public_functions(List<MethodInfo> *p_functions) const override;
	void get_public_constants(List<Pair<String, Variant>> *p_constants) const override;
	void get_public_annotations(List<MethodInfo> *p_annotations) const override;
	int profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) override;
	int profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) override;
	String get_global_class_name(const String &p_path, String *r_base_type = nullptr, String *r_icon_path = nullptr,
								 bool *r_is_abstract = nullptr, bool *r_is_tool = nullptr) const override;
};
