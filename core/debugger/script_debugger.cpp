#include "core/debugger/script_debugger.h"

#include "core/debugger/engine_debugger.h"

thread_local int ScriptDebugger::lines_left = -1;
thread_local int ScriptDebugger::depth = -1;
thread_local ScriptLanguage *ScriptDebugger::break_language = nullptr;

void ScriptDebugger::insert_breakpoint(int p_line, const StringName &p_source) {
	RWLockWrite write(breakpoints_lock);
	if (!breakpoints.has(p_line)) {
		breakpoints.insert(p_line, HashSet<StringName>());
	}
	breakpoints[p_line].insert(p_source);
}

void ScriptDebugger::remove_breakpoint(int p_line, const StringName &p_source) {
	RWLockWrite write(breakpoints_lock);
	HashSet<StringName> *sources = breakpoints.getptr(p_line);
	if (sources == nullptr) {
		return;
	}
	sources->erase(p_source);
	if (sources->is_empty()) {
		breakpoints.erase(p_line);
	}
}

bool ScriptDebugger::is_breakpoint(int p_line, const StringName &p_source) const {
	RWLockRead read(breakpoints_lock);
	const HashSet<StringName> *sources = breakpoints.getptr(p_line);
	return sources != nullptr && sources->has(p_source);
}

void ScriptDebugger::clear_breakpoints() {
	RWLockWrite write(breakpoints_lock);
	breakpoints.clear();
}

ScriptDebugger::BreakpointTable ScriptDebugger::get_breakpoints() const {
	RWLockRead read(breakpoints_lock);
	return breakpoints;
}

void ScriptDebugger::debug(ScriptLanguage *p_lang, bool p_can_continue, bool p_is_error_breakpoint) {
	ScriptLanguage *previous = break_language;
	break_language = p_lang;
	if (EngineDebugger *debugger = EngineDebugger::get_singleton()) {
		debugger->debug(p_can_continue, p_is_error_breakpoint);
	}
	break_language = previous;
}
