// ScriptLanguageExtension: a language whose operations answer through
// overridable virtuals. The generated operations and the editor-facing
// converters (templates, validation, completion, look-up, indentation).

#include "core/object/script_language_extension.h"

#include "core/object/class_db.h"

#define SVX_DEFINE_CALL_SLE(...) SVX_DEFINE_CALL(ScriptLanguageExtension, __VA_ARGS__)
#define SVX_DEFINE_PLAIN_SLE(...) SVX_DEFINE_PLAIN(ScriptLanguageExtension, __VA_ARGS__)
#define SVX_DEFINE_PLAIN_VOID_SLE(...) SVX_DEFINE_PLAIN_VOID(ScriptLanguageExtension, __VA_ARGS__)
SCRIPT_LANGUAGE_EXTENSION_VIRTUALS(SVX_DEFINE_CALL_SLE, SVX_DEFINE_CALL_SLE, SVX_DEFINE_CALL_SLE)
SCRIPT_LANGUAGE_EXTENSION_VIRTUALS(SVX_DEFINE_PLAIN_SLE, SVX_DEFINE_PLAIN_VOID_SLE, SVX_NOTHING)
#undef SVX_DEFINE_CALL_SLE
#undef SVX_DEFINE_PLAIN_SLE
#undef SVX_DEFINE_PLAIN_VOID_SLE

namespace script_language_extension_local {

Dictionary as_dictionary(const Variant &p_value) {
	return p_value.get_type() == Variant::DICTIONARY ? p_value.operator Dictionary() : Dictionary();
}

// A reference to the value's object when it is a live T that can take one more.
template <typename T>
Ref<T> live_reference(const Variant &p_value) {
	return Ref<T>(Object::cast_to<T>(p_value.get_validated_object()));
}

} // namespace script_language_extension_local

void ScriptLanguageExtension::_bind_methods() {
	const StringName cls = get_class_static();
	const StringName lookup_result_type = "LookupResultType";
	const char *const lookup_names[] = {
			"LOOKUP_RESULT_SCRIPT_LOCATION",  "LOOKUP_RESULT_CLASS",
			"LOOKUP_RESULT_CLASS_CONSTANT",	  "LOOKUP_RESULT_CLASS_PROPERTY",
			"LOOKUP_RESULT_CLASS_METHOD",	  "LOOKUP_RESULT_CLASS_SIGNAL",
			"LOOKUP_RESULT_CLASS_ENUM",		  "LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE",
			"LOOKUP_RESULT_CLASS_ANNOTATION", "LOOKUP_RESULT_LOCAL_CONSTANT",
			"LOOKUP_RESULT_LOCAL_VARIABLE",	  "LOOKUP_RESULT_MAX",
	};
	for (int i = 0; i <= LOOKUP_RESULT_MAX; i++) {
		ClassDB::bind_integer_constant(cls, lookup_result_type, lookup_names[i], i);
	}
	const StringName location = "CodeCompletionLocation";
	ClassDB::bind_integer_constant(cls, location, "LOCATION_LOCAL", LOCATION_LOCAL);
	ClassDB::bind_integer_constant(cls, location, "LOCATION_PARENT_MASK", LOCATION_PARENT_MASK);
	ClassDB::bind_integer_constant(cls, location, "LOCATION_OTHER_USER_CODE", LOCATION_OTHER_USER_CODE);
	ClassDB::bind_integer_constant(cls, location, "LOCATION_OTHER", LOCATION_OTHER);
	const StringName kind = "CodeCompletionKind";
	const char *const kind_names[] = {
			"CODE_COMPLETION_KIND_CLASS",	   "CODE_COMPLETION_KIND_FUNCTION",	 "CODE_COMPLETION_KIND_SIGNAL",
			"CODE_COMPLETION_KIND_VARIABLE",   "CODE_COMPLETION_KIND_MEMBER",	 "CODE_COMPLETION_KIND_ENUM",
			"CODE_COMPLETION_KIND_CONSTANT",   "CODE_COMPLETION_KIND_NODE_PATH", "CODE_COMPLETION_KIND_FILE_PATH",
			"CODE_COMPLETION_KIND_PLAIN_TEXT", "CODE_COMPLETION_KIND_KEYWORD",	 "CODE_COMPLETION_KIND_MAX",
	};
	for (int i = 0; i <= CODE_COMPLETION_KIND_MAX; i++) {
		ClassDB::bind_integer_constant(cls, kind, kind_names[i], i);
	}
}

