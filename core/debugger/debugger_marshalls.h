#pragma once

// DebuggerMarshalls: the records the remote debugger flattens into the data
// Array of a message. Element order is part of the protocol: the editor reads
// the elements by position.

#include "core/object/script_language.h"
#include "core/variant/array.h"

struct DebuggerMarshalls {
	struct ScriptStackVariable {
		String name;
		Variant value;
		// 0 local, 1 member, 2 global, 3 result of an evaluated expression.
		int type = -1;
		String var_class_name;

		// [name, kind, type number of the value as stored, value or nil, class name].
		// The value is nil when its object is gone or its encoding passes 1 MiB.
		Array serialize();
	};

	struct OutputError {
		int hr = -1;
		int min = -1;
		int sec = -1;
		int msec = -1;
		String source_file;
		String source_func;
		int source_line = -1;
		String error;
		String error_descr;
		bool warning = false;
		Vector<ScriptLanguage::StackInfo> callstack;

		OutputError() = default;
		// A notice: stamped now, no place, line -1, no frames.
		OutputError(const String &p_error, const String &p_description);

		// Stamps the record with the time since the engine started.
		void set_time_now();
		// Eleven elements plus three (file, function, line) per frame.
		Array serialize();
	};

	// [3 * frames, then file, line, function per frame].
	static Array serialize_stack_dump(const Vector<ScriptLanguage::StackInfo> &p_frames);
};
