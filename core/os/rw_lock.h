#pragma once

// A reader-writer lock: any number of readers or one writer; not recursive.
// The lock itself lives out of line, so this widely included header stays free
// of the standard's heavy <shared_mutex>.

#include <cstddef>

class RWLock {
	static constexpr size_t STORAGE_SIZE = 64;
	alignas(alignof(std::max_align_t)) mutable unsigned char storage[STORAGE_SIZE];

public:
	RWLock();
	~RWLock();
	RWLock(const RWLock &) = delete;
	RWLock &operator=(const RWLock &) = delete;

	void read_lock() const;
	bool read_try_lock() const;
	void read_unlock() const;

	void write_lock();
	bool write_try_lock();
	void write_unlock();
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