Vector<ScriptLanguage::ScriptTemplate>
ScriptLanguageExtension::get_built_in_templates(const StringName &p_object) const {
	Array raw;
	_zvvirtual__get_built_in_templates_call(&raw, p_object);
	Vector<ScriptTemplate> templates;
	for (int i = 0; i < raw.size(); i++) {
		const Dictionary d = script_language_extension_local::as_dictionary(raw[i]);
		ERR_CONTINUE(!d.has("inherit"));
		ERR_CONTINUE(!d.has("name"));
		ERR_CONTINUE(!d.has("description"));
		ERR_CONTINUE(!d.has("content"));
		ERR_CONTINUE(!d.has("id"));
		ERR_CONTINUE(!d.has("origin"));
		ScriptTemplate script_template;
		script_template.inherit = d["inherit"].stringify();
		script_template.name = d["name"].stringify();
		script_template.description = d["description"].stringify();
		script_template.content = d["content"].stringify();
		script_template.id = int32_t(d["id"]);
		script_template.origin = int32_t(d["origin"]);
		templates.push_back(script_template);
	}
	return templates;
}

bool ScriptLanguageExtension::validate(const String &p_script, const String &p_path, List<String> *r_functions,
									   List<ValidationError> *r_errors, List<ValidationWarning> *r_warnings,
									   HashSet<int> *r_safe_lines) const {
	Dictionary ret;
	_zvvirtual__validate_call(&ret, p_script, p_path, r_functions != nullptr, r_errors != nullptr,
							  r_warnings != nullptr, r_safe_lines != nullptr);
	if (!ret.has("valid")) {
		return false;
	}
	if (r_functions && ret.has("functions")) {
		for (const String &function : ret["functions"].operator PackedStringArray()) {
			r_functions->push_back(function);
		}
	}
	if (r_errors && ret.has("errors")) {
		const Array errors = ret["errors"];
		for (int i = 0; i < errors.size(); i++) {
			const Dictionary err = errors[i].operator Dictionary();
			ERR_CONTINUE(!err.has("line"));
			ERR_CONTINUE(!err.has("column"));
			ERR_CONTINUE(!err.has("message"));
			ValidationError error;
			error.path = err.has("path") ? err["path"].stringify() : String();
			error.line = int32_t(err["line"]);
			error.column = int32_t(err["column"]);
			error.message = err["message"].stringify();
			r_errors->push_back(error);
		}
	}
	if (r_warnings && ret.has("warnings")) {
		const Array warnings = ret["warnings"];
		for (int i = 0; i < warnings.size(); i++) {
			const Dictionary warn = warnings[i].operator Dictionary();
			ERR_CONTINUE(!warn.has("start_line"));
			ERR_CONTINUE(!warn.has("end_line"));
			ERR_CONTINUE(!warn.has("code"));
			ERR_CONTINUE(!warn.has("string_code"));
			ERR_CONTINUE(!warn.has("message"));
			ValidationWarning warning;
			warning.start_line = int32_t(warn["start_line"]);
			warning.end_line = int32_t(warn["end_line"]);
			warning.code = int32_t(warn["code"]);
			warning.string_code = warn["string_code"].stringify();
			warning.message = warn["message"].stringify();
			r_warnings->push_back(warning);
		}
	}
	if (r_safe_lines && ret.has("safe_lines")) {
		for (const int32_t line : ret["safe_lines"].operator PackedInt32Array()) {
			r_safe_lines->insert(line);
		}
	}
	return !ret["valid"].is_zero();
}

