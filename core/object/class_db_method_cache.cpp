#include "core/object/class_db_method_cache.h"

#include "core/object/method_bind.h"
#include "core/string/string_name.h"

#include <atomic>

namespace class_db_method_cache {

namespace class_db_method_cache_local {

constexpr uint32_t SLOT_COUNT = 64;

struct Slot {
	const StringName *class_key = nullptr;
	MethodBind *bind = nullptr;
	uint64_t generation = 0;
};

// Starts at 1 so that an empty slot (generation 0) never matches.
std::atomic<uint64_t> current_generation{1};

// Plain data: no per-thread construction or destruction.
thread_local Slot slots[SLOT_COUNT];

uint32_t slot_index(const StringName &p_class, const StringName &p_name) {
	return (p_class.hash() * 31u ^ p_name.hash()) & (SLOT_COUNT - 1);
}

} // namespace class_db_method_cache_local

void invalidate() {
	class_db_method_cache_local::current_generation.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t generation() {
	return class_db_method_cache_local::current_generation.load(std::memory_order_acquire);
}

MethodBind *find(const StringName &p_class, const StringName &p_name, uint64_t p_generation) {
	const class_db_method_cache_local::Slot &slot =
			class_db_method_cache_local::slots[class_db_method_cache_local::slot_index(p_class, p_name)];
	if (slot.generation != p_generation || !(*slot.class_key == p_class) || !(slot.bind->get_name() == p_name)) {
		return nullptr;
	}
	return slot.bind;
}

void store(const StringName *p_class_key, MethodBind *p_bind, uint64_t p_generation) {
	class_db_method_cache_local::Slot &slot =
			class_db_method_cache_local::slots[class_db_method_cache_local::slot_index(*p_class_key,
																					   p_bind->get_name())];
	slot.class_key = p_class_key;
	slot.bind = p_bind;
	slot.generation = p_generation;
}

} // namespace class_db_method_cache
