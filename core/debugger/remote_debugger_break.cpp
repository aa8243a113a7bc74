// The remote debugger's break loop: the breaking thread tells the editor where
// it stopped and serves the editor's inspection commands until one lets it go
// on. Other threads keep running; each thread in a break takes only the
// commands addressed to its own id.

#include "core/debugger/remote_debugger.h"

#include "core/config/engine.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/debugger/script_debugger.h"
#include "core/input/input.h"
#include "core/io/resource_loader.h"
#include "core/math/expression.h"
#include "core/object/class_db.h"
#include "core/object/script_instance.h"
#include "core/object/script_language.h"
#include "core/os/os.h"

namespace remote_debugger_break_local {

// Idle wait between passes of the break loop.
constexpr uint32_t IDLE_USEC = 10000;

ScriptLanguage *break_language() {
	return EngineDebugger::get_script_debugger()->get_break_language();
}

// Appends a language's names and values; false (reported) when their counts differ.
bool collect(List<String> &p_names, List<Variant> &p_values, Vector<String> &r_names, Array &r_values,
			 const char *p_condition) {
	if (p_names.size() != p_values.size()) {
		ERR_PRINT(vformat("Condition \"%s\" is true.", p_condition));
		return false;
	}
	for (const String &name : p_names) {
		r_names.push_back(name);
	}
	for (const Variant &value : p_values) {
		r_values.push_back(value);
	}
	return true;
}

// Engine singletons scripts can see, then the global script classes.
void collect_named_objects(Vector<String> &r_names, Array &r_values) {
	if (Engine *engine = Engine::get_singleton()) {
		List<Engine::Singleton> singletons;
		engine->get_singletons(&singletons);
		LocalVector<StringName> classes;
		ClassDB::get_class_list(classes);
		for (const StringName &cls : classes) {
			if (!ClassDB::is_class_exposed(cls)) {
				continue;
			}
			for (const Engine::Singleton &singleton : singletons) {
				if (singleton.name == cls && !singleton.editor_only) {
					r_names.push_back(cls);
					r_values.push_back(singleton.ptr);
				}
			}
		}
	}
	LocalVector<StringName> global_classes;
	ScriptServer::get_global_class_list(global_classes);
	for (const StringName &cls : global_classes) {
		const String path = ScriptServer::get_global_class_path(cls);
		const Ref<Resource> script = ResourceLoader::load(path, "Script");
		ERR_CONTINUE_MSG(script.is_null(),
						 vformat("Could not load the global class %s from resource path: \"%s\".", cls, path));
		r_names.push_back(cls);
		r_values.push_back(Variant(script.ptr()));
	}
}

} // namespace remote_debugger_break_local

void RemoteDebugger::_send_frame_variables(List<String> &p_names, List<Variant> &p_values, int p_kind) {
	const List<Variant>::Element *value = p_values.front();
	for (const String &name : p_names) {
		DebuggerMarshalls::ScriptStackVariable stvar;
		stvar.name = name;
		stvar.value = value->get();
		stvar.type = p_kind;
		if (Object *object = stvar.value.get_validated_object()) {
			ScriptInstance *instance = object->get_script_instance();
			const StringName global = instance && instance->get_script().is_valid()
											  ? instance->get_script()->get_global_name()
											  : StringName();
			stvar.var_class_name = global != StringName() ? String(global) : object->get_class();
		}
		send_message("stack_frame_var", stvar.serialize());
		value = value->next();
	}
}

void RemoteDebugger::_send_stack_dump() {
	Vector<ScriptLanguage::StackInfo> frames;
	if (ScriptLanguage *lang = remote_debugger_break_local::break_language()) {
		for (int i = 0; i < lang->debug_get_stack_level_count(); i++) {
			ScriptLanguage::StackInfo frame;
			frame.file = lang->debug_get_stack_level_source(i);
			frame.line = lang->debug_get_stack_level_line(i);
			frame.func = lang->debug_get_stack_level_function(i);
			frames.push_back(frame);
		}
	}
	send_message("stack_dump", DebuggerMarshalls::serialize_stack_dump(frames));
}

