#include "core/os/rw_lock.h"

#include <new>
#include <shared_mutex>

namespace rw_lock_local {

std::shared_mutex &shared_mutex_in(unsigned char *p_storage) {
	return *std::launder(reinterpret_cast<std::shared_mutex *>(p_storage));
}

} // namespace rw_lock_local

static_assert(sizeof(std::shared_mutex) <= 64 && alignof(std::shared_mutex) <= alignof(std::max_align_t),
			  "RWLock's storage must hold the standard shared mutex");

RWLock::RWLock() {
	::new (storage) std::shared_mutex;
}

RWLock::~RWLock() {
	rw_lock_local::shared_mutex_in(storage).~shared_mutex();
}

void RWLock::read_lock() const {
	rw_lock_local::shared_mutex_in(storage).lock_shared();
}

bool RWLock::read_try_lock() const {
	return rw_lock_local::shared_mutex_in(storage).try_lock_shared();
}

void RWLock::read_unlock() const {
	rw_lock_local::shared_mutex_in(storage).unlock_shared();
}

void RWLock::write_lock() {
	rw_lock_local::shared_mutex_in(storage).lock();
}

bool RWLock::write_try_lock() {
	return rw_lock_local::shared_mutex_in(storage).try_lock();
}

void RWLock::write_unlock() {
	rw_lock_local::shared_mutex_in(storage).unlock();
}
