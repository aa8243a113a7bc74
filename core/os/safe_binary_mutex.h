#pragma once

// A plain (non-recursive) mutex that a thread may enter repeatedly. The depth is
// counted in the thread's own record, so re-entry costs no atomic operation and the
// mutex underneath is held at most once.
//
// The mutex has static storage and each thread's record names it, so every kind of
// `ReentrantPlainMutex` exists exactly once in the process: the tag type `Kind`
// tells the kinds apart. A thread that ends while holding it releases the mutex.

#include "core/os/mutex.h"

#include <cstdint>

template <typename Kind>
class ReentrantPlainMutex {
	static inline PlainMutex mutex;

	struct ThreadRecord {
		MutexLock<PlainMutex> lock{mutex, MutexLock<PlainMutex>::Deferred()};
		uint32_t count = 0;
	};

	static ThreadRecord &get_thread_record() {
		thread_local ThreadRecord record;
		return record;
	}

public:
	static void lock() {
		ThreadRecord &record = get_thread_record();
		if (++record.count == 1) {
			record.lock.lock();
		}
	}

	static void unlock() {
		ThreadRecord &record = get_thread_record();
		if (--record.count == 0) {
			record.lock.unlock();
		}
	}

	// The calling thread's hold on the mutex, for condition waits and lock zones:
	// they release and retake the mutex through it without touching the depth.
	static MutexLock<PlainMutex> &get_thread_lock() { return get_thread_record().lock; }
};
