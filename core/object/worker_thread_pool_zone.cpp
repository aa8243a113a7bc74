#include "core/object/worker_thread_pool.h"

namespace {

constexpr uint32_t ZONE_SLOT_COUNT = 2;

// One registered lock of the calling thread; empty exactly when `lock` is null.
struct ZoneSlot {
	MutexLock<PlainMutex> *lock = nullptr;
	uint32_t uses = 0;
};

thread_local ZoneSlot zone_slots[ZONE_SLOT_COUNT];

} // namespace

uint32_t WorkerThreadPool::_thread_enter_unlock_allowance_zone(MutexLock<PlainMutex> &p_lock) {
	// A lock already registered keeps its slot, even when an earlier slot is free:
	// registered twice, it would be released twice.
	for (uint32_t i = 0; i < ZONE_SLOT_COUNT; i++) {
		if (zone_slots[i].lock == &p_lock) {
			zone_slots[i].uses++;
			return i;
		}
	}
	for (uint32_t i = 0; i < ZONE_SLOT_COUNT; i++) {
		if (!zone_slots[i].lock) {
			zone_slots[i] = {&p_lock, 1};
			return i;
		}
	}
	ERR_FAIL_V_MSG(INVALID_ZONE_ID, "No more unlockable lock slots available. Engine bug.");
}

void WorkerThreadPool::_thread_exit_unlock_allowance_zone(uint32_t p_zone_id) {
	ERR_FAIL_UNSIGNED_INDEX(p_zone_id, ZONE_SLOT_COUNT);
	ZoneSlot &slot = zone_slots[p_zone_id];
	ERR_FAIL_NULL(slot.lock);
	if (--slot.uses == 0) {
		slot.lock = nullptr;
	}
}

void WorkerThreadPool::_release_zone_locks() {
	for (ZoneSlot &slot : zone_slots) {
		if (slot.lock) {
			slot.lock->unlock();
		}
	}
}

void WorkerThreadPool::_retake_zone_locks() {
	for (ZoneSlot &slot : zone_slots) {
		if (slot.lock) {
			slot.lock->lock();
		}
	}
}