RemoteDebugger::BreakStep RemoteDebugger::_send_stack_frame_vars(const Array &p_data) {
	ERR_FAIL_COND_V(p_data.size() != 1, BREAK_STAY);
	ScriptLanguage *lang = remote_debugger_break_local::break_language();
	if (lang == nullptr) {
		Array count;
		count.push_back(0);
		send_message("stack_frame_vars", count);
		return BREAK_STAY;
	}
	const int level = p_data[0];
	List<String> members;
	List<Variant> member_vals;
	if (ScriptInstance *instance = lang->debug_get_stack_level_instance(level)) {
		members.push_back("self");
		member_vals.push_back(instance->get_owner());
	}
	lang->debug_get_stack_level_members(level, &members, &member_vals, -1, -1);
	ERR_FAIL_COND_V(members.size() != member_vals.size(), BREAK_STAY);
	List<String> locals;
	List<Variant> local_vals;
	lang->debug_get_stack_level_locals(level, &locals, &local_vals, -1, -1);
	ERR_FAIL_COND_V(locals.size() != local_vals.size(), BREAK_STAY);
	List<String> globals;
	List<Variant> globals_vals;
	lang->debug_get_globals(&globals, &globals_vals, -1, -1);
	ERR_FAIL_COND_V(globals.size() != globals_vals.size(), BREAK_STAY);
	Array count;
	count.push_back(locals.size() + members.size() + globals.size());
	send_message("stack_frame_vars", count);
	_send_frame_variables(locals, local_vals, 0);
	_send_frame_variables(members, member_vals, 1);
	_send_frame_variables(globals, globals_vals, 2);
	return BREAK_STAY;
}

RemoteDebugger::BreakStep RemoteDebugger::_evaluate(const Array &p_data) {
	using namespace remote_debugger_break_local;
	ERR_FAIL_COND_V(p_data.size() < 2, BREAK_STAY);
	const String expression_text = p_data[0];
	const int level = p_data[1];
	ScriptLanguage *lang = break_language();
	ScriptInstance *instance = lang ? lang->debug_get_stack_level_instance(level) : nullptr;
	if (instance == nullptr) {
		return BREAK_LEAVE;
	}
	Vector<String> names;
	Array values;
	List<String> locals;
	List<Variant> local_vals;
	lang->debug_get_stack_level_locals(level, &locals, &local_vals, -1, -1);
	if (!collect(locals, local_vals, names, values, "locals.size() != local_vals.size()")) {
		return BREAK_STAY;
	}
	List<String> globals;
	List<Variant> globals_vals;
	lang->debug_get_globals(&globals, &globals_vals, -1, -1);
	if (!collect(globals, globals_vals, names, values, "globals.size() != globals_vals.size()")) {
		return BREAK_STAY;
	}
	collect_named_objects(names, values);
	Expression expression;
	Variant result;
	if (expression.parse(expression_text, names) == OK) {
		result = expression.execute(values, instance->get_owner(), true, false);
	}
	DebuggerMarshalls::ScriptStackVariable stvar;
	stvar.name = expression_text;
	stvar.value = result;
	stvar.type = 3;
	send_message("evaluation_return", stvar.serialize());
	return BREAK_STAY;
}

Error RemoteDebugger::_try_capture(const String &p_command, const Array &p_data, bool &r_captured) {
	r_captured = false;
	const int colon = p_command.find_char(':');
	if (colon == -1) {
		return OK;
	}
	const StringName prefix = p_command.substr(0, colon);
	if (!has_capture(prefix)) {
		return ERR_UNAVAILABLE;
	}
	return capture_parse(prefix, p_command.substr(colon + 1), p_data, r_captured);
}

