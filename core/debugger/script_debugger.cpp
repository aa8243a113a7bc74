#include "core/debugger/script_debugger.h"

#include "core/debugger/engine_debugger.h"

#include <atomic>

namespace script_debugger_local {

// Process-wide: an interrupt arrives on a thread of its own (or in a signal
// handler), while the stop belongs to whichever thread runs script code next.
std::atomic<bool> interrupt_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace script_debugger_local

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

void ScriptDebugger::request_interrupt() {
	script_debugger_local::interrupt_requested.store(true, std::memory_order_relaxed);
}

bool ScriptDebugger::take_interrupt_request() {
	using script_debugger_local::interrupt_requested;
	return interrupt_requested.load(std::memory_order_relaxed) &&
		   interrupt_requested.exchange(false, std::memory_order_relaxed);
}
