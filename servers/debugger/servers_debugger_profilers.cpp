// The servers debugger's three profilers: the servers profiler gathers what the
// servers report and sends one frame per engine frame; the scripts profiler it
// owns adds the costliest script functions; the visual profiler forwards the
// rendering server's timed areas.

#include "servers/debugger/servers_debugger.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/os/os.h"
#include "servers/rendering_server.h"

#include <algorithm>

namespace servers_debugger_profilers_local {

// The bounds of "debug/settings/profiler/max_functions"; a project file may hold anything.
constexpr int MIN_FUNCTIONS = 128;
constexpr int MAX_FUNCTIONS = 65535;

void send(const String &p_message, const Array &p_data) {
	EngineDebugger::get_singleton()->send_message(p_message, p_data);
}

StringName function_name(const Variant &p_name) {
	if (p_name.get_type() == Variant::STRING_NAME) {
		return p_name;
	}
	if (p_name.get_type() == Variant::STRING) {
		return StringName(String(p_name));
	}
	return StringName();
}

} // namespace servers_debugger_profilers_local

Array ServersDebugger::ServersProfilerFrame::serialize() const {
	Array arr;
	arr.push_back(frame_number);
	arr.push_back(frame_time);
	arr.push_back(process_time);
	arr.push_back(physics_time);
	arr.push_back(physics_frame_time);
	arr.push_back(script_time);
	arr.push_back(servers.size());
	for (const ServerInfo &server : servers) {
		arr.push_back(server.name);
		arr.push_back(server.functions.size() * 2);
		for (const ServerFunctionInfo &function : server.functions) {
			arr.push_back(function.name);
			arr.push_back(function.time);
		}
	}
	arr.push_back(script_functions.size() * 5);
	for (const ScriptFunctionInfo &function : script_functions) {
		arr.push_back(function.sig_id);
		arr.push_back(function.call_count);
		arr.push_back(function.self_time);
		arr.push_back(function.total_time);
		arr.push_back(function.internal_time);
	}
	return arr;
}

ServersDebugger::ScriptsProfiler::ScriptsProfiler() {
	using namespace servers_debugger_profilers_local;
	const int64_t setting = int64_t(GLOBAL_GET("debug/settings/profiler/max_functions"));
	const uint32_t size = uint32_t(CLAMP(setting, int64_t(MIN_FUNCTIONS), int64_t(MAX_FUNCTIONS)));
	info.resize(size);
	ptrs.resize(size);
}

void ServersDebugger::ScriptsProfiler::toggle(bool p_enable, const Array &p_opts) {
	if (!p_enable) {
		for (int i = 0; i < ScriptServer::get_language_count(); i++) {
			ScriptServer::get_language(i)->profiling_stop();
		}
		return;
	}
	sig_map.clear();
	for (int i = 0; i < ScriptServer::get_language_count(); i++) {
		ScriptLanguage *language = ScriptServer::get_language(i);
		language->profiling_start();
		if (p_opts.size() == 2 && p_opts[1].get_type() == Variant::BOOL) {
			language->profiling_set_save_native_calls(p_opts[1]);
		}
	}
	if (!p_opts.is_empty() && p_opts[0].get_type() == Variant::INT) {
		// Cut to 32 bits first, as a front end's limit is an int.
		max_frame_functions = MAX(0, int32_t(uint32_t(uint64_t(int64_t(p_opts[0])))));
	}
}

