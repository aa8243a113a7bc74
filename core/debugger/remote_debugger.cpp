#include "core/debugger/remote_debugger.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/debugger/script_debugger.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/variant/variant_utility.h"

namespace remote_debugger_local {

// The frames of the script stack that belong to the report being handled.
thread_local Vector<ScriptLanguage::StackInfo> error_stack;

int read_limit(const char *p_setting) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings && settings->has_setting(p_setting) ? int(settings->get_setting_with_override(p_setting)) : 0;
}

uint64_t ticks_msec() {
	return OS::get_singleton()->get_ticks_usec() / 1000;
}

} // namespace remote_debugger_local

RemoteDebugger::RemoteDebugger(const Ref<RemoteDebuggerPeer> &p_peer) : peer(p_peer) {
	using namespace remote_debugger_local;
	max_chars_per_second = read_limit("network/limits/debugger/max_chars_per_second");
	max_errors_per_second = read_limit("network/limits/debugger/max_errors_per_second");
	max_warnings_per_second = read_limit("network/limits/debugger/max_warnings_per_second");
	Engine *engine = Engine::get_singleton();
	if (engine && engine->has_singleton("Performance")) {
		performance_profiler =
				Ref<PerformanceProfiler>(memnew(PerformanceProfiler(engine->get_singleton_object("Performance"))));
		performance_profiler->bind("performance");
		profiler_enable("performance", true);
	}
	register_message_capture("core", Capture(this, _core_capture));
	register_message_capture("profiler", Capture(this, _profiler_capture));
	print_handler.printfunc = _on_print;
	print_handler.userdata = this;
	add_print_handler(&print_handler);
	error_handler.errfunc = _on_error;
	error_handler.userdata = this;
	add_error_handler(&error_handler);
	messages.insert(Thread::MAIN_ID, List<Message>());
}

RemoteDebugger::~RemoteDebugger() {
	remove_print_handler(&print_handler);
	remove_error_handler(&error_handler);
	performance_profiler.unref();
	peer.unref();
}

bool RemoteDebugger::_is_flushing_thread() const {
	// The flushing thread holds the mutex for the whole flush; any other thread
	// gets it only once the flush is over.
	MutexLock lock(mutex);
	return flush_active && flush_thread_id == Thread::get_caller_id();
}

void RemoteDebugger::send_message(const String &p_message, const Array &p_args) {
	MutexLock lock(mutex);
	if (peer->is_peer_connected()) {
		_post_message(p_message, p_args);
	}
}

Error RemoteDebugger::_post_message(const String &p_name, const Array &p_data) {
	Array msg;
	msg.push_back(p_name);
	msg.push_back(int64_t(Thread::get_caller_id()));
	msg.push_back(p_data);
	const Error err = peer->queue_message(msg);
	if (err != OK) {
		dropped_messages++;
	}
	return err;
}

void RemoteDebugger::_on_print(void *p_this, const String &p_string, bool p_error, bool p_rich) {
	RemoteDebugger *rd = static_cast<RemoteDebugger *>(p_this);
	MutexLock lock(rd->mutex);
	if (rd->_is_flushing_thread()) {
		return;
	}
	const int allowed = MIN(p_string.length(), MAX(rd->max_chars_per_second - rd->chars_this_second, 0));
	if (allowed == 0 && !p_string.is_empty()) {
		return;
	}
	String text = allowed < p_string.length() ? p_string.substr(0, allowed) : p_string;
	rd->chars_this_second += allowed;
	const bool exhausted = rd->chars_this_second >= rd->max_chars_per_second;
	if (!rd->peer->is_peer_connected()) {
		return;
	}
	if (exhausted) {
		text += "[...]";
	}
	OutputString output;
	output.message = text;
	output.type = p_error ? MESSAGE_TYPE_ERROR : (p_rich ? MESSAGE_TYPE_LOG_RICH : MESSAGE_TYPE_LOG);
	rd->pending_output.push_back(output);
	if (exhausted) {
		OutputString overflow;
		overflow.message = "[output overflow, print less text!]";
		overflow.type = MESSAGE_TYPE_ERROR;
		rd->pending_output.push_back(overflow);
	}
}

