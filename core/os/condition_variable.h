#pragma once

// A condition variable over the standard one. It waits only with a `PlainMutex`
// held exactly once through a `MutexLock`, never with a recursive `Mutex`, so a
// wait always releases the mutex completely.

#include "core/os/mutex.h"

#include <condition_variable>

class ConditionVariable {
	mutable std::condition_variable condition;

public:
	// Releases the mutex and sleeps as one step, then takes it again before returning.
	// May return without a notification: callers wait in a loop that re-tests their
	// condition.
	void wait(MutexLock<PlainMutex> &p_lock) const { condition.wait(p_lock.lock_guard); }
	// A notification with no waiter has no effect and is not remembered.
	void notify_one() const { condition.notify_one(); }
	void notify_all() const { condition.notify_all(); }
};
