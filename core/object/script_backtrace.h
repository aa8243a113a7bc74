#pragma once

// ScriptBacktrace: a snapshot of one script language's call stack, taken by the
// script server for every error report and printed by the loggers. It keeps
// copies of names and values, so it stays valid after the stack unwinds.
// Nothing changes a backtrace after it is made; it is shared through Ref and
// may be read from any thread.

#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class ScriptLanguage;

class ScriptBacktrace : public RefCounted {
	ZVCLASS(ScriptBacktrace, RefCounted);

public:
	struct StackVariable {
		String name;
		Variant value;
	};

	struct StackFrame {
		String function;
		// May be empty.
		String file;
		int line = 0;
		// Empty unless variables were captured.
		Vector<StackVariable> local_variables;
		Vector<StackVariable> member_variables;

		StackFrame() = default;
		StackFrame(const String &p_function, const String &p_file, int p_line)
			: function(p_function), file(p_file), line(p_line) {}
	};

private:
	// Index 0 is the most recent call.
	Vector<StackFrame> stack_frames;
	Vector<StackVariable> global_variables;
	String language_name;

	// A value getter's answer after a failed index check: a String-typed empty value.
	static Variant _empty_text_value() { return String(); }

protected:
	static void _bind_methods();

public:
	String get_language_name() const { return language_name; }
	// Globals do not count: only frames make a backtrace non-empty.
	bool is_empty() const { return stack_frames.is_empty(); }
	int get_frame_count() const { return int(stack_frames.size()); }
	String get_frame_function(int p_index) const;
	String get_frame_file(int p_index) const;
	int get_frame_line(int p_index) const;

	int get_global_variable_count() const { return int(global_variables.size()); }
	String get_global_variable_name(int p_variable_index) const;
	Variant get_global_variable_value(int p_variable_index) const;

	int get_local_variable_count(int p_frame_index) const;
	String get_local_variable_name(int p_frame_index, int p_variable_index) const;
	Variant get_local_variable_value(int p_frame_index, int p_variable_index) const;

	int get_member_variable_count(int p_frame_index) const;
	String get_member_variable_name(int p_frame_index, int p_variable_index) const;
	Variant get_member_variable_value(int p_frame_index, int p_variable_index) const;

	// The header line, then one line per frame ("[i] function (file:line)", the
	// file part only when there is a file); empty without frames.
	String format(int p_indent_all = 0, int p_indent_frames = 4) const;
	String to_string() override { return format(); }

	// Captures the language's current stack through its debugger operations,
	// with the globals and each frame's locals and members when asked.
	ScriptBacktrace(ScriptLanguage *p_language, bool p_include_variables);
	// A backtrace from frames a caller already has.
	ScriptBacktrace(const String &p_language_name, const Vector<StackFrame> &p_frames);
	ScriptBacktrace() = default;
};
