#include "core/debugger/debugger_marshalls.h"

#include "core/io/marshalls.h"
#include "core/os/os.h"

namespace debugger_marshalls_local {

// Values whose encoding passes this size travel as nil.
constexpr int MAX_VARIABLE_BYTES = 1048576;

} // namespace debugger_marshalls_local

Array DebuggerMarshalls::ScriptStackVariable::serialize() {
	Array arr;
	arr.push_back(name);
	arr.push_back(type);
	arr.push_back(value.get_type());
	Variant var = value;
	if (value.get_type() == Variant::OBJECT) {
		bool freed = false;
		value.get_validated_object_with_freed_flag(freed);
		if (freed) {
			var = Variant();
		}
	}
	int len = 0;
	const Error err = encode_variant(var, nullptr, len, false);
	if (err != OK) {
		ERR_PRINT("Failed to encode variant.");
	}
	arr.push_back(len > debugger_marshalls_local::MAX_VARIABLE_BYTES ? Variant() : var);
	arr.push_back(var_class_name);
	return arr;
}

DebuggerMarshalls::OutputError::OutputError(const String &p_error, const String &p_description)
	: error(p_error), error_descr(p_description) {
	set_time_now();
}

void DebuggerMarshalls::OutputError::set_time_now() {
	const uint64_t t = OS::get_singleton()->get_ticks_usec();
	hr = int(t / (uint64_t(3600) * 1000000));
	min = int((t / (60 * 1000000)) % 60);
	sec = int((t / 1000000) % 60);
	msec = int((t / 1000) % 1000);
}

Array DebuggerMarshalls::OutputError::serialize() {
	Array arr;
	arr.push_back(hr);
	arr.push_back(min);
	arr.push_back(sec);
	arr.push_back(msec);
	arr.push_back(source_file);
	arr.push_back(source_func);
	arr.push_back(source_line);
	arr.push_back(error);
	arr.push_back(error_descr);
	arr.push_back(warning);
	arr.push_back(callstack.size() * 3);
	for (const ScriptLanguage::StackInfo &frame : callstack) {
		arr.push_back(frame.file);
		arr.push_back(frame.func);
		arr.push_back(frame.line);
	}
	return arr;
}

Array DebuggerMarshalls::serialize_stack_dump(const Vector<ScriptLanguage::StackInfo> &p_frames) {
	Array arr;
	arr.push_back(p_frames.size() * 3);
	for (const ScriptLanguage::StackInfo &frame : p_frames) {
		arr.push_back(frame.file);
		arr.push_back(frame.line);
		arr.push_back(frame.func);
	}
	return arr;
}
