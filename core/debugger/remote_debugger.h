#pragma once

// RemoteDebugger: the engine debugger that serves an editor over a
// RemoteDebuggerPeer. Every message is [name, thread id, data]. It forwards
// what is printed and reported (under per-second budgets, in batches), sorts
// the editor's commands into one queue per engine thread, runs them through the
// message captures ("core" and "profiler" are its own), reloads scripts, and
// breaks script threads for inspection (the break loop).
//
// Lock order: the global print lock, then `mutex`, then the peer's own mutex.
// Nothing reports through the error printer while holding `mutex`: reports made
// under it are collected and issued after it is released.

#include "core/debugger/debugger_marshalls.h"
#include "core/debugger/engine_debugger.h"
#include "core/debugger/engine_profiler.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"

class RemoteDebuggerPeer;

class RemoteDebugger : public EngineDebugger {
public:
	enum MessageType {
		MESSAGE_TYPE_LOG,
		MESSAGE_TYPE_ERROR,
		MESSAGE_TYPE_LOG_RICH,
	};

	// Sends the values of the "Performance" monitors at most once a second.
	class PerformanceProfiler : public EngineProfiler {
		ZVCLASS(PerformanceProfiler, EngineProfiler);

		Object *performance = nullptr;
		uint64_t last_tick_msec = 0;
		uint64_t last_modification_time = 0;

	public:
		void toggle(bool, const Array &) override {}
		void add(const Array &) override {}
		void tick(double p_frame_time, double p_process_time, double p_physics_time,
				  double p_physics_frame_time) override;

		explicit PerformanceProfiler(Object *p_performance = nullptr) : performance(p_performance) {}
	};

private:
	struct Message {
		String message;
		Array data;
	};

	struct OutputString {
		String message;
		int type = MESSAGE_TYPE_LOG;
	};

	Ref<RemoteDebuggerPeer> peer;
	Ref<PerformanceProfiler> performance_profiler;

	List<OutputString> pending_output;
	List<DebuggerMarshalls::OutputError> pending_errors;

	// Messages the peer refused since the last notice.
	int dropped_messages = 0;
	int max_errors_per_second = 0;
	int max_chars_per_second = 0;
	int max_warnings_per_second = 0;
	int errors_overflowed = 0;
	int warnings_overflowed = 0;
	int chars_this_second = 0;
	int errors_this_second = 0;
	int warnings_this_second = 0;
	// Milliseconds; 64 bits so that the budgets keep working after weeks of uptime.
	uint64_t last_reset_msec = 0;

	bool reload_all_pending = false;
	Array pending_script_paths;

	// Recursive: the flush sends through the same paths that take it.
	Mutex mutex;
	bool flush_active = false;
	Thread::ID flush_thread_id = Thread::UNASSIGNED_ID;

	HashMap<Thread::ID, List<Message>> messages;
	HashSet<Thread::ID> threads_in_break;

	PrintHandlerRecord print_handler;
	ErrorHandlerRecord error_handler;

	static void _on_print(void *p_this, const String &p_string, bool p_error, bool p_rich);
	static void _on_error(void *p_this, const char *p_func, const char *p_file, int p_line, const char *p_err,
						  const char *p_descr, bool p_editor_notify, ErrorType p_type);
	static Error _core_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured);
	static Error _profiler_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured);

	bool _is_flushing_thread() const;
	// Queues a report under its kind's budget; called with the mutex held.
	void _queue_error(const DebuggerMarshalls::OutputError &p_error);
	Error _post_message(const String &p_name, const Array &p_data);
	void _flush_pending();
	void _poll_messages();
	bool _has_thread_messages();
	Array _get_message();
	void _reload_pending_scripts();
	void _send_frame_variables(List<String> &p_names, List<Variant> &p_values, int p_kind);
	Error _try_capture(const String &p_command, const Array &p_data, bool &r_captured);

	// What a command served in a break does to the break.
	enum BreakStep {
		BREAK_STAY,
		BREAK_LEAVE,
	};
	BreakStep _serve_break_command(const String &p_command, const Array &p_data);
	BreakStep _send_stack_frame_vars(const Array &p_data);
	BreakStep _evaluate(const Array &p_data);
	void _send_stack_dump();
	bool _enter_break(bool p_is_error_breakpoint);
	void _leave_break(bool p_main_thread, int p_mouse_mode);

public:
	void poll_events(bool p_is_idle) override;
	void send_message(const String &p_message, const Array &p_args) override;
	void report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
					  const String &p_descr, bool p_editor_notify, ErrorType p_type) override;
	void debug(bool p_can_continue = true, bool p_is_error_breakpoint = false) override;

	explicit RemoteDebugger(const Ref<RemoteDebuggerPeer> &p_peer);
	~RemoteDebugger() override;
};
