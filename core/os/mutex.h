#pragma once

// Mutexes and the scoped lock that takes them.
//
// `Mutex` is recursive and for general use; `PlainMutex` is not recursive and is
// the one a condition variable waits on. Both are constant-initialised (usable
// from static constructors of other files), allocate nothing and never report
// errors: only the owner unlocks, and a `PlainMutex` is never locked again by its
// owner. They are built on one 32-bit word and the compiler's __atomic builtins,
// so this widely included header stays free of the standard's heavy <mutex>; only
// the contended paths, which sleep in the kernel, are out of line.

#include <cstdint>

class PlainMutex {
	// 0: free; 1: held; 2: held, and a thread may be asleep waiting for it.
	mutable uint32_t state = 0;

	void lock_contended() const;
	void wake_one_waiter() const;

public:
	constexpr PlainMutex() = default;
	PlainMutex(const PlainMutex &) = delete;
	PlainMutex &operator=(const PlainMutex &) = delete;

	// Returns once the caller owns the mutex.
	void lock() const {
		uint32_t expected = 0;
		if (!__atomic_compare_exchange_n(&state, &expected, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
			lock_contended();
		}
	}
	// Never waits: true when the caller now owns the mutex.
	bool try_lock() const {
		uint32_t expected = 0;
		return __atomic_compare_exchange_n(&state, &expected, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED);
	}
	void unlock() const {
		if (__atomic_exchange_n(&state, 0, __ATOMIC_RELEASE) == 2) {
			wake_one_waiter();
		}
	}
};

class Mutex {
	PlainMutex mutex;
	// The owning thread's token (0 when free) and how deep it holds the mutex.
	// Only the owner writes them; other threads only compare the token.
	mutable uintptr_t owner = 0;
	mutable uint32_t depth = 0;

	static uintptr_t current_thread_token();

public:
	constexpr Mutex() = default;
	Mutex(const Mutex &) = delete;
	Mutex &operator=(const Mutex &) = delete;

	// Returns once the caller owns the mutex; when the caller already owns it,
	// raises its depth by one.
	void lock() const;
	// Never waits: true when the caller now owns the mutex (the depth rises by one).
	bool try_lock() const;
	void unlock() const;
};

// Holds a `Mutex` or `PlainMutex` from construction until `unlock` or destruction.
// `unlock` and `lock` let a helper run work without the lock and then continue under
// it; locking while held, or unlocking while not held, is a usage error.
template <typename MutexT>
class MutexLock {
	template <typename>
	friend class ReentrantPlainMutex;

	const MutexT &mutex;
	bool held;

	struct Deferred {};
	// Over the mutex, not holding it yet.
	MutexLock(const MutexT &p_mutex, Deferred) : mutex(p_mutex), held(false) {}

public:
	explicit MutexLock(const MutexT &p_mutex) : mutex(p_mutex), held(true) { mutex.lock(); }
	~MutexLock() {
		if (held) {
			mutex.unlock();
		}
	}
	MutexLock(const MutexLock &) = delete;
	MutexLock &operator=(const MutexLock &) = delete;

	void lock() {
		mutex.lock();
		held = true;
	}
	void unlock() {
		held = false;
		mutex.unlock();
	}
	bool is_held() const { return held; }
};

// The process-wide recursive lock over the error and print handler lists. It is
// built on first use and never destroyed, so reports made from static constructors
// and destructors can take it.
Mutex &get_global_lock();
