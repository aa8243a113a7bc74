#include "core/os/thread.h"

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/safe_refcount.h"

#include <new>
#include <system_error>
#include <thread>

static_assert(sizeof(std::thread) <= 8 && alignof(std::thread) <= 8);

struct Thread::StartRecord {
	ID id = UNASSIGNED_ID;
	Settings settings;
	Callback callback = nullptr;
	void *userdata = nullptr;
};

namespace {

Thread::PlatformHooks platform_hooks;

// Built on first use so that threads asking for an id from static constructors
// never see the counter unconstructed.
AtomicCounter<uint64_t> &get_id_counter() {
	static AtomicCounter<uint64_t> counter(Thread::MAIN_ID);
	return counter;
}

Thread::ID take_fresh_id() {
	return get_id_counter().increment();
}

thread_local Thread::ID caller_id = take_fresh_id();
thread_local bool safe_for_nodes = false;

AtomicFlag is_main_thread_assigned;

std::thread &native(unsigned char *p_storage) {
	return *std::launder(reinterpret_cast<std::thread *>(p_storage));
}

} // namespace

void Thread::_set_platform_hooks(const PlatformHooks &p_hooks) {
	platform_hooks = p_hooks;
}

void Thread::_thread_entry(StartRecord *p_record) {
	// Freed before the callback runs, so a detached thread owns no engine memory
	// for the rest of its life.
	const StartRecord record = *p_record;
	memdelete(p_record);
	caller_id = record.id;
	if (platform_hooks.set_priority) {
		platform_hooks.set_priority(record.settings.priority);
	}
	if (platform_hooks.init) {
		platform_hooks.init();
	}
	if (platform_hooks.wrapper) {
		platform_hooks.wrapper(record.callback, record.userdata);
	} else {
		record.callback(record.userdata);
	}
	if (platform_hooks.term) {
		platform_hooks.term();
	}
}

Thread::ID Thread::start(Callback p_callback, void *p_userdata, const Settings &p_settings) {
	ERR_FAIL_COND_V_MSG(id != UNASSIGNED_ID, UNASSIGNED_ID,
						"A Thread object has been re-started without wait_to_finish() having been called on it.");
	id = take_fresh_id();
	StartRecord *record = memnew(StartRecord);
	if (record) {
		*record = {id, p_settings, p_callback, p_userdata};
		try {
			::new (native_thread) std::thread(&Thread::_thread_entry, record);
			return id;
		} catch (const std::system_error &) {
			memdelete(record);
		}
	}
	// The object stays idle, so that it can be started again later.
	id = UNASSIGNED_ID;
	ERR_FAIL_V_MSG(UNASSIGNED_ID, "The native thread could not be created.");
}

void Thread::wait_to_finish() {
	ERR_FAIL_COND_MSG(id == UNASSIGNED_ID, "Attempt of waiting to finish on a thread that was never started.");
	ERR_FAIL_COND_MSG(id == get_caller_id(), "Threads can't wait to finish on themselves, another thread must wait.");
	std::thread &thread = native(native_thread);
	thread.join();
	thread.~thread();
	id = UNASSIGNED_ID;
}

Thread::~Thread() {
	if (id != UNASSIGNED_ID) {
		std::thread &thread = native(native_thread);
		thread.detach();
		thread.~thread();
	}
}

bool Thread::is_safe_for_nodes() {
	return safe_for_nodes;
}

void Thread::set_current_thread_safe_for_nodes(bool p_safe) {
	safe_for_nodes = p_safe;
}

Thread::ID Thread::get_caller_id() {
	return caller_id;
}

Error Thread::set_name(const String &p_name) {
	if (!platform_hooks.set_name) {
		return ERR_UNAVAILABLE;
	}
	return platform_hooks.set_name(p_name);
}

void Thread::make_main_thread() {
	if (caller_id == MAIN_ID) {
		return;
	}
	CRASH_COND_MSG(is_main_thread_assigned.test_and_set(), "A second thread attempted to become the main thread.");
	caller_id = MAIN_ID;
}

void Thread::release_main_thread() {
	CRASH_COND_MSG(caller_id != MAIN_ID, "Trying to release main thread from a thread that isn't main.");
	// Only the holder of MAIN_ID clears the flag, so testing first and clearing
	// after cannot race with another release.
	CRASH_COND(!is_main_thread_assigned.is_set());
	is_main_thread_assigned.clear();
	caller_id = take_fresh_id();
}
