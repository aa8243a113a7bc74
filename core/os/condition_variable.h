#pragma once

// A condition variable. It waits only with a `PlainMutex` held exactly once
// through a `MutexLock`, never with a recursive `Mutex`, so a wait always releases
// the mutex completely.

#include "core/os/mutex.h"

class ConditionVariable {
	// Counts notifications: a waiter sleeps only while it is unchanged since the
	// waiter read it under the mutex, so no notification between the release and
	// the sleep is lost.
	mutable uint32_t sequence = 0;

public:
	// Releases the mutex and sleeps as one step, then takes it again before returning.
	// May return without a notification: callers wait in a loop that re-tests their
	// condition.
	void wait(MutexLock<PlainMutex> &p_lock) const;
	// A notification with no waiter has no effect and is not remembered.
	void notify_one() const;
	void notify_all() const;
};
