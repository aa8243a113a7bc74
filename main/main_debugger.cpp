#include "main/main_debugger.h"

#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "main/startup_state.h"
#include "servers/display_server.h"

namespace main_debugger_local {

struct DebuggerLimit {
	const char *name;
	int default_value;
	const char *range;
};

const DebuggerLimit DEBUGGER_LIMITS[] = {
		{"network/limits/debugger/max_chars_per_second", 32768, "256,4096,1,or_greater"},
		{"network/limits/debugger/max_queued_messages", 2048, "128,8192,1,or_greater"},
		{"network/limits/debugger/max_errors_per_second", 400, "1,200,1,or_greater"},
		{"network/limits/debugger/max_warnings_per_second", 400, "1,200,1,or_greater"},
};

// The editor process that may take the focus when the program stops; 0 for none.
int64_t editor_pid = 0;

void let_editor_take_focus() {
	if (editor_pid != 0 && DisplayServer::get_singleton()) {
		DisplayServer::get_singleton()->enable_for_stealing_focus(editor_pid);
	}
}

} // namespace main_debugger_local

void main_setup_debugger(const SetupChoices &p_choices, int64_t p_editor_pid) {
	for (const main_debugger_local::DebuggerLimit &limit : main_debugger_local::DEBUGGER_LIMITS) {
		_GLOBAL_DEF(PropertyInfo(Variant::INT, limit.name, PROPERTY_HINT_RANGE, limit.range), limit.default_value);
	}
	main_debugger_local::editor_pid = p_editor_pid;
	EngineDebugger::initialize(p_choices.debug_uri, p_choices.skip_breakpoints, p_choices.ignore_error_breaks,
							   p_choices.breakpoints, main_debugger_local::let_editor_take_focus);
}

void main_start_debugger_profiling(bool p_profiling) {
	if (p_profiling && EngineDebugger::is_active()) {
		EngineDebugger::get_singleton()->profiler_enable("scripts", true);
	}
}

void main_debugger_iteration(uint64_t p_frame_ticks, uint64_t p_process_ticks, uint64_t p_physics_ticks,
							 double p_physics_step) {
	if (EngineDebugger::is_active()) {
		EngineDebugger::get_singleton()->iteration(p_frame_ticks, p_process_ticks, p_physics_ticks, p_physics_step);
	}
}

void main_cleanup_debugger() {
	EngineDebugger::deinitialize();
}