void RemoteDebugger::_on_error(void *p_this, const char *p_func, const char *p_file, int p_line, const char *p_err,
							   const char *p_descr, bool p_editor_notify, ErrorType p_type) {
	RemoteDebugger *rd = static_cast<RemoteDebugger *>(p_this);
	if (rd->_is_flushing_thread()) {
		return;
	}
	Vector<ScriptLanguage::StackInfo> frames;
	for (int i = 0; i < ScriptServer::get_language_count() && frames.is_empty(); i++) {
		frames = ScriptServer::get_language(i)->debug_get_current_stack_info();
	}
	remote_debugger_local::error_stack.append_array(frames);
	rd->report_error(String::from_utf8(p_func), String::from_utf8(p_file), p_line, String::from_utf8(p_err),
					 String::from_utf8(p_descr), p_editor_notify, p_type);
	remote_debugger_local::error_stack.clear();
}

void RemoteDebugger::report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
								  const String &p_descr, bool /*p_editor_notify*/, ErrorType p_type) {
	DebuggerMarshalls::OutputError oe;
	oe.set_time_now();
	oe.source_file = p_file;
	oe.source_func = p_func;
	oe.source_line = p_line;
	oe.error = p_err;
	oe.error_descr = p_descr;
	oe.warning = p_type == ERROR_TYPE_WARNING;
	oe.callstack = remote_debugger_local::error_stack;
	MutexLock lock(mutex);
	if (_is_flushing_thread()) {
		return;
	}
	_queue_error(oe);
}

void RemoteDebugger::_queue_error(const DebuggerMarshalls::OutputError &p_error) {
	int &count = p_error.warning ? warnings_this_second : errors_this_second;
	int &overflowed = p_error.warning ? warnings_overflowed : errors_overflowed;
	const int budget = p_error.warning ? max_warnings_per_second : max_errors_per_second;
	count++;
	if (!peer->is_peer_connected()) {
		return;
	}
	if (count <= budget) {
		pending_errors.push_back(p_error);
	} else if (overflowed++ == 0) {
		if (p_error.warning) {
			pending_errors.push_back(DebuggerMarshalls::OutputError(
					"TOO_MANY_WARNINGS", "Too many warnings! Ignoring warnings for up to 1 second."));
		} else {
			pending_errors.push_back(DebuggerMarshalls::OutputError(
					"TOO_MANY_ERRORS", "Too many errors! Ignoring errors for up to 1 second."));
		}
	}
}

void RemoteDebugger::_flush_pending() {
	MutexLock lock(mutex);
	flush_thread_id = Thread::get_caller_id();
	flush_active = true;
	if (!peer->is_peer_connected()) {
		flush_active = false;
		return;
	}
	if (dropped_messages > 0) {
		DebuggerMarshalls::OutputError notice(
				"TOO_MANY_MESSAGES", "Too many messages! " + itos(dropped_messages) +
											 " messages were dropped. Profiling might misbheave, try raising "
											 "'network/limits/debugger/max_queued_messages' in project setting.");
		if (_post_message("error", notice.serialize()) == OK) {
			dropped_messages = 0;
		}
	}
	if (!pending_output.is_empty()) {
		PackedStringArray texts;
		PackedInt32Array kinds;
		Vector<String> run;
		const auto close_run = [&]() {
			if (!run.is_empty()) {
				texts.push_back(String("\n").join(run));
				kinds.push_back(MESSAGE_TYPE_LOG);
				run.clear();
			}
		};
		for (const OutputString &output : pending_output) {
			if (output.type == MESSAGE_TYPE_LOG) {
				run.push_back(output.message);
				continue;
			}
			close_run();
			texts.push_back(output.message);
			kinds.push_back(output.type);
		}
		close_run();
		Array data;
		data.push_back(texts);
		data.push_back(kinds);
		_post_message("output", data);
		pending_output.clear();
	}
	while (!pending_errors.is_empty()) {
		_post_message("error", pending_errors.front()->get().serialize());
		pending_errors.pop_front();
	}
	const uint64_t now = remote_debugger_local::ticks_msec();
	if (now - last_reset_msec > 1000) {
		last_reset_msec = now;
		chars_this_second = 0;
		errors_this_second = 0;
		warnings_this_second = 0;
		errors_overflowed = 0;
		warnings_overflowed = 0;
	}
	flush_active = false;
}

