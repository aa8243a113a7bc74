#include "core/object/object.h"

#include "core/os/memory.h"

SpinLock ObjectDB::spin_lock;
uint32_t ObjectDB::slot_count = 0;
uint32_t ObjectDB::slot_max = 0;
ObjectDB::ObjectSlot *ObjectDB::object_slots = nullptr;
uint64_t ObjectDB::validator_counter = 0;

// Doubles the slot array; each new entry starts free and names itself on the free stack.
void ObjectDB::_grow() {
	CRASH_COND(slot_count == (1 << 24));
	const uint32_t new_max = slot_max == 0 ? 1 : slot_max * 2;
	ObjectSlot *slots = static_cast<ObjectSlot *>(Memory::realloc_static(object_slots, sizeof(ObjectSlot) * new_max));
	// The registry cannot go on without its array.
	CRASH_COND(slots == nullptr);
	for (uint32_t i = slot_max; i < new_max; i++) {
		slots[i].validator = 0;
		slots[i].next_free = i;
		slots[i].is_ref_counted = 0;
		slots[i].object = nullptr;
	}
	object_slots = slots;
	slot_max = new_max;
}

ObjectID ObjectDB::add_instance(Object *p_object, bool p_ref_counted) {
	spin_lock.lock();
	if (slot_count == slot_max) {
		_grow();
	}
	const uint32_t slot = object_slots[slot_count].next_free;
	if (object_slots[slot].object != nullptr) {
		spin_lock.unlock();
		ERR_FAIL_COND_V(object_slots[slot].object != nullptr, ObjectID());
	}
	object_slots[slot].object = p_object;
	object_slots[slot].is_ref_counted = p_ref_counted;
	validator_counter = (validator_counter + 1) & VALIDATOR_MASK;
	if (validator_counter == 0) {
		validator_counter = 1;
	}
	object_slots[slot].validator = validator_counter;
	uint64_t id = (validator_counter << SLOT_BITS) | slot;
	if (p_ref_counted) {
		id |= ObjectID::REF_COUNTED_BIT;
	}
	slot_count++;
	spin_lock.unlock();
	return ObjectID(id);
}

void ObjectDB::remove_instance(ObjectID p_id) {
	const uint32_t slot = uint32_t(uint64_t(p_id) & SLOT_MASK);
	spin_lock.lock();
	slot_count--;
	object_slots[slot_count].next_free = slot;
	object_slots[slot].validator = 0;
	object_slots[slot].is_ref_counted = 0;
	object_slots[slot].object = nullptr;
	spin_lock.unlock();
}

Object *ObjectDB::get_instance(ObjectID p_id) {
	const uint64_t slot = uint64_t(p_id) & SLOT_MASK;
	ERR_FAIL_COND_V(slot >= slot_max, nullptr);
	const uint64_t validator = (uint64_t(p_id) >> SLOT_BITS) & VALIDATOR_MASK;
	spin_lock.lock();
	Object *object = object_slots[slot].validator == validator ? object_slots[slot].object : nullptr;
	spin_lock.unlock();
	return object;
}

uint32_t ObjectDB::get_object_count() {
	return slot_count;
}

// The report is printed after the lock is released: an error handler may look
// objects up, and the lock is not recursive.
void ObjectDB::cleanup() {
	spin_lock.lock();
	const uint32_t leaked = slot_count;
	if (object_slots) {
		Memory::free_static(object_slots);
	}
	object_slots = nullptr;
	slot_max = 0;
	slot_count = 0;
	spin_lock.unlock();
	if (leaked > 0) {
		WARN_PRINT(vformat("%d ObjectDB %s leaked at exit (run with `--verbose` for details).", leaked,
						   leaked == 1 ? "instance was" : "instances were"));
	}
}
