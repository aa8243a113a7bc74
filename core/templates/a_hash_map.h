#pragma once

// AHashMap: a compact hash map for hot lookups. The pairs sit densely in one
// array in insertion order (the iteration order); a power-of-two table of 8-byte
// entries (stored hash, pair position) maps hashes to positions with robin-hood
// probing. Keys hash and compare as in HashMap; a hash of 0 marks an empty slot.
//
// The pair array holds three quarters of the slots; when it is full the table
// doubles. Erasing moves the last pair into the hole, so it changes the order of
// the pairs after it and invalidates pointers to the moved pair. Running out of
// memory refuses the insertion (the allocator has reported it) and leaves the
// map as it was. A map is not thread-safe.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hash_map.h"
#include "core/templates/raw_array.h"
#include "core/typedefs.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

template <typename TKey, typename TValue, typename Hasher = HashMapHasherDefault,
		  typename Comparator = HashMapComparatorDefault<TKey>>
class AHashMap {
public:
	using Pair = KeyValue<TKey, TValue>;

	static constexpr uint32_t INITIAL_CAPACITY = 16;
	static constexpr uint32_t MIN_CAPACITY = 4;
	// Slot counts are powers of two held in 32 bits.
	static constexpr uint32_t MAX_CAPACITY = 0x80000000u;
	static constexpr uint32_t EMPTY_HASH = 0;

	struct Metadata {
		uint32_t hash;
		uint32_t element_idx;
	};
	static_assert(sizeof(Metadata) == 8);

private:
	Pair *elements = nullptr;
	Metadata *map_data = nullptr;
	uint32_t capacity_mask = INITIAL_CAPACITY - 1;
	uint32_t num_elements = 0;

	static uint32_t _hash(const TKey &p_key) {
		const uint32_t hash = Hasher::hash(p_key);
		return hash == EMPTY_HASH ? EMPTY_HASH + 1 : hash;
	}
	// Pairs the elements array holds for a table with this mask: three quarters of the slots.
	static uint32_t _room(uint32_t p_mask) { return (p_mask ^ ((p_mask + 1) / 4)) + 1; }
	uint32_t _probe_length(uint32_t p_slot) const {
		return (p_slot - (map_data[p_slot].hash & capacity_mask) + capacity_mask + 1) & capacity_mask;
	}

	int32_t _lookup(const TKey &p_key, uint32_t &r_slot) const;
	void _place(uint32_t p_hash, uint32_t p_element_idx);
	bool _resize_elements(uint32_t p_room);
	bool _resize(uint64_t p_capacity);
	int32_t _insert_new(const TKey &p_key, const TValue &p_value);

public:
	uint32_t size() const { return num_elements; }
	bool is_empty() const { return num_elements == 0; }
	uint32_t get_capacity() const { return capacity_mask + 1; }

	bool has(const TKey &p_key) const {
		uint32_t slot = 0;
		return _lookup(p_key, slot) != -1;
	}
	TValue *getptr(const TKey &p_key) {
		uint32_t slot = 0;
		const int32_t idx = _lookup(p_key, slot);
		return idx == -1 ? nullptr : &elements[idx].value;
	}
	const TValue *getptr(const TKey &p_key) const { return const_cast<AHashMap *>(this)->getptr(p_key); }

	// Adds the pair, or gives an existing key the new value in place. Null when
	// memory ran out.
	Pair *insert(const TKey &p_key, const TValue &p_value);
	bool erase(const TKey &p_key);
	// Grows the table to at least p_capacity slots.
	void reserve(uint32_t p_capacity);
	// Drops every pair and keeps the arrays and the capacity.
	void clear();

	// Inserts a default value for an absent key.
	TValue &operator[](const TKey &p_key);
	const TValue &operator[](const TKey &p_key) const {
		uint32_t slot = 0;
		const int32_t idx = _lookup(p_key, slot);
		const bool exists = idx != -1;
		CRASH_COND(!exists);
		return elements[idx].value;
	}

