#include "core/object/script_backtrace.h"

ScriptBacktrace::ScriptBacktrace(const String &p_language_name, const Vector<StackFrame> &p_frames)
	: stack_frames(p_frames), language_name(p_language_name) {}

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
