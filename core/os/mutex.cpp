#include "core/os/mutex.h"

#include <atomic>
#include <new>

void PlainMutex::lock_contended() const {
	// Marks the mutex as waited on before sleeping, so the holder's unlock wakes a
	// thread; a thread that finds it free this way owns it (still marked, which
	// costs at most one spare wake-up).
	std::atomic_ref<uint32_t> word(state);
	while (word.exchange(2, std::memory_order_acquire) != 0) {
		word.wait(2, std::memory_order_relaxed);
	}
}

void PlainMutex::wake_one_waiter() const {
	std::atomic_ref<uint32_t>(state).notify_one();
}

uintptr_t Mutex::current_thread_token() {
	// Each thread's own variable has an address no other live thread shares.
	thread_local char token;
	return reinterpret_cast<uintptr_t>(&token);
}

void Mutex::lock() const {
	const uintptr_t self = current_thread_token();
	if (__atomic_load_n(&owner, __ATOMIC_RELAXED) == self) {
		depth++;
		return;
	}
	mutex.lock();
	__atomic_store_n(&owner, self, __ATOMIC_RELAXED);
	depth = 1;
}

bool Mutex::try_lock() const {
	const uintptr_t self = current_thread_token();
	if (__atomic_load_n(&owner, __ATOMIC_RELAXED) == self) {
		depth++;
		return true;
	}
	if (!mutex.try_lock()) {
		return false;
	}
	__atomic_store_n(&owner, self, __ATOMIC_RELAXED);
	depth = 1;
	return true;
}

void Mutex::unlock() const {
	if (--depth == 0) {
		__atomic_store_n(&owner, 0, __ATOMIC_RELAXED);
		mutex.unlock();
	}
}

Mutex &get_global_lock() {
	alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
	static Mutex *lock = ::new (storage) Mutex;
	return *lock;
}