	Pair *begin() { return elements; }
	Pair *end() { return elements + num_elements; }
	const Pair *begin() const { return elements; }
	const Pair *end() const { return elements + num_elements; }

	AHashMap() = default;
	AHashMap(const AHashMap &p_other) { *this = p_other; }
	AHashMap &operator=(const AHashMap &p_other);
	~AHashMap();
};

// The pair position of p_key, or -1; r_slot receives its table slot.
template <typename TKey, typename TValue, typename Hasher, typename Comparator>
int32_t AHashMap<TKey, TValue, Hasher, Comparator>::_lookup(const TKey &p_key, uint32_t &r_slot) const {
	if (elements == nullptr || num_elements == 0) {
		return -1;
	}
	const uint32_t hash = _hash(p_key);
	uint32_t slot = hash & capacity_mask;
	for (uint32_t distance = 0;; distance++) {
		const Metadata &entry = map_data[slot];
		if (entry.hash == hash && Comparator::compare(elements[entry.element_idx].key, p_key)) {
			r_slot = slot;
			return static_cast<int32_t>(entry.element_idx);
		}
		if (entry.hash == EMPTY_HASH || (distance > 0 && _probe_length(slot) < distance)) {
			return -1;
		}
		slot = (slot + 1) & capacity_mask;
	}
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
void AHashMap<TKey, TValue, Hasher, Comparator>::_place(uint32_t p_hash, uint32_t p_element_idx) {
	Metadata carried = {p_hash, p_element_idx};
	uint32_t slot = p_hash & capacity_mask;
	uint32_t distance = 0;
	while (map_data[slot].hash != EMPTY_HASH) {
		const uint32_t resident_distance = _probe_length(slot);
		if (resident_distance < distance) {
			// Robin hood: the carried entry takes the slot; carry on with the resident.
			std::swap(carried, map_data[slot]);
			distance = resident_distance;
		}
		slot = (slot + 1) & capacity_mask;
		distance++;
	}
	map_data[slot] = carried;
}

// Resizes the pair array to p_room pairs, keeping every pair at its position.
template <typename TKey, typename TValue, typename Hasher, typename Comparator>
bool AHashMap<TKey, TValue, Hasher, Comparator>::_resize_elements(uint32_t p_room) {
	return relocate_array(elements, num_elements, p_room);
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
bool AHashMap<TKey, TValue, Hasher, Comparator>::_resize(uint64_t p_capacity) {
	ERR_FAIL_COND_V(p_capacity > MAX_CAPACITY, false);
	const uint32_t capacity = MAX(next_power_of_2(static_cast<uint32_t>(p_capacity)), MIN_CAPACITY);
	Metadata *new_map_data = static_cast<Metadata *>(Memory::alloc_static_zeroed(size_t(capacity) * sizeof(Metadata)));
	if (!new_map_data || !_resize_elements(_room(capacity - 1))) {
		if (new_map_data) {
			Memory::free_static(new_map_data);
		}
		return false;
	}
	Metadata *old_map_data = map_data;
	const uint32_t old_capacity = capacity_mask + 1;
	map_data = new_map_data;
	capacity_mask = capacity - 1;
	if (old_map_data == nullptr) {
		return true;
	}
	for (uint32_t i = 0; i < old_capacity; i++) {
		if (old_map_data[i].hash != EMPTY_HASH) {
			_place(old_map_data[i].hash, old_map_data[i].element_idx);
		}
	}
	Memory::free_static(old_map_data);
	return true;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
int32_t AHashMap<TKey, TValue, Hasher, Comparator>::_insert_new(const TKey &p_key, const TValue &p_value) {
	if (elements == nullptr) {
		map_data = static_cast<Metadata *>(Memory::alloc_static_zeroed(size_t(capacity_mask + 1) * sizeof(Metadata)));
		if (!map_data) {
			return -1;
		}
		if (!_resize_elements(_room(capacity_mask))) {
			Memory::free_static(map_data);
			map_data = nullptr;
			return -1;
		}
	}
	if (num_elements >= _room(capacity_mask) && !_resize((uint64_t(capacity_mask) + 1) * 2)) {
		return -1;
	}
	memnew_placement(&elements[num_elements], Pair(p_key, p_value));
	_place(_hash(p_key), num_elements);
	return static_cast<int32_t>(num_elements++);
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
typename AHashMap<TKey, TValue, Hasher, Comparator>::Pair *
AHashMap<TKey, TValue, Hasher, Comparator>::insert(const TKey &p_key, const TValue &p_value) {
	uint32_t slot = 0;
	int32_t idx = _lookup(p_key, slot);
	if (idx != -1) {
		elements[idx].value = p_value;
	} else {
		idx = _insert_new(p_key, p_value);
	}
	return idx == -1 ? nullptr : &elements[idx];
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
TValue &AHashMap<TKey, TValue, Hasher, Comparator>::operator[](const TKey &p_key) {
	uint32_t slot = 0;
	int32_t idx = _lookup(p_key, slot);
	if (idx == -1) {
		idx = _insert_new(p_key, TValue());
	}
	// A refused insertion leaves no value to refer to.
	CRASH_COND_MSG(idx == -1, "AHashMap could not insert the key.");
	return elements[idx].value;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
bool AHashMap<TKey, TValue, Hasher, Comparator>::erase(const TKey &p_key) {
	uint32_t slot = 0;
	const int32_t found = _lookup(p_key, slot);
	if (found == -1) {
		return false;
	}
	// Backward shift: later entries of the chain move one slot closer to home.
	for (uint32_t next = (slot + 1) & capacity_mask; map_data[next].hash != EMPTY_HASH && _probe_length(next) != 0;
		 next = (next + 1) & capacity_mask) {
		map_data[slot] = map_data[next];
		slot = next;
	}
	map_data[slot] = Metadata{EMPTY_HASH, 0};

	const uint32_t idx = static_cast<uint32_t>(found);
	elements[idx].~Pair();
	num_elements--;
	if (idx < num_elements) {
		// The last pair fills the hole; its table entry follows it.
		memnew_placement(&elements[idx], Pair(std::move(elements[num_elements])));
		elements[num_elements].~Pair();
		uint32_t moved_slot = _hash(elements[idx].key) & capacity_mask;
		while (map_data[moved_slot].element_idx != num_elements || map_data[moved_slot].hash == EMPTY_HASH) {
			moved_slot = (moved_slot + 1) & capacity_mask;
		}
		map_data[moved_slot].element_idx = idx;
	}
	return true;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
void AHashMap<TKey, TValue, Hasher, Comparator>::reserve(uint32_t p_capacity) {
	if (uint64_t(p_capacity) > uint64_t(capacity_mask) + 1) {
		_resize(p_capacity);
	} else if (p_capacity < num_elements) {
		WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
	}
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
void AHashMap<TKey, TValue, Hasher, Comparator>::clear() {
	if (elements == nullptr || num_elements == 0) {
		return;
	}
	if constexpr (!std::is_trivially_destructible_v<Pair>) {
		for (uint32_t i = 0; i < num_elements; i++) {
			elements[i].~Pair();
		}
	}
	memset(static_cast<void *>(map_data), 0, sizeof(Metadata) * (capacity_mask + 1));
	num_elements = 0;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
AHashMap<TKey, TValue, Hasher, Comparator> &
AHashMap<TKey, TValue, Hasher, Comparator>::operator=(const AHashMap &p_other) {
	if (this == &p_other) {
		return *this;
	}
	clear();
	reserve(p_other.get_capacity());
	for (const Pair &pair : p_other) {
		_insert_new(pair.key, pair.value);
	}
	return *this;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator>
AHashMap<TKey, TValue, Hasher, Comparator>::~AHashMap() {
	clear();
	if (elements != nullptr) {
		Memory::free_static(elements);
		Memory::free_static(map_data);
	}
}
