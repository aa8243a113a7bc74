#include "core/os/condition_variable.h"

#include <atomic>

void ConditionVariable::wait(MutexLock<PlainMutex> &p_lock) const {
	std::atomic_ref<uint32_t> word(sequence);
	const uint32_t seen = word.load(std::memory_order_relaxed);
	p_lock.unlock();
	word.wait(seen, std::memory_order_relaxed);
	p_lock.lock();
}

void ConditionVariable::notify_one() const {
	std::atomic_ref<uint32_t> word(sequence);
	word.fetch_add(1, std::memory_order_relaxed);
	word.notify_one();
}

void ConditionVariable::notify_all() const {
	std::atomic_ref<uint32_t> word(sequence);
	word.fetch_add(1, std::memory_order_relaxed);
	word.notify_all();
}
