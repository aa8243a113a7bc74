#pragma once

// LocalDebugger: the command-line script debugger. When a script breaks on the
// calling thread it prints where, then reads commands from standard input until
// one lets execution go on. It also provides the profiler "scripts", which
// prints per-function script timings at most once a second. Debugger messages
// are dropped. `debug` blocks the breaking thread; profiling runs on the main
// thread.

#include "core/debugger/engine_debugger.h"
#include "core/object/script_language.h"
#include "core/templates/hash_map.h"
#include "core/templates/pair.h"

class LocalDebugger : public EngineDebugger {
public:
	class ScriptProfilePrinter;

private:
	String target_function;
	// Commands change the values; the keys are fixed.
	HashMap<String, String> options;
	ScriptProfilePrinter *scripts_profiler = nullptr;

	void _print_frame(int p_level, bool p_current, ScriptLanguage *p_lang);
	void _print_break(int p_frame, ScriptLanguage *p_lang);
	void _print_variables(const List<String> &p_names, const List<Variant> &p_values);
	void _print_breakpoints();
	// False when the command leaves `debug`.
	bool _run_command(const String &p_line, bool p_at_end, int &r_frame, int p_total_frames, ScriptLanguage *p_lang);
	bool _frame_command(const String &p_line, int &r_frame, int p_total_frames, ScriptLanguage *p_lang);
	void _set_command(const String &p_line);
	bool _finish_command(ScriptLanguage *p_lang);
	void _breakpoint_command(const String &p_line, bool p_remove);
	void _quit();
	static void _print_help();
	// The [source:line] argument; an empty source when there is none.
	static Pair<String, int> _to_breakpoint(const String &p_line);

public:
	// Per-function script timings; `accumulated` selects the whole run instead of the last frame.
	void print_script_profile(bool p_accumulated);

	void poll_events(bool) override {}
	void send_message(const String &, const Array &) override {}
	void report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
					  const String &p_descr, bool p_editor_notify, ErrorType p_type) override;
	void debug(bool p_can_continue = true, bool p_is_error_breakpoint = false) override;

	LocalDebugger();
	~LocalDebugger() override;
};
