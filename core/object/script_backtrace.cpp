#include "core/object/script_backtrace.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/object/script_language.h"

namespace script_backtrace_local {

// Pairs names with values by position. A language may answer lists of unequal
// length: names beyond the values get nil, values beyond the names are dropped.
Vector<ScriptBacktrace::StackVariable> pair_variables(const List<String> &p_names, const List<Variant> &p_values) {
	Vector<ScriptBacktrace::StackVariable> result;
	const List<Variant>::Element *value = p_values.front();
	for (const String &name : p_names) {
		result.push_back({name, value ? value->get() : Variant()});
		value = value ? value->next() : nullptr;
	}
	return result;
}

} // namespace script_backtrace_local

ScriptBacktrace::ScriptBacktrace(ScriptLanguage *p_language, bool p_include_variables) {
	using namespace script_backtrace_local;
	language_name = p_language->get_name();
	const Vector<ScriptLanguage::StackInfo> stack = p_language->debug_get_current_stack_info();
	stack_frames.reserve(stack.size());
	if (p_include_variables) {
		List<String> names;
		List<Variant> values;
		p_language->debug_get_globals(&names, &values, -1, -1);
		global_variables = pair_variables(names, values);
	}
	for (int i = 0; i < int(stack.size()); i++) {
		StackFrame frame;
		frame.function = stack[i].func;
		frame.file = stack[i].file;
		frame.line = stack[i].line;
		if (p_include_variables) {
			List<String> local_names;
			List<Variant> local_values;
			p_language->debug_get_stack_level_locals(i, &local_names, &local_values, -1, -1);
			frame.local_variables = pair_variables(local_names, local_values);
			List<String> member_names;
			List<Variant> member_values;
			p_language->debug_get_stack_level_members(i, &member_names, &member_values, -1, -1);
			frame.member_variables = pair_variables(member_names, member_values);
		}
		stack_frames.push_back(frame);
	}
}

ScriptBacktrace::ScriptBacktrace(const String &p_language_name, const Vector<StackFrame> &p_frames)
	: stack_frames(p_frames), language_name(p_language_name) {}

String ScriptBacktrace::get_frame_function(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), String());
	return stack_frames[p_index].function;
}

String ScriptBacktrace::get_frame_file(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), String());
	return stack_frames[p_index].file;
}

int ScriptBacktrace::get_frame_line(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), -1);
	return stack_frames[p_index].line;
}

String ScriptBacktrace::get_global_variable_name(int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_variable_index, (int)global_variables.size(), String());
	return global_variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_global_variable_value(int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_variable_index, (int)global_variables.size(), _empty_text_value());
	return global_variables[p_variable_index].value;
}

int ScriptBacktrace::get_local_variable_count(int p_frame_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), 0);
	return int(stack_frames[p_frame_index].local_variables.size());
}

String ScriptBacktrace::get_local_variable_name(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const Vector<StackVariable> &local_variables = stack_frames[p_frame_index].local_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)local_variables.size(), String());
	return local_variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_local_variable_value(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), _empty_text_value());
	const Vector<StackVariable> &variables = stack_frames[p_frame_index].local_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), _empty_text_value());
	return variables[p_variable_index].value;
}

int ScriptBacktrace::get_member_variable_count(int p_frame_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), 0);
	return int(stack_frames[p_frame_index].member_variables.size());
}

String ScriptBacktrace::get_member_variable_name(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), String());
	const Vector<StackVariable> &variables = stack_frames[p_frame_index].member_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), String());
	return variables[p_variable_index].name;
}

Variant ScriptBacktrace::get_member_variable_value(int p_frame_index, int p_variable_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), _empty_text_value());
	const Vector<StackVariable> &variables = stack_frames[p_frame_index].member_variables;
	ERR_FAIL_INDEX_V(p_variable_index, (int)variables.size(), _empty_text_value());
	return variables[p_variable_index].value;
}

String ScriptBacktrace::format(int p_indent_all, int p_indent_frames) const {
	if (is_empty()) {
		return String();
	}
	const String indent_all = String(" ").repeat(p_indent_all);
	const String frame_indent = indent_all + String(" ").repeat(p_indent_frames);
	String result = indent_all + language_name + " backtrace (most recent call first):";
	for (int i = 0; i < get_frame_count(); i++) {
		const StackFrame &frame = stack_frames[i];
		result += "\n" + frame_indent + "[" + itos(i) + "] " + frame.function;
		if (!frame.file.is_empty()) {
			result += " (" + frame.file + ":" + itos(frame.line) + ")";
		}
	}
	return result;
}

void ScriptBacktrace::_bind_methods() {
	ClassDB::bind_method("get_language_name", &ScriptBacktrace::get_language_name);
	ClassDB::bind_method("is_empty", &ScriptBacktrace::is_empty);
	ClassDB::bind_method("get_frame_count", &ScriptBacktrace::get_frame_count);
	ClassDB::bind_method("get_frame_function", &ScriptBacktrace::get_frame_function);
	ClassDB::bind_method("get_frame_file", &ScriptBacktrace::get_frame_file);
	ClassDB::bind_method("get_frame_line", &ScriptBacktrace::get_frame_line);
	ClassDB::bind_method("get_global_variable_count", &ScriptBacktrace::get_global_variable_count);
	ClassDB::bind_method("get_global_variable_name", &ScriptBacktrace::get_global_variable_name);
	ClassDB::bind_method("get_global_variable_value", &ScriptBacktrace::get_global_variable_value);
	ClassDB::bind_method("get_local_variable_count", &ScriptBacktrace::get_local_variable_count);
	ClassDB::bind_method("get_local_variable_name", &ScriptBacktrace::get_local_variable_name);
	ClassDB::bind_method("get_local_variable_value", &ScriptBacktrace::get_local_variable_value);
	ClassDB::bind_method("get_member_variable_count", &ScriptBacktrace::get_member_variable_count);
	ClassDB::bind_method("get_member_variable_name", &ScriptBacktrace::get_member_variable_name);
	ClassDB::bind_method("get_member_variable_value", &ScriptBacktrace::get_member_variable_value);
	ClassDB::bind_method("format", &ScriptBacktrace::format, 0, 4);
}
