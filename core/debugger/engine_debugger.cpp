#include "core/debugger/engine_debugger.h"

#include "core/debugger/local_debugger.h"
#include "core/debugger/remote_debugger.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/debugger/script_debugger.h"
#include "core/os/os.h"

EngineDebugger *EngineDebugger::singleton = nullptr;
ScriptDebugger *EngineDebugger::script_debugger = nullptr;
EngineDebugger::BreakHook EngineDebugger::break_hook = nullptr;
EngineDebugger::WindowEventsFunc EngineDebugger::window_events_func = nullptr;
HashMap<StringName, EngineDebugger::Profiler> EngineDebugger::profilers;
HashMap<StringName, EngineDebugger::Capture> EngineDebugger::captures;
HashMap<String, EngineDebugger::CreatePeerFunc> EngineDebugger::protocols;

EngineDebugger::EngineDebugger() {
	script_debugger = memnew(ScriptDebugger);
}

EngineDebugger::~EngineDebugger() {
	if (script_debugger) {
		memdelete(script_debugger);
	}
	script_debugger = nullptr;
	singleton = nullptr;
}

void EngineDebugger::register_profiler(const StringName &p_name, const Profiler &p_profiler) {
	ERR_FAIL_COND_MSG(profilers.has(p_name), vformat("Profiler already registered: '%s'.", p_name));
	profilers.insert(p_name, p_profiler);
}

void EngineDebugger::unregister_profiler(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!profilers.has(p_name), vformat("Profiler not registered: '%s'.", p_name));
	Profiler &profiler = profilers[p_name];
	if (profiler.active && profiler.toggle) {
		profiler.toggle(profiler.data, false, Array());
		profiler.active = false;
	}
	profilers.erase(p_name);
}

bool EngineDebugger::is_profiling(const StringName &p_name) {
	const Profiler *profiler = profilers.getptr(p_name);
	return profiler != nullptr && profiler->active;
}

void EngineDebugger::profiler_add_frame_data(const StringName &p_name, const Array &p_data) {
	ERR_FAIL_COND_MSG(!profilers.has(p_name), vformat("Can't add frame data, no profiler: '%s'.", p_name));
	const Profiler &profiler = profilers[p_name];
	if (profiler.add) {
		profiler.add(profiler.data, p_data);
	}
}

void EngineDebugger::register_message_capture(const StringName &p_name, Capture p_capture) {
	ERR_FAIL_COND_MSG(captures.has(p_name), vformat("Capture already registered: '%s'.", p_name));
	captures.insert(p_name, p_capture);
}

void EngineDebugger::unregister_message_capture(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!captures.has(p_name), vformat("Capture not registered: '%s'.", p_name));
	captures.erase(p_name);
}

void EngineDebugger::register_uri_handler(const String &p_protocol, CreatePeerFunc p_func) {
	ERR_FAIL_COND_MSG(protocols.has(p_protocol), vformat("Protocol handler already registered: '%s'.", p_protocol));
	protocols.insert(p_protocol, p_func);
}

void EngineDebugger::profiler_enable(const StringName &p_name, bool p_enabled, const Array &p_opts) {
	ERR_FAIL_COND_MSG(!profilers.has(p_name), vformat("Can't change profiler state, no profiler: '%s'.", p_name));
	// The callback may register or erase other profilers: look the record up again.
	const Profiler profiler = profilers[p_name];
	if (profiler.toggle) {
		profiler.toggle(profiler.data, p_enabled, p_opts);
	}
	if (Profiler *record = profilers.getptr(p_name)) {
		record->active = p_enabled;
	}
}

Error EngineDebugger::capture_parse(const StringName &p_name, const String &p_msg, const Array &p_args,
									bool &r_captured) {
	r_captured = false;
	ERR_FAIL_COND_V_MSG(!captures.has(p_name), ERR_UNCONFIGURED, vformat("Capture not registered: '%s'.", p_name));
	const Capture capture = captures[p_name];
	return capture.capture(capture.data, p_msg, p_args, r_captured);
}

void EngineDebugger::iteration(uint64_t p_frame_ticks, uint64_t p_process_ticks, uint64_t p_physics_ticks,
							   double p_physics_frame_time) {
	frame_time = double(p_frame_ticks) / 1000000.0;
	process_time = double(p_process_ticks) / 1000000.0;
	physics_time = double(p_physics_ticks) / 1000000.0;
	physics_frame_time = p_physics_frame_time;
	for (const KeyValue<StringName, Profiler> &entry : profilers) {
		const Profiler &profiler = entry.value;
		if (profiler.active && profiler.tick) {
			profiler.tick(profiler.data, frame_time, process_time, physics_time, physics_frame_time);
		}
	}
	poll_events(true);
}

void EngineDebugger::line_poll() {
	if (ScriptDebugger::take_interrupt_request()) {
		script_debugger->set_lines_left(1);
		script_debugger->set_depth(-1);
	}
	if ((poll_every.post_increment() & 2047) == 0) {
		poll_events(false);
	}
}

void EngineDebugger::initialize(const String &p_uri, bool p_skip_breakpoints, bool p_ignore_error_breaks,
								const Vector<String> &p_breakpoints, BreakHook p_break_hook) {
	register_uri_handler("tcp://", RemoteDebuggerPeerTCP::create_tcp);
	if (p_uri.is_empty()) {
		return;
	}
	if (p_uri == "local://") {
		singleton = memnew(LocalDebugger);
		OS::get_singleton()->initialize_debugging();
	} else if (p_uri.find("://") != -1) {
		const String proto = p_uri.substr(0, p_uri.find("://") + 3);
		CreatePeerFunc *create_fn = protocols.getptr(proto);
		ERR_FAIL_NULL_MSG(create_fn, vformat("Invalid protocol: %s.", proto));
		Ref<RemoteDebuggerPeer> peer = (*create_fn)(p_uri);
		if (peer.is_null()) {
			return;
		}
		singleton = memnew(RemoteDebugger(peer));
		Array pid;
		pid.push_back(OS::get_singleton()->get_process_id());
		singleton->send_message("set_pid", pid);
	}
	if (singleton == nullptr) {
		return;
	}
	script_debugger->set_skip_breakpoints(p_skip_breakpoints);
	script_debugger->set_ignore_error_breaks(p_ignore_error_breaks);
	for (const String &breakpoint : p_breakpoints) {
		const int sp = breakpoint.rfind_char(':');
		ERR_CONTINUE_MSG(sp == -1, vformat("Invalid breakpoint: '%s', expected file:line format.", breakpoint));
		script_debugger->insert_breakpoint(int(breakpoint.substr(sp + 1).to_int()),
										   StringName(breakpoint.substr(0, sp)));
	}
	break_hook = p_break_hook;
}

void EngineDebugger::deinitialize() {
	if (singleton) {
		// Names first: a toggle callback may change the registry.
		Vector<StringName> active;
		for (const KeyValue<StringName, Profiler> &entry : profilers) {
			if (entry.value.active) {
				active.push_back(entry.key);
			}
		}
		for (const StringName &name : active) {
			if (profilers.has(name)) {
				singleton->profiler_enable(name, false);
			}
		}
		singleton->poll_events(false);
		memdelete(singleton);
		singleton = nullptr;
	}
	profilers.clear();
	captures.clear();
	protocols.clear();
}
