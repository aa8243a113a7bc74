#pragma once

// One native thread, and the ids that tell the threads of the process apart.
//
// Every OS thread that asks gets a caller id from one process-wide counter, also
// threads the engine did not start; ids are never reused. Id 1 belongs to
// whichever thread currently holds the main-thread mark.
//
// A `Thread` object is not synchronised: one owner starts it and one other thread
// waits for it, never both at once. The platform hooks are installed once before
// any engine thread starts and are read without a lock afterwards.

#include "core/error/error_list.h"

#include <cstdint>

class String;

class Thread {
public:
	typedef void (*Callback)(void *p_userdata);
	typedef uint64_t ID;

	static constexpr ID UNASSIGNED_ID = 0;
	static constexpr ID MAIN_ID = 1;

	enum Priority {
		PRIORITY_LOW,
		PRIORITY_NORMAL,
		PRIORITY_HIGH,
	};

	struct Settings {
		Priority priority = PRIORITY_NORMAL;
	};

	// What the platform layer adds around threads; any of them may be empty. When
	// set, `wrapper` must run the callback itself.
	struct PlatformHooks {
		Error (*set_name)(const String &p_name) = nullptr;
		void (*set_priority)(Priority p_priority) = nullptr;
		void (*init)() = nullptr;
		void (*wrapper)(Callback p_callback, void *p_userdata) = nullptr;
		void (*term)() = nullptr;
	};

private:
	struct StartRecord;

	ID id = UNASSIGNED_ID;
	// The native thread object, built in place while the thread is started.
	alignas(8) unsigned char native_thread[8];

	static void _thread_entry(StartRecord *p_record);

public:
	// Replaces the hooks as a whole. Called by the platform layer during its start-up.
	static void _set_platform_hooks(const PlatformHooks &p_hooks);

	// Starts a native thread running p_callback(p_userdata) and returns its id, or
	// UNASSIGNED_ID (reported) when the object is already started or the thread
	// could not be created.
	ID start(Callback p_callback, void *p_userdata, const Settings &p_settings);
	ID start(Callback p_callback, void *p_userdata) { return start(p_callback, p_userdata, Settings()); }
	bool is_started() const { return id != UNASSIGNED_ID; }
	ID get_id() const { return id; }
	// Joins the thread, after which the object may be started again. Reported and
	// refused on an object that was never started and from the thread itself.
	void wait_to_finish();

	static ID get_caller_id();
	static ID get_main_id() { return MAIN_ID; }
	static bool is_main_thread() { return get_caller_id() == MAIN_ID; }
	// Names the calling thread; ERR_UNAVAILABLE when the platform cannot name threads.
	static Error set_name(const String &p_name);

	// Whether the calling thread may touch scene nodes directly; off for a new thread.
	static bool is_safe_for_nodes();
	static void set_current_thread_safe_for_nodes(bool p_safe);

	// The caller takes id MAIN_ID; fatal while another thread holds it.
	static void make_main_thread();
	// The caller gives MAIN_ID up for a fresh id; fatal when it does not hold it.
	static void release_main_thread();

	Thread() = default;
	// A thread still running is detached and runs on unowned.
	~Thread();
	Thread(const Thread &) = delete;
	Thread &operator=(const Thread &) = delete;
};
