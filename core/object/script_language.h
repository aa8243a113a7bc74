#pragma once

// The script-language plumbing: ScriptLanguage, the interface every script
// language implements; Script, the resource every script derives from; and
// ScriptServer, the process-wide registry of languages and global classes.
//
// The order of the virtual operations of ScriptLanguage and Script is the
// interface every language class implements (the built-in language and the
// extension classes of script_language_extension.h). Lists, sets and records
// handed to an operation belong to the caller: operations only append to them.

#include "core/io/resource.h"
#include "core/object/script_backtrace.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "core/templates/pair.h"
#include "core/variant/typed_array.h"

class Script;
class ScriptInstance;
class PlaceHolderScriptInstance;

class ScriptLanguage : public Object {
	ZVCLASS(ScriptLanguage, Object);

protected:
	static void _bind_methods();

public:
	enum ScriptNameCasing {
		SCRIPT_NAME_CASING_AUTO,
		SCRIPT_NAME_CASING_PASCAL_CASE,
		SCRIPT_NAME_CASING_SNAKE_CASE,
		SCRIPT_NAME_CASING_KEBAB_CASE,
		SCRIPT_NAME_CASING_CAMEL_CASE,
	};

	// Script-visible through ScriptLanguageExtension, which binds them.
	enum LookupResultType {
		LOOKUP_RESULT_SCRIPT_LOCATION,
		LOOKUP_RESULT_CLASS,
		LOOKUP_RESULT_CLASS_CONSTANT,
		LOOKUP_RESULT_CLASS_PROPERTY,
		LOOKUP_RESULT_CLASS_METHOD,
		LOOKUP_RESULT_CLASS_SIGNAL,
		LOOKUP_RESULT_CLASS_ENUM,
		LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE,
		LOOKUP_RESULT_CLASS_ANNOTATION,
		LOOKUP_RESULT_LOCAL_CONSTANT,
		LOOKUP_RESULT_LOCAL_VARIABLE,
		LOOKUP_RESULT_MAX,
	};
	enum CodeCompletionLocation {
		LOCATION_LOCAL = 0,
		LOCATION_PARENT_MASK = 1 << 8,
		LOCATION_OTHER_USER_CODE = 1 << 9,
		LOCATION_OTHER = 1 << 10,
	};
	enum CodeCompletionKind {
		CODE_COMPLETION_KIND_CLASS,
		CODE_COMPLETION_KIND_FUNCTION,
		CODE_COMPLETION_KIND_SIGNAL,
		CODE_COMPLETION_KIND_VARIABLE,
		CODE_COMPLETION_KIND_MEMBER,
		CODE_COMPLETION_KIND_ENUM,
		CODE_COMPLETION_KIND_CONSTANT,
		CODE_COMPLETION_KIND_NODE_PATH,
		CODE_COMPLETION_KIND_FILE_PATH,
		CODE_COMPLETION_KIND_PLAIN_TEXT,
		CODE_COMPLETION_KIND_KEYWORD,
		CODE_COMPLETION_KIND_MAX,
	};

	// One frame of a call stack; element i of a snapshot is stack level i.
	struct StackInfo {
		String file;
		String func;
		int32_t line = 0;
	};

	struct ScriptTemplate {
		String inherit = "Object";
		String name;
		String description;
		String content;
		int32_t id = 0;
		int32_t origin = 0;
	};

	struct ValidationError {
		String path;
		int32_t line = -1;
		int32_t column = -1;
		String message;
	};

	struct ValidationWarning {
		int32_t start_line = 0;
		int32_t end_line = 0;
		int32_t code = 0;
		String string_code;
		String message;
	};

	// One completion proposal. Copies share `characteristics` until
	// clear_characteristics gives one its own array.
	struct CodeCompletionOption {
		int32_t kind = CODE_COMPLETION_KIND_PLAIN_TEXT;
		String display;
		String insert_text;
		Color font_color = Color(0, 0, 0, 1);
		Ref<Resource> icon;
		Variant default_value;
		// Runs of `display` that matched the typed text: (start, length).
		Vector<Pair<int32_t, int32_t>> matches;
		bool characteristics_outdated = true;
		int32_t location = LOCATION_OTHER;
		TypedArray<int64_t> characteristics;

		// The sort key from the runs (recomputed only while outdated); the cache itself.
		TypedArray<int64_t> get_option_characteristics(const String &p_typed_text);
		// The cache as it is; warns while it is outdated.
		TypedArray<int64_t> get_option_cached_characteristics() const;
		void clear_characteristics();
	};

	struct SymbolLookup {
		int32_t type = LOOKUP_RESULT_MAX;
		String class_name;
		String class_member;
		String description;
		bool is_deprecated = false;
		String deprecated_message;
		bool is_experimental = false;
		String experimental_message;
		String doc_type;
		String enumeration;
		bool is_bitfield = false;
		String value;
		Ref<Script> script;
		String script_path;
		int32_t location = -1;
	};