RemoteDebugger::BreakStep RemoteDebugger::_serve_break_command(const String &p_command, const Array &p_data) {
	ScriptDebugger *script_debugger = get_script_debugger();
	const struct {
		const char *name;
		int depth;
		int lines_left;
	} steps[] = {{"step", -1, 1}, {"next", 0, 1}, {"out", 1, 1}, {"continue", -1, -1}};
	for (const auto &step : steps) {
		if (p_command == step.name) {
			script_debugger->set_depth(step.depth);
			script_debugger->set_lines_left(step.lines_left);
			return BREAK_LEAVE;
		}
	}
	if (p_command == "break") {
		ERR_PRINT("Got break when already broke!");
		return BREAK_LEAVE;
	} else if (p_command == "get_stack_dump") {
		_send_stack_dump();
	} else if (p_command == "get_stack_frame_vars") {
		return _send_stack_frame_vars(p_data);
	} else if (p_command == "evaluate") {
		return _evaluate(p_data);
	} else if (p_command == "reload_scripts" || p_command == "reload_all_scripts" || p_command == "breakpoint" ||
			   p_command == "set_skip_breakpoints" || p_command == "set_ignore_error_breaks") {
		bool captured = false;
		_core_capture(this, p_command, p_data, captured);
	} else {
		bool captured = false;
		const Error err = _try_capture(p_command, p_data, captured);
		if (err != OK) {
			ERR_PRINT("Condition \"_try_capture(command, data, captured) != OK\" is true. Continuing.");
		} else if (!captured) {
			WARN_PRINT(vformat("Unknown message received from debugger: %s.", p_command));
		}
	}
	return BREAK_STAY;
}

bool RemoteDebugger::_enter_break(bool p_is_error_breakpoint) {
	ScriptDebugger *script_debugger = get_script_debugger();
	bool unconnected = false;
	{
		MutexLock lock(mutex);
		if (script_debugger->is_skipping_breakpoints() && !p_is_error_breakpoint) {
			return false;
		}
		if (script_debugger->is_ignoring_error_breaks() && p_is_error_breakpoint) {
			return false;
		}
		unconnected = !peer->is_peer_connected();
		if (!unconnected) {
			if (!peer->supports_blocking()) {
				return false;
			}
			threads_in_break.insert(Thread::get_caller_id());
		}
	}
	ERR_FAIL_COND_V_MSG(unconnected, false, "Script Debugger failed to connect, but being used anyway.");
	return true;
}

void RemoteDebugger::_leave_break(bool p_main_thread, int p_mouse_mode) {
	send_message("debug_exit", Array());
	if (p_main_thread && p_mouse_mode != Input::MOUSE_MODE_VISIBLE && Input::get_singleton()) {
		Input::get_singleton()->set_mouse_mode(Input::MouseMode(p_mouse_mode));
	}
	MutexLock lock(mutex);
	if (!p_main_thread) {
		messages.erase(Thread::get_caller_id());
	}
	threads_in_break.erase(Thread::get_caller_id());
}

void RemoteDebugger::debug(bool p_can_continue, bool p_is_error_breakpoint) {
	if (!_enter_break(p_is_error_breakpoint)) {
		return;
	}
	ScriptLanguage *lang = remote_debugger_break_local::break_language();
	Array enter;
	enter.push_back(p_can_continue);
	enter.push_back(lang ? lang->debug_get_error() : String());
	enter.push_back(lang != nullptr && lang->debug_get_stack_level_count() > 0);
	enter.push_back(int64_t(Thread::get_caller_id()));
	if (BreakHook hook = get_break_hook()) {
		hook();
	}
	send_message("debug_enter", enter);

	const bool main_thread = Thread::get_caller_id() == Thread::MAIN_ID;
	int mouse_mode = Input::MOUSE_MODE_VISIBLE;
	if (main_thread) {
		if (Input *input = Input::get_singleton()) {
			mouse_mode = input->get_mouse_mode();
			if (mouse_mode != Input::MOUSE_MODE_VISIBLE) {
				input->set_mouse_mode(Input::MOUSE_MODE_VISIBLE);
			}
		}
	} else {
		MutexLock lock(mutex);
		messages.insert(Thread::get_caller_id(), List<Message>());
	}

	while (peer->is_peer_connected()) {
		_flush_pending();
		_poll_messages();
		if (!_has_thread_messages()) {
			OS::get_singleton()->delay_usec(remote_debugger_break_local::IDLE_USEC);
			if (main_thread) {
				if (WindowEventsFunc process_window_events = get_window_events_func()) {
					process_window_events();
				}
			}
			continue;
		}
		const Array cmd = _get_message();
		ERR_CONTINUE(cmd.size() != 2);
		ERR_CONTINUE(cmd[0].get_type() != Variant::STRING);
		ERR_CONTINUE(cmd[1].get_type() != Variant::ARRAY);
		if (_serve_break_command(cmd[0], cmd[1]) == BREAK_LEAVE) {
			break;
		}
	}
	_leave_break(main_thread, mouse_mode);
}