Error ScriptLanguageExtension::complete_code(const String &p_code, const String &p_path, Object *p_owner,
											 List<CodeCompletionOption> *r_options, bool &r_force,
											 String &r_call_hint) {
	using namespace script_language_extension_local;
	Dictionary ret;
	_zvvirtual__complete_code_call(&ret, p_code, p_path, p_owner);
	if (!ret.has("result")) {
		return ERR_UNAVAILABLE;
	}
	if (r_options && ret.has("options")) {
		const Array options = ret["options"];
		for (int i = 0; i < options.size(); i++) {
			const Dictionary op = as_dictionary(options[i]);
			ERR_CONTINUE(!op.has("kind"));
			ERR_CONTINUE(!op.has("display"));
			ERR_CONTINUE(!op.has("insert_text"));
			ERR_CONTINUE(!op.has("font_color"));
			ERR_CONTINUE(!op.has("icon"));
			ERR_CONTINUE(!op.has("default_value"));
			ERR_CONTINUE(!op.has("location"));
			CodeCompletionOption option;
			option.kind = int32_t(op["kind"]);
			option.display = op["display"].stringify();
			option.insert_text = op["insert_text"].stringify();
			option.font_color = op["font_color"];
			option.icon = live_reference<Resource>(op["icon"]);
			option.default_value = op["default_value"];
			option.location = int32_t(op["location"]);
			if (op.has("matches")) {
				const PackedInt32Array matches = op["matches"];
				ERR_CONTINUE(matches.size() & 1);
				for (int j = 0; j < int(matches.size()); j += 2) {
					option.matches.push_back(Pair<int32_t, int32_t>(matches[j], matches[j + 1]));
				}
			}
			option.characteristics_outdated = true;
			r_options->push_back(option);
		}
	}
	ERR_FAIL_COND_V(!ret.has("force"), ERR_UNAVAILABLE);
	r_force = !ret["force"].is_zero();
	ERR_FAIL_COND_V(!ret.has("call_hint"), ERR_UNAVAILABLE);
	r_call_hint = ret["call_hint"].stringify();
	return ScriptVirtualValue<Error>::checked(int64_t(ret["result"]));
}

Error ScriptLanguageExtension::lookup_code(const String &p_code, const String &p_symbol, const String &p_path,
										   Object *p_owner, SymbolLookup &r_result) {
	using namespace script_language_extension_local;
	Dictionary ret;
	_zvvirtual__lookup_code_call(&ret, p_code, p_symbol, p_path, p_owner);
	ERR_FAIL_COND_V(!ret.has("result"), ERR_UNAVAILABLE);
	const Error result = ScriptVirtualValue<Error>::checked(int64_t(ret["result"]));
	ERR_FAIL_COND_V(!ret.has("type"), ERR_UNAVAILABLE);
	r_result.type = int32_t(ret["type"]);
	r_result.class_name = ret.get("class_name", "").stringify();
	r_result.class_member = ret.get("class_member", "").stringify();
	r_result.description = ret.get("description", "").stringify();
	r_result.is_deprecated = !ret.get("is_deprecated", false).is_zero();
	r_result.deprecated_message = ret.get("deprecated_message", "").stringify();
	r_result.is_experimental = !ret.get("is_experimental", false).is_zero();
	r_result.experimental_message = ret.get("experimental_message", "").stringify();
	r_result.doc_type = ret.get("doc_type", "").stringify();
	r_result.enumeration = ret.get("enumeration", "").stringify();
	r_result.is_bitfield = !ret.get("is_bitfield", false).is_zero();
	r_result.value = ret.get("value", "").stringify();
	r_result.script = live_reference<Script>(ret.get("script", Variant()));
	r_result.script_path = ret.get("script_path", "").stringify();
	r_result.location = int32_t(ret.get("location", -1));
	return result;
}

void ScriptLanguageExtension::auto_indent_code(String &p_code, int p_from_line, int p_to_line) const {
	// Without an answer the source text stays as it is rather than become empty.
	String indented;
	if (_zvvirtual__auto_indent_code_call(&indented, p_code, p_from_line, p_to_line)) {
		p_code = indented;
	}
}
