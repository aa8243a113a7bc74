#pragma once

// ScriptDebugger: the breakpoint table and the stepping state of script code.
// The engine debugger creates and deletes it together with the active debugger.
//
// The breakpoint table is shared by all threads: script threads read it at
// every executed line while the main thread and the debugger's message
// handling change it, so it is guarded by a reader-writer lock. `lines_left`,
// `depth` and `break_language` belong to the calling thread.

#include "core/os/rw_lock.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"

class ScriptLanguage;

class ScriptDebugger {
	typedef HashMap<int, HashSet<StringName>> BreakpointTable;

	bool skip_breakpoints = false;
	bool ignore_error_breaks = false;
	BreakpointTable breakpoints;
	RWLock breakpoints_lock;

	static thread_local int lines_left;
	static thread_local int depth;
	static thread_local ScriptLanguage *break_language;

public:
	void set_skip_breakpoints(bool p_skip) { skip_breakpoints = p_skip; }
	bool is_skipping_breakpoints() const { return skip_breakpoints; }
	void set_ignore_error_breaks(bool p_ignore) { ignore_error_breaks = p_ignore; }
	bool is_ignoring_error_breaks() const { return ignore_error_breaks; }

	void insert_breakpoint(int p_line, const StringName &p_source);
	// Drops the line once its last source goes; a line without one does nothing.
	void remove_breakpoint(int p_line, const StringName &p_source);
	bool is_breakpoint(int p_line, const StringName &p_source) const;
	void clear_breakpoints();
	// A copy of the table: line number to the sources with a breakpoint there,
	// in insertion order.
	BreakpointTable get_breakpoints() const;

	// Lines to run before the next stop (-1 for none) and the call depth a step
	// is measured against, both of the calling thread.
	void set_lines_left(int p_left) { lines_left = p_left; }
	int get_lines_left() const { return lines_left; }
	void set_depth(int p_depth) { depth = p_depth; }
	int get_depth() const { return depth; }

	// Asks the next thread that runs a script line to stop there. Safe to call
	// from a signal handler or a console control thread: it only sets a flag.
	static void request_interrupt();
	// Clears a pending interrupt request; true when there was one.
	static bool take_interrupt_request();

	// The language that asked for the calling thread's current break, or none.
	ScriptLanguage *get_break_language() const { return break_language; }
	// Breaks the calling thread in the active debugger on behalf of p_lang,
	// restoring the thread's previous break language afterwards.
	void debug(ScriptLanguage *p_lang, bool p_can_continue, bool p_is_error_breakpoint);
};