void RemoteDebugger::_poll_messages() {
	// Reports wait until the mutex is released.
	Vector<const char *> failures;
	{
		MutexLock lock(mutex);
		peer->poll();
		while (peer->has_pending_message()) {
			const Array cmd = peer->get_message();
			const char *failure = cmd.size() != 3						 ? "cmd.size() != 3"
								  : cmd[0].get_type() != Variant::STRING ? "cmd[0].get_type() != Variant::STRING"
								  : cmd[1].get_type() != Variant::INT	 ? "cmd[1].get_type() != Variant::INT"
								  : cmd[2].get_type() != Variant::ARRAY	 ? "cmd[2].get_type() != Variant::ARRAY"
																		 : nullptr;
			if (failure) {
				failures.push_back(failure);
				continue;
			}
			List<Message> *list = messages.getptr(Thread::ID(int64_t(cmd[1])));
			if (list) {
				Message message;
				message.message = cmd[0];
				message.data = cmd[2];
				list->push_back(message);
			}
		}
	}
	for (const char *failure : failures) {
		ERR_PRINT(vformat("Condition \"%s\" is true. Continuing.", failure));
	}
}

bool RemoteDebugger::_has_thread_messages() {
	MutexLock lock(mutex);
	const List<Message> *list = messages.getptr(Thread::get_caller_id());
	return list != nullptr && !list->is_empty();
}

Array RemoteDebugger::_get_message() {
	MutexLock lock(mutex);
	List<Message> *list = messages.getptr(Thread::get_caller_id());
	if (list == nullptr || list->is_empty()) {
		lock.unlock();
		ERR_PRINT(list == nullptr ? "Condition \"!messages.has(Thread::get_caller_id())\" is true. Returning: Array()"
								  : "Condition \"message_list.is_empty()\" is true. Returning: Array()");
		return Array();
	}
	const Message message = list->front()->get();
	list->pop_front();
	Array arr;
	arr.push_back(message.message);
	arr.push_back(message.data);
	return arr;
}

void RemoteDebugger::poll_events(bool p_is_idle) {
	{
		MutexLock lock(mutex);
		if (threads_in_break.has(Thread::get_caller_id())) {
			return;
		}
	}
	_flush_pending();
	_poll_messages();
	while (_has_thread_messages()) {
		const Array arr = _get_message();
		ERR_CONTINUE(arr.size() != 2);
		ERR_CONTINUE(arr[0].get_type() != Variant::STRING);
		ERR_CONTINUE(arr[1].get_type() != Variant::ARRAY);
		const String name = arr[0];
		const int colon = name.find_char(':');
		bool captured = false;
		if (colon == -1) {
			capture_parse("core", name, arr[1], captured);
		} else {
			const StringName prefix = name.substr(0, colon);
			if (has_capture(prefix)) {
				capture_parse(prefix, name.substr(colon + 1), arr[1], captured);
			}
		}
	}
	if (p_is_idle) {
		_reload_pending_scripts();
	}
}

void RemoteDebugger::_reload_pending_scripts() {
	if (reload_all_pending) {
		for (int i = 0; i < ScriptServer::get_language_count(); i++) {
			ScriptServer::get_language(i)->reload_all_scripts();
		}
		reload_all_pending = false;
	} else if (!pending_script_paths.is_empty()) {
		Array scripts;
		for (int i = 0; i < pending_script_paths.size(); i++) {
			const String path = pending_script_paths[i];
			Ref<Script> script = ResourceCache::get_ref(path);
			if (script.is_null() && path.begins_with("res://") && path.find("::") == -1) {
				Error err = OK;
				const Ref<Resource> res = ResourceLoader::load(path, "", ResourceFormatLoader::CACHE_MODE_REUSE, &err);
				ERR_CONTINUE_MSG(err != OK, vformat("Could not reload script '%s': %s", path,
													VariantUtilityFunctions::error_string(err)));
				script = res;
				ERR_CONTINUE_MSG(script.is_null(), vformat("Could not reload script '%s': Not a script!", path));
			}
			if (script.is_valid()) {
				scripts.push_back(Variant(script.ptr()));
			}
		}
		for (int i = 0; i < ScriptServer::get_language_count(); i++) {
			ScriptServer::get_language(i)->reload_scripts(scripts, true);
		}
	}
	pending_script_paths.clear();
}