	// Outside languages see this record as "ScriptLanguageExtensionProfilingInfo".
	struct ProfilingInfo {
		StringName signature;
		uint64_t call_count = 0;
		// Microseconds.
		uint64_t total_time = 0;
		uint64_t self_time = 0;
		uint64_t extra_time = 0;
	};

	virtual String get_name() const = 0;
	virtual void init() = 0;
	virtual String get_type() const = 0;
	virtual String get_extension() const = 0;
	virtual void finish() = 0;
	virtual PackedStringArray get_reserved_words() const = 0;
	virtual bool is_control_flow_keyword(const String &p_keyword) const = 0;
	virtual PackedStringArray get_comment_delimiters() const = 0;
	virtual PackedStringArray get_doc_comment_delimiters() const = 0;
	virtual PackedStringArray get_string_delimiters() const = 0;
	virtual Ref<Script> make_template(const String &p_template, const String &p_class_name,
									  const String &p_base_class_name) const;
	virtual Vector<ScriptTemplate> get_built_in_templates(const StringName &p_object) const;
	virtual bool is_using_templates() { return false; }
	virtual bool validate(const String &p_script, const String &p_path, List<String> *r_functions,
						  List<ValidationError> *r_errors, List<ValidationWarning> *r_warnings,
						  HashSet<int> *r_safe_lines) const = 0;
	virtual String validate_path(const String &) const { return String(); }
	virtual bool supports_builtin_mode() const = 0;
	virtual bool supports_documentation() const { return false; }
	virtual bool can_inherit_from_file() const { return false; }
	virtual int find_function(const String &p_function, const String &p_code) const = 0;
	virtual String make_function(const String &p_class, const String &p_name,
								 const PackedStringArray &p_args) const = 0;
	virtual bool can_make_function() const { return true; }
	virtual Error open_in_external_editor(const Ref<Script> &, int, int) { return ERR_UNAVAILABLE; }
	virtual bool overrides_external_editor() { return false; }
	virtual ScriptNameCasing preferred_file_name_casing() const { return SCRIPT_NAME_CASING_SNAKE_CASE; }
	virtual Error complete_code(const String &, const String &, Object *, List<CodeCompletionOption> *, bool &,
								String &) {
		return ERR_UNAVAILABLE;
	}
	virtual Error lookup_code(const String &, const String &, const String &, Object *, SymbolLookup &) {
		return ERR_UNAVAILABLE;
	}
	virtual void auto_indent_code(String &p_code, int p_from_line, int p_to_line) const = 0;
	virtual void add_global_constant(const StringName &p_variable, const Variant &p_value) = 0;
	virtual void add_named_global_constant(const StringName &, const Variant &) {}
	virtual void remove_named_global_constant(const StringName &) {}
	virtual void thread_enter() {}
	virtual void thread_exit() {}
	virtual String debug_get_error() const = 0;
	virtual int debug_get_stack_level_count() const = 0;
	virtual int debug_get_stack_level_line(int p_level) const = 0;
	virtual String debug_get_stack_level_function(int p_level) const = 0;
	virtual String debug_get_stack_level_source(int p_level) const = 0;
	virtual void debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values,
											  int p_max_subitems = -1, int p_max_depth = -1) = 0;
	virtual void debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values,
											   int p_max_subitems = -1, int p_max_depth = -1) = 0;
	virtual ScriptInstance *debug_get_stack_level_instance(int) { return nullptr; }
	virtual void debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems = -1,
								   int p_max_depth = -1) = 0;
	virtual String debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems = -1,
													  int p_max_depth = -1) = 0;
	virtual Vector<StackInfo> debug_get_current_stack_info() { return Vector<StackInfo>(); }
	virtual void reload_all_scripts() = 0;
	virtual void reload_scripts(const Array &p_scripts, bool p_soft_reload) = 0;
	virtual void reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) = 0;
	virtual void get_recognized_extensions(List<String> *p_extensions) const = 0;
	virtual void get_public_functions(List<MethodInfo> *p_functions) const = 0;
	virtual void get_public_constants(List<Pair<String, Variant>> *p_constants) const = 0;
	virtual void get_public_annotations(List<MethodInfo> *p_annotations) const = 0;
	virtual void profiling_start() = 0;
	virtual void profiling_stop() = 0;
	virtual void profiling_set_save_native_calls(bool p_enable) = 0;
	virtual int profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max) = 0;
	virtual int profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max) = 0;
	virtual void frame() {}
	virtual bool handles_global_class_type(const String &) const { return false; }
	virtual String get_global_class_name(const String &, String * = nullptr, String * = nullptr, bool * = nullptr,
										 bool * = nullptr) const {
		return String();
	}
};

VARIANT_ENUM_CAST(ScriptLanguage::ScriptNameCasing)

