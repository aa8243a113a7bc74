#pragma once

// EngineDebugger: the process-wide hub between the running program and a
// debugger. It keeps the registries of named profilers, named message captures
// and transport factories keyed by URI scheme, creates the one concrete debugger
// the start-up asks for, and answers `is_active` for everything that only makes
// sense with a debugger attached.
//
// The registries and the active debugger are used from the main thread only;
// `line_poll` may run on any thread that executes script code.

#include "core/error/error_list.h"
#include "core/error/error_macros.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/safe_refcount.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"

class RemoteDebuggerPeer;
class ScriptDebugger;
template <typename T>
class Ref;

class EngineDebugger {
public:
	typedef void (*ProfilingToggle)(void *p_user, bool p_enable, const Array &p_opts);
	typedef void (*ProfilingTick)(void *p_user, double p_frame_time, double p_process_time, double p_physics_time,
								  double p_physics_frame_time);
	typedef void (*ProfilingAdd)(void *p_user, const Array &p_arr);
	typedef Error (*CaptureFunc)(void *p_user, const String &p_msg, const Array &p_args, bool &r_captured);
	// Returns a connected peer for the whole URI, or a null reference.
	typedef Ref<RemoteDebuggerPeer> (*CreatePeerFunc)(const String &p_uri);
	typedef void (*BreakHook)();
	// Handles the window system's pending events while a break waits.
	typedef void (*WindowEventsFunc)();

	// Any callback may be absent; an absent one is skipped.
	struct Profiler {
		ProfilingToggle toggle = nullptr;
		ProfilingAdd add = nullptr;
		ProfilingTick tick = nullptr;
		void *data = nullptr;
		bool active = false;

		Profiler() = default;
		Profiler(void *p_data, ProfilingToggle p_toggle, ProfilingAdd p_add, ProfilingTick p_tick)
			: toggle(p_toggle), add(p_add), tick(p_tick), data(p_data) {}
	};

	struct Capture {
		void *data = nullptr;
		CaptureFunc capture = nullptr;

		Capture() = default;
		Capture(void *p_data, CaptureFunc p_capture) : data(p_data), capture(p_capture) {}
	};

private:
	static EngineDebugger *singleton;
	static ScriptDebugger *script_debugger;
	static BreakHook break_hook;
	static WindowEventsFunc window_events_func;
	static HashMap<StringName, Profiler> profilers;
	static HashMap<StringName, Capture> captures;
	static HashMap<String, CreatePeerFunc> protocols;

	double frame_time = 0.0;
	double process_time = 0.0;
	double physics_time = 0.0;
	double physics_frame_time = 0.0;
	// Counts line_poll calls from any script thread; wraps.
	AtomicCounter<uint32_t> poll_every;

protected:
	// Creates the script debugger that lives as long as this debugger.
	EngineDebugger();

public:
	static EngineDebugger *get_singleton() { return singleton; }
	static bool is_active() { return singleton != nullptr && script_debugger != nullptr; }
	static ScriptDebugger *get_script_debugger() { return script_debugger; }
	static BreakHook get_break_hook() { return break_hook; }
	// Installed by the display server for its lifetime; none without one.
	static void set_window_events_func(WindowEventsFunc p_func) { window_events_func = p_func; }
	static WindowEventsFunc get_window_events_func() { return window_events_func; }

	static void initialize(const String &p_uri, bool p_skip_breakpoints, bool p_ignore_error_breaks,
						   const Vector<String> &p_breakpoints, BreakHook p_break_hook);
	static void deinitialize();

	static void register_profiler(const StringName &p_name, const Profiler &p_profiler);
	static void unregister_profiler(const StringName &p_name);
	static bool is_profiling(const StringName &p_name);
	static bool has_profiler(const StringName &p_name) { return profilers.has(p_name); }
	static void profiler_add_frame_data(const StringName &p_name, const Array &p_data);

	static void register_message_capture(const StringName &p_name, Capture p_capture);
	static void unregister_message_capture(const StringName &p_name);
	static bool has_capture(const StringName &p_name) { return captures.has(p_name); }

	static void register_uri_handler(const String &p_protocol, CreatePeerFunc p_func);

	void profiler_enable(const StringName &p_name, bool p_enabled, const Array &p_opts = Array());
	Error capture_parse(const StringName &p_name, const String &p_msg, const Array &p_args, bool &r_captured);

	// Once per frame from the main loop: ticks the active profilers, then polls.
	// Ticks are microseconds; the physics step is seconds.
	void iteration(uint64_t p_frame_ticks, uint64_t p_process_ticks, uint64_t p_physics_ticks,
				   double p_physics_frame_time);
	// Polls on the first call and then on every 2048th; turns a pending console
	// interrupt into a stop at the calling thread's next script line.
	void line_poll();

	double get_frame_time() const { return frame_time; }
	double get_process_time() const { return process_time; }
	double get_physics_time() const { return physics_time; }
	double get_physics_frame_time() const { return physics_frame_time; }

	virtual void poll_events(bool /*p_is_idle*/) {}
	virtual void send_message(const String &p_msg, const Array &p_data) = 0;
	virtual void report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
							  const String &p_descr, bool p_editor_notify, ErrorType p_type) = 0;
	virtual void debug(bool p_can_continue = true, bool p_is_error_breakpoint = false) = 0;

	// Deletes the script debugger with its breakpoints.
	virtual ~EngineDebugger();
};