void ServersDebugger::ScriptsProfiler::write_frame_data(Vector<ScriptFunctionInfo> &r_funcs, uint64_t &r_total,
														bool p_accumulated) {
	uint32_t written = 0;
	for (int i = 0; i < ScriptServer::get_language_count() && written < info.size(); i++) {
		ScriptLanguage *language = ScriptServer::get_language(i);
		const int room = int(info.size() - written);
		const int count = p_accumulated ? language->profiling_get_accumulated_data(&info[written], room)
										: language->profiling_get_frame_data(&info[written], room);
		// A language's own count is not trusted past the room it was given.
		written += uint32_t(CLAMP(count, 0, room));
	}
	for (uint32_t i = 0; i < written; i++) {
		ptrs[i] = &info[i];
	}
	std::stable_sort(ptrs.ptr(), ptrs.ptr() + written,
					 [](const ScriptLanguage::ProfilingInfo *p_a, const ScriptLanguage::ProfilingInfo *p_b) {
						 return p_a->total_time > p_b->total_time;
					 });

	const int count = MIN(int(written), max_frame_functions);
	r_total = 0;
	r_funcs.resize(count);
	for (int i = 0; i < count; i++) {
		const ScriptLanguage::ProfilingInfo &record = *ptrs[i];
		const int *known = sig_map.getptr(record.signature);
		int sig_id;
		if (known) {
			sig_id = *known;
		} else {
			sig_id = sig_map.size();
			sig_map.insert(record.signature, sig_id);
			servers_debugger_profilers_local::send("servers:function_signature", Array{record.signature, sig_id});
		}
		r_total += record.self_time;
		ScriptFunctionInfo &function = r_funcs.write[i];
		function.sig_id = sig_id;
		function.call_count = int32_t(uint32_t(record.call_count));
		function.self_time = double(record.self_time) / 1000000.0;
		function.total_time = double(record.total_time) / 1000000.0;
		function.internal_time = double(record.extra_time) / 1000000.0;
	}
}

void ServersDebugger::ServersProfiler::toggle(bool p_enable, const Array &p_opts) {
	skip_frame = false;
	if (p_enable) {
		server_data.clear();
	} else {
		_send_frame_data(true);
	}
	scripts_profiler.toggle(p_enable, p_opts);
}

void ServersDebugger::ServersProfiler::add(const Array &p_data) {
	ERR_FAIL_COND(p_data.is_empty());
	const StringName name = String(p_data[0]);
	if (!server_data.has(name)) {
		ServerInfo info;
		info.name = name;
		server_data.insert(name, info);
	}
	ServerInfo &server = server_data[name];
	for (int i = 1; i < p_data.size() - 1; i += 2) {
		ServerFunctionInfo function;
		function.name = servers_debugger_profilers_local::function_name(p_data[i]);
		function.time = p_data[i + 1];
		server.functions.push_back(function);
	}
}

void ServersDebugger::ServersProfiler::tick(double p_frame_time, double p_process_time, double p_physics_time,
											double p_physics_frame_time) {
	frame_time = p_frame_time;
	process_time = p_process_time;
	physics_time = p_physics_time;
	physics_frame_time = p_physics_frame_time;
	_send_frame_data(false);
}

void ServersDebugger::ServersProfiler::_send_frame_data(bool p_final) {
	ServersProfilerFrame frame;
	frame.frame_number = int32_t(uint32_t(Engine::get_singleton()->get_process_frames()));
	frame.frame_time = frame_time;
	frame.process_time = process_time;
	frame.physics_time = physics_time;
	frame.physics_frame_time = physics_frame_time;
	for (KeyValue<StringName, ServerInfo> &entry : server_data) {
		if (!p_final) {
			frame.servers.push_back(entry.value);
		}
		entry.value.functions.clear();
	}
	uint64_t total = 0;
	scripts_profiler.write_frame_data(frame.script_functions, total, p_final);
	frame.script_time = double(total) / 1000000.0;
	if (skip_frame) {
		skip_frame = false;
		return;
	}
	servers_debugger_profilers_local::send(p_final ? "servers:profile_total" : "servers:profile_frame",
										   frame.serialize());
}

void ServersDebugger::VisualProfiler::toggle(bool p_enable, const Array &) {
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL(rs);
	rs->set_frame_profiling_enabled(p_enable);
	servers_debugger_profilers_local::send(
			"visual:hardware_info", Array{OS::get_singleton()->get_processor_name(), rs->get_video_adapter_name()});
}

void ServersDebugger::VisualProfiler::tick(double, double, double, double) {
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL(rs);
	const Vector<RenderingServerTypes::FrameProfileArea> areas = rs->get_frame_profile();
	if (areas.is_empty()) {
		return;
	}
	Array arr;
	arr.push_back(int64_t(rs->get_frame_profile_frame()));
	arr.push_back(areas.size() * 3);
	for (const RenderingServerTypes::FrameProfileArea &area : areas) {
		arr.push_back(area.name);
		arr.push_back(area.cpu_msec);
		arr.push_back(area.gpu_msec);
	}
	servers_debugger_profilers_local::send("visual:profile_frame", arr);
}