// The abstract resource every script derives from, whatever its language.
class Script : public Resource {
	ZVCLASS(Script, Resource);

	TypedArray<Dictionary> _get_script_property_list();
	TypedArray<Dictionary> _get_script_method_list();
	TypedArray<Dictionary> _get_script_signal_list();
	Dictionary _get_script_constant_map();
	Variant _get_property_default_value(const StringName &p_property);
	Variant _get_rpc_config_bind() const;
	bool _instance_has(Object *p_object) const;

protected:
	static void _bind_methods();

public:
	// Every script is saved as "Script", whatever its class.
	String get_saved_class_name() const override { return "Script"; }
	void reload_from_file() override;

	virtual void placeholder_erased(PlaceHolderScriptInstance *) {}
	virtual bool can_instantiate() const = 0;
	virtual Ref<Script> get_base_script() const = 0;
	virtual StringName get_global_name() const = 0;
	virtual bool inherits_script(const Ref<Script> &p_script) const = 0;
	virtual StringName get_instance_base_type() const = 0;
	// A new instance for p_this, owned by it; null when none is made.
	virtual ScriptInstance *instance_create(Object *p_this) = 0;
	virtual PlaceHolderScriptInstance *placeholder_instance_create(Object *) { return nullptr; }
	virtual bool has_source_code() const = 0;
	virtual String get_source_code() const = 0;
	virtual void set_source_code(const String &p_code) = 0;
	virtual Error reload(bool p_keep_state = false) = 0;
	virtual bool has_method(const StringName &p_method) const = 0;
	virtual bool has_static_method(const StringName &) const { return false; }
	virtual int get_script_method_argument_count(const StringName &p_method, bool *r_is_valid = nullptr) const = 0;
	virtual MethodInfo get_method_info(const StringName &p_method) const = 0;
	virtual bool is_tool() const = 0;
	virtual bool is_valid() const = 0;
	virtual bool is_abstract() const = 0;
	virtual ScriptLanguage *get_language() const = 0;
	virtual bool has_script_signal(const StringName &p_signal) const = 0;
	virtual void get_script_signal_list(List<MethodInfo> *r_signals) const = 0;
	virtual bool get_property_default_value(const StringName &p_property, Variant &r_value) const = 0;
	virtual void update_exports() {}
	virtual void get_script_method_list(List<MethodInfo> *p_list) const = 0;
	virtual void get_script_property_list(List<PropertyInfo> *p_list) const = 0;
	virtual int get_member_line(const StringName &) const { return -1; }
	virtual void get_constants(HashMap<StringName, Variant> *) {}
	virtual void get_members(HashSet<StringName> *) {}
	virtual bool is_placeholder_fallback_enabled() const { return false; }
	virtual Variant get_rpc_config() const = 0;

	Script();
};

// The registry of script languages and of the project's global script classes.
// All state is static. The recursive language lock guards the language array,
// its count and the ready flag; a language's init (late registration),
// thread_enter, thread_exit and the debugger queries of a backtrace capture run
// with it held. The global class table has no lock: it is written at start-up,
// clean-up and pack loading, and read afterwards.
class ScriptServer {
public:
	static constexpr int MAX_LANGUAGES = 16;

	struct GlobalScriptClass {
		StringName language;
		String path;
		StringName base;
		bool is_abstract = false;
		bool is_tool = false;
	};

private:
	static ScriptLanguage *_languages[MAX_LANGUAGES];
	static int _language_count;
	static bool languages_ready;
	static Mutex languages_mutex;
	static HashMap<StringName, GlobalScriptClass> global_classes;

	static void _add_global_classes_from(const Array &p_classes);

public:
	static Error register_language(ScriptLanguage *p_language);
	// Registration order is not kept: the last language moves into the gap.
	static Error unregister_language(const ScriptLanguage *p_language);
	static ScriptLanguage *get_language(int p_idx);
	static int get_language_count();

	// Loads the global class table from the project settings, then initialises
	// every registered language outside the lock.
	static void init_languages();
	static void finish_languages();
	static bool are_languages_initialized();

	// Per thread and idempotent: every language hears of the thread once.
	static void thread_enter();
	static void thread_exit();

	static void add_global_class(const StringName &p_class, const StringName &p_base, const StringName &p_language,
								 const String &p_path, bool p_is_abstract, bool p_is_tool);
	static void clear_global_classes();
	static bool is_global_class(const StringName &p_class);
	static String get_global_class_path(const StringName &p_class);
	static StringName get_global_class_native_base(const StringName &p_class);
	// Appends every global class name and sorts only what it appended.
	static void get_global_class_list(LocalVector<StringName> &r_global_classes);

	// One backtrace per registered language, in index order; empty before the
	// languages are initialised and once the process has begun exiting.
	static Vector<Ref<ScriptBacktrace>> capture_script_backtraces(bool p_include_variables);
};
