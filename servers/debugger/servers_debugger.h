#pragma once

// ServersDebugger: the servers' side of an attached debugger. It provides the
// "servers" profiler (the timings the servers report each frame, with the most
// expensive script functions), the "visual" profiler (the rendering server's
// timed areas) and the "servers" message capture (a resource memory report, a
// forced redraw, raising the game window). Everything it sends leaves through
// the active engine debugger's `send_message`.
//
// At most one exists, created with the server types while a debugger is active
// and destroyed with them before the debugger goes. Main thread only.

#include "core/debugger/engine_profiler.h"
#include "core/object/script_language.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/templates/rid.h"

class ServersDebugger {
public:
	struct ResourceInfo {
		String path;
		String format;
		String type;
		RID id;
		int vram = 0;
		// Largest first; equal sizes by ascending id.
		bool operator<(const ResourceInfo &p_other) const;
	};

	struct ResourceUsage {
		List<ResourceInfo> infos;
		// 4 × count, then path, format, type and vram of each resource.
		Array serialize() const;
	};

	// Times in seconds, as the server delivered them.
	struct ServerFunctionInfo {
		StringName name;
		double time = 0.0;
	};

	struct ServerInfo {
		StringName name;
		List<ServerFunctionInfo> functions;
	};

	// Times in seconds.
	struct ScriptFunctionInfo {
		int sig_id = -1;
		int call_count = 0;
		double self_time = 0.0;
		double total_time = 0.0;
		double internal_time = 0.0;
	};

	struct ServersProfilerFrame {
		int frame_number = 0;
		double frame_time = 0.0;
		double process_time = 0.0;
		double physics_time = 0.0;
		double physics_frame_time = 0.0;
		double script_time = 0.0;
		List<ServerInfo> servers;
		Vector<ScriptFunctionInfo> script_functions;
		Array serialize() const;
	};

	// Feeds the servers profiler its script functions: asks every script
	// language for its profiling records and keeps the costliest of each frame.
	class ScriptsProfiler : public EngineProfiler {
		ZVCLASS(ScriptsProfiler, EngineProfiler);

		LocalVector<ScriptLanguage::ProfilingInfo> info;
		LocalVector<ScriptLanguage::ProfilingInfo *> ptrs;
		HashMap<StringName, int> sig_map;
		int max_frame_functions = 16;

	public:
		void toggle(bool p_enable, const Array &p_opts) override;
		// Fills r_funcs with at most the per-frame limit of functions, costliest
		// first, announcing signatures not seen since enabling; r_total is their
		// self time in microseconds.
		void write_frame_data(Vector<ScriptFunctionInfo> &r_funcs, uint64_t &r_total, bool p_accumulated);

		ScriptsProfiler();
	};

	class ServersProfiler : public EngineProfiler {
		ZVCLASS(ServersProfiler, EngineProfiler);

		bool skip_frame = false;
		HashMap<StringName, ServerInfo> server_data;
		ScriptsProfiler scripts_profiler;
		double frame_time = 0.0;
		double process_time = 0.0;
		double physics_time = 0.0;
		double physics_frame_time = 0.0;

		void _send_frame_data(bool p_final);

	public:
		void toggle(bool p_enable, const Array &p_opts) override;
		// [server name, function name, seconds, function name, seconds, ...]
		void add(const Array &p_data) override;
		void tick(double p_frame_time, double p_process_time, double p_physics_time,
				  double p_physics_frame_time) override;
		// The next frame is not sent.
		void skip_next_frame() { skip_frame = true; }
	};

	class VisualProfiler : public EngineProfiler {
		ZVCLASS(VisualProfiler, EngineProfiler);

	public:
		void toggle(bool p_enable, const Array &p_opts) override;
		void add(const Array &) override {}
		void tick(double p_frame_time, double p_process_time, double p_physics_time,
				  double p_physics_frame_time) override;
	};

private:
	static ServersDebugger *singleton;

	// OS ticks in microseconds of the last forced draw; 0 for none since the
	// start or the last "foreground".
	double last_draw_time = 0.0;
	Ref<ServersProfiler> servers_profiler;
	Ref<VisualProfiler> visual_profiler;

	static Error _capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured);
	void _send_resource_usage();
	void _draw();
	void _move_to_foreground();

public:
	static ServersDebugger *get_singleton() { return singleton; }
	// Creates the one instance when a debugger is active.
	static void initialize();
	static void deinitialize();

	ServersDebugger();
	~ServersDebugger();
};
