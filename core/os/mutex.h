#pragma once

// Mutexes over the standard library's mutexes, and the scoped lock that takes them.
//
// `Mutex` is recursive and for general use; `PlainMutex` is not recursive and is
// the one a condition variable waits on. Both are usable as soon as they are
// constructed, allocate nothing and never report errors: only the owner unlocks,
// and a `PlainMutex` is never locked again by its owner.

#include <mutex>

template <typename StdMutexT>
class MutexImpl {
	template <typename>
	friend class MutexLock;

	mutable StdMutexT mutex;

public:
	using StdMutex = StdMutexT;

	// Returns once the caller owns the mutex; on a `Mutex` the caller already owns,
	// raises its depth by one.
	void lock() const { mutex.lock(); }
	// Never waits: true when the caller now owns the mutex (the depth rises by one).
	bool try_lock() const { return mutex.try_lock(); }
	void unlock() const { mutex.unlock(); }
};

using Mutex = MutexImpl<std::recursive_mutex>;
using PlainMutex = MutexImpl<std::mutex>;

// Holds a `Mutex` or `PlainMutex` from construction until `unlock` or destruction.
// `unlock` and `lock` let a helper run work without the lock and then continue under
// it; locking while held, or unlocking while not held, is a usage error.
template <typename MutexT>
class MutexLock {
	friend class ConditionVariable;
	template <typename>
	friend class ReentrantPlainMutex;

	std::unique_lock<typename MutexT::StdMutex> lock_guard;

	struct Deferred {};
	// Over the mutex, not holding it yet.
	MutexLock(const MutexT &p_mutex, Deferred) : lock_guard(p_mutex.mutex, std::defer_lock) {}

public:
	explicit MutexLock(const MutexT &p_mutex) : lock_guard(p_mutex.mutex) {}
	MutexLock(const MutexLock &) = delete;
	MutexLock &operator=(const MutexLock &) = delete;

	void lock() { lock_guard.lock(); }
	void unlock() { lock_guard.unlock(); }
	bool is_held() const { return lock_guard.owns_lock(); }
};

// The process-wide recursive lock over the error and print handler lists. It is
// built on first use and never destroyed, so reports made from static constructors
// and destructors can take it.
Mutex &get_global_lock();