Error RemoteDebugger::_core_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured) {
	RemoteDebugger *rd = static_cast<RemoteDebugger *>(p_user);
	ScriptDebugger *script_debugger = get_script_debugger();
	r_captured = true;
	if (p_cmd == "reload_scripts") {
		rd->pending_script_paths = p_data;
	} else if (p_cmd == "reload_all_scripts") {
		rd->reload_all_pending = true;
	} else if (p_cmd == "breakpoint") {
		ERR_FAIL_COND_V(p_data.size() < 3, ERR_INVALID_DATA);
		const Variant &source = p_data[0];
		const StringName file = source.get_type() == Variant::STRING || source.get_type() == Variant::STRING_NAME
										? StringName(source)
										: StringName();
		if (bool(p_data[2])) {
			script_debugger->insert_breakpoint(int(p_data[1]), file);
		} else {
			script_debugger->remove_breakpoint(int(p_data[1]), file);
		}
	} else if (p_cmd == "set_skip_breakpoints") {
		ERR_FAIL_COND_V(p_data.is_empty(), ERR_INVALID_DATA);
		script_debugger->set_skip_breakpoints(p_data[0].booleanize());
	} else if (p_cmd == "set_ignore_error_breaks") {
		ERR_FAIL_COND_V(p_data.is_empty(), ERR_INVALID_DATA);
		script_debugger->set_ignore_error_breaks(p_data[0].booleanize());
	} else if (p_cmd == "break") {
		script_debugger->debug(script_debugger->get_break_language(), true, false);
	} else {
		r_captured = false;
	}
	return OK;
}

Error RemoteDebugger::_profiler_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured) {
	RemoteDebugger *rd = static_cast<RemoteDebugger *>(p_user);
	r_captured = false;
	ERR_FAIL_COND_V(p_data.is_empty(), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(p_data[0].get_type() != Variant::BOOL, ERR_INVALID_DATA);
	ERR_FAIL_COND_V(!has_profiler(p_cmd), ERR_UNAVAILABLE);
	Array opts;
	if (p_data.size() > 1) {
		ERR_FAIL_COND_V(p_data[1].get_type() != Variant::ARRAY, ERR_INVALID_DATA);
		opts = p_data[1];
	}
	r_captured = true;
	rd->profiler_enable(p_cmd, p_data[0], opts);
	return OK;
}

void RemoteDebugger::PerformanceProfiler::tick(double, double, double, double) {
	if (performance == nullptr) {
		return;
	}
	const uint64_t now = remote_debugger_local::ticks_msec();
	if (now - last_tick_msec < 1000) {
		return;
	}
	last_tick_msec = now;
	const Array names = performance->call("get_custom_monitor_names");
	const Array types = performance->call("get_custom_monitor_types");
	const uint64_t modified = performance->call("get_monitor_modification_time");
	EngineDebugger *debugger = EngineDebugger::get_singleton();
	if (modified > last_modification_time) {
		last_modification_time = modified;
		Array data;
		data.push_back(names);
		data.push_back(types);
		debugger->send_message("performance:profile_names", data);
	}
	const int max = int(ClassDB::get_integer_constant(performance->get_class_name(), "MONITOR_MAX"));
	Array values;
	for (int i = 0; i < max; i++) {
		values.push_back(performance->call("get_monitor", i));
	}
	for (int i = 0; i < names.size(); i++) {
		const Variant value = performance->call("get_custom_monitor", names[i]);
		if (value.get_type() == Variant::INT || value.get_type() == Variant::FLOAT) {
			values.push_back(value);
		} else {
			values.push_back(Variant());
			ERR_PRINT(vformat("Value of custom monitor '%s' is not a number.", names[i]));
		}
	}
	debugger->send_message("performance:profile_frame", values);
}
