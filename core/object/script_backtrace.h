#pragma once

// ScriptBacktrace: a snapshot of one script language's call stack, taken by the
// script server for every error report and printed by the loggers. Nothing
// changes a backtrace after it is made; it is shared through Ref.

#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class ScriptBacktrace : public RefCounted {
	ZVCLASS(ScriptBacktrace, RefCounted);

public:
	struct StackFrame {
		String function;
		// May be empty.
		String file;
		int line = 0;
	};

private:
	// Index 0 is the most recent call.
	Vector<StackFrame> stack_frames;
	String language_name;

public:
	String get_language_name() const { return language_name; }
	// Globals do not count: only frames make a backtrace non-empty.
	bool is_empty() const { return stack_frames.is_empty(); }
	int get_frame_count() const { return int(stack_frames.size()); }

	// The header line, then one line per frame ("[i] function (file:line)", the
	// file part only when there is a file); empty without frames.
	String format(int p_indent_all = 0, int p_indent_frames = 4) const;

	// What a language hands over: its name and its frames, innermost first.
	ScriptBacktrace(const String &p_language_name, const Vector<StackFrame> &p_frames);
	ScriptBacktrace() = default;
};
