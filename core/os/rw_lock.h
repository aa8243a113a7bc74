#pragma once

// A reader-writer lock: any number of readers or one writer; not recursive.

#include <shared_mutex>

class RWLock {
	mutable std::shared_mutex mutex;

public:
	void read_lock() const { mutex.lock_shared(); }
	bool read_try_lock() const { return mutex.try_lock_shared(); }
	void read_unlock() const { mutex.unlock_shared(); }

	void write_lock() { mutex.lock(); }
	bool write_try_lock() { return mutex.try_lock(); }
	void write_unlock() { mutex.unlock(); }
};

// Holds a read lock for its lifetime.
class RWLockRead {
	const RWLock &lock;

public:
	explicit RWLockRead(const RWLock &p_lock) : lock(p_lock) { lock.read_lock(); }
	~RWLockRead() { lock.read_unlock(); }
	RWLockRead(const RWLockRead &) = delete;
	RWLockRead &operator=(const RWLockRead &) = delete;
};

// Holds the write lock for its lifetime.
class RWLockWrite {
	RWLock &lock;

public:
	explicit RWLockWrite(RWLock &p_lock) : lock(p_lock) { lock.write_lock(); }
	~RWLockWrite() { lock.write_unlock(); }
	RWLockWrite(const RWLockWrite &) = delete;
	RWLockWrite &operator=(const RWLockWrite &) = delete;
};
