#pragma once

// A counting semaphore with no maximum and no timeout. Each unit posted wakes at
// most one waiter; a unit posted while nobody waits stays in the count.

#include "core/os/condition_variable.h"

#include <cstdint>

class Semaphore {
	PlainMutex mutex;
	ConditionVariable condition;
	uint32_t count = 0;

public:
	// Notifies while still holding the mutex, so a woken waiter finds the new count.
	void post(uint32_t p_count = 1) {
		MutexLock lock(mutex);
		count += p_count;
		for (uint32_t i = 0; i < p_count; i++) {
			condition.notify_one();
		}
	}

	// Blocks until a unit is available, then takes it.
	void wait() {
		MutexLock lock(mutex);
		while (count == 0) {
			condition.wait(lock);
		}
		count--;
	}

	// Takes a unit when one is available; never blocks.
	bool try_wait() {
		MutexLock lock(mutex);
		if (count == 0) {
			return false;
		}
		count--;
		return true;
	}
};
