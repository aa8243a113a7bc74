#include "core/object/object.h"

#include "core/object/ref_counted.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/os/spin_lock.h"
#include "core/string/print_string.h"
#include "core/templates/local_vector.h"

namespace object_db_spin {

// Guards every registry field; held for a few instructions at a time.
SpinLock spin_lock;

} // namespace object_db_spin

using object_db_spin::spin_lock;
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

// The object may already be inside its destructor (its count reached 0 on another
// thread); its memory stays valid until it leaves the registry under this lock, so
// reading the count is sound, but the dynamic type check would see the base class.
__attribute__((no_sanitize("vptr"))) Object *ObjectDB::get_instance_referenced(ObjectID p_id, bool *r_dying) {
	*r_dying = false;
	const uint64_t slot = uint64_t(p_id) & SLOT_MASK;
	ERR_FAIL_COND_V(slot >= slot_max, nullptr);
	const uint64_t validator = (uint64_t(p_id) >> SLOT_BITS) & VALIDATOR_MASK;
	spin_lock.lock();
	Object *object = object_slots[slot].validator == validator ? object_slots[slot].object : nullptr;
	if (object && object_slots[slot].is_ref_counted) {
		// The object leaves the registry only under this lock, so its memory is
		// still there; a count of 0 means it is being destroyed.
		if (static_cast<RefCounted *>(object)->refcount.conditional_increment() == 0) {
			object = nullptr;
			*r_dying = true;
		}
	}
	spin_lock.unlock();
	return object;
}

namespace object_db_local {

struct LeakedObject {
	Object *object;
	uint64_t id;
};

} // namespace object_db_local

// The leaked objects are listed from a copy made under the lock: printing and
// asking the objects runs without it, since those may look objects up.
void ObjectDB::cleanup() {
	LocalVector<object_db_local::LeakedObject> leaked;
	spin_lock.lock();
	for (uint32_t i = 0; i < slot_max && leaked.size() < slot_count; i++) {
		const ObjectSlot &entry = object_slots[i];
		if (entry.validator == 0) {
			continue;
		}
		uint64_t id = (uint64_t(entry.validator) << SLOT_BITS) | i;
		if (entry.is_ref_counted) {
			id |= ObjectID::REF_COUNTED_BIT;
		}
		leaked.push_back({entry.object, id});
	}
	spin_lock.unlock();
	if (!leaked.is_empty()) {
		WARN_PRINT(vformat("%d ObjectDB %s leaked at exit (run with `--verbose` for details).", leaked.size(),
						   leaked.size() == 1 ? "instance was" : "instances were"));
		if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
			for (const object_db_local::LeakedObject &entry : leaked) {
				String suffix;
				if (const RefCounted *counted = Object::cast_to<RefCounted>(entry.object)) {
					suffix = " - Reference count: " + itos(counted->get_reference_count());
				}
				print_line("Leaked instance: " + entry.object->get_class() + ":" + String::num_uint64(entry.id) +
						   suffix);
			}
			print_line("Hint: Leaked instances typically happen when nodes are removed from the scene tree (with "
					   "`remove_child()`) but not freed (with `free()` or `queue_free()`).");
		}
	}
	spin_lock.lock();
	if (object_slots) {
		Memory::free_static(object_slots);
	}
	object_slots = nullptr;
	slot_max = 0;
	slot_count = 0;
	spin_lock.unlock();
}
