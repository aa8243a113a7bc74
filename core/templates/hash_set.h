#pragma once

// HashSet: unique keys over the same robin-hood table as HashMap (prime
// capacities, fast modulo, hash 0 marks an empty slot, 0.75 load limit).
//
// The keys sit densely in one array in insertion order, which is the iteration
// order; two index arrays tie table slots and key positions together, so that
// slot_to_key[key_to_slot[i]] == i for every key position i. Erasing moves the
// last key into the hole, so it changes the order of the keys after it.
//
// Capacity only grows; clear keeps the arrays, reset and destruction free them.
// Running out of memory refuses the insertion (the allocator has reported it)
// and leaves the set as it was. A set is not thread-safe.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/raw_array.h"
#include "core/typedefs.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

template <typename TKey, typename Hasher = HashMapHasherDefault, typename Comparator = HashMapComparatorDefault<TKey>>
class HashSet {
public:
	static constexpr uint32_t MIN_CAPACITY_INDEX = 2;
	static constexpr float MAX_OCCUPANCY = 0.75;
	static constexpr uint32_t EMPTY_HASH = 0;

	// A position in the key array; -1 is the end.
	class Iterator {
		const TKey *keys;
		uint32_t num_keys;
		int32_t index;

	public:
		Iterator(const TKey *p_keys, uint32_t p_num_keys, int32_t p_index)
			: keys(p_keys), num_keys(p_num_keys), index(p_index) {}
		const TKey &operator*() const { return keys[index]; }
		const TKey *operator->() const { return &keys[index]; }
		Iterator &operator++() {
			index++;
			if (index >= static_cast<int32_t>(num_keys)) {
				index = -1;
			}
			return *this;
		}
		bool operator==(const Iterator &p_other) const { return keys == p_other.keys && index == p_other.index; }
		explicit operator bool() const { return index != -1; }
	};

private:
	TKey *keys = nullptr;
	uint32_t *slot_to_key = nullptr;
	uint32_t *key_to_slot = nullptr;
	uint32_t *hashes = nullptr;
	uint32_t _capacity_idx = MIN_CAPACITY_INDEX;
	uint32_t num_elements = 0;

	static uint32_t _hash(const TKey &p_key) {
		const uint32_t hash = Hasher::hash(p_key);
		return hash == EMPTY_HASH ? EMPTY_HASH + 1 : hash;
	}
	static uint32_t _home(uint32_t p_hash, uint32_t p_capacity_index) {
		return fastmod(p_hash, hash_table_size_primes_inv.values[p_capacity_index],
					   hash_table_size_primes[p_capacity_index]);
	}
	uint32_t _capacity() const { return hash_table_size_primes[_capacity_idx]; }
	uint32_t _next(uint32_t p_slot) const { return p_slot + 1 == _capacity() ? 0 : p_slot + 1; }
	uint32_t _probe_length(uint32_t p_slot) const {
		const uint32_t home = _home(hashes[p_slot], _capacity_idx);
		return p_slot >= home ? p_slot - home : p_slot + _capacity() - home;
	}

	int32_t _lookup_pos(const TKey &p_key) const;
	void _place(uint32_t p_hash, uint32_t p_key_pos);
	bool _allocate_arrays();
	bool _grow_key_arrays(uint32_t p_capacity);
	bool _resize_and_rehash(uint32_t p_capacity_index);
	int32_t _insert(const TKey &p_key);
	void _free_arrays();
	Iterator _iterator_at(int32_t p_index) const { return Iterator(keys, num_elements, p_index); }

public:
	uint32_t size() const { return num_elements; }
	bool is_empty() const { return num_elements == 0; }
	uint32_t get_capacity() const { return _capacity(); }

	bool has(const TKey &p_key) const { return _lookup_pos(p_key) != -1; }
	// The key's iterator, whether it was present or is new; the end iterator when
	// the set cannot grow.
	Iterator insert(const TKey &p_key) { return _iterator_at(_insert(p_key)); }
	bool erase(const TKey &p_key);
	void reserve(uint32_t p_new_capacity);
	// Drops every key and keeps the arrays and the capacity.
	void clear();
	// Drops every key and frees the arrays.
	void reset();

	Iterator find(const TKey &p_key) const { return _iterator_at(_lookup_pos(p_key)); }
	Iterator begin() const { return _iterator_at(num_elements > 0 ? 0 : -1); }
	Iterator end() const { return _iterator_at(-1); }

	HashSet() = default;
	HashSet(const HashSet &p_other) { *this = p_other; }
	HashSet &operator=(const HashSet &p_other);
	~HashSet() { reset(); }
};

template <typename TKey, typename Hasher, typename Comparator>
int32_t HashSet<TKey, Hasher, Comparator>::_lookup_pos(const TKey &p_key) const {
	if (keys == nullptr || num_elements == 0) {
		return -1;
	}
	const uint32_t hash = _hash(p_key);
	uint32_t slot = _home(hash, _capacity_idx);
	for (uint32_t distance = 0;; distance++) {
		if (hashes[slot] == EMPTY_HASH) {
			return -1;
		}
		if (hashes[slot] == hash && Comparator::compare(keys[slot_to_key[slot]], p_key)) {
			return static_cast<int32_t>(slot_to_key[slot]);
		}
		if (_probe_length(slot) < distance) {
			return -1;
		}
		slot = _next(slot);
	}
}

template <typename TKey, typename Hasher, typename Comparator>
void HashSet<TKey, Hasher, Comparator>::_place(uint32_t p_hash, uint32_t p_key_pos) {
	uint32_t slot = _home(p_hash, _capacity_idx);
	uint32_t distance = 0;
	while (hashes[slot] != EMPTY_HASH) {
		const uint32_t resident_distance = _probe_length(slot);
		if (resident_distance < distance) {
			// Robin hood: the carried key takes the slot; carry on with the resident.
			key_to_slot[p_key_pos] = slot;
			std::swap(p_hash, hashes[slot]);
			std::swap(p_key_pos, slot_to_key[slot]);
			distance = resident_distance;
		}
		slot = _next(slot);
		distance++;
	}
	hashes[slot] = p_hash;
	slot_to_key[slot] = p_key_pos;
	key_to_slot[p_key_pos] = slot;
}

template <typename TKey, typename Hasher, typename Comparator>
bool HashSet<TKey, Hasher, Comparator>::_allocate_arrays() {
	const size_t capacity = _capacity();
	keys = static_cast<TKey *>(Memory::alloc_static(capacity * sizeof(TKey)));
	slot_to_key = static_cast<uint32_t *>(Memory::alloc_static(capacity * sizeof(uint32_t)));
	key_to_slot = static_cast<uint32_t *>(Memory::alloc_static(capacity * sizeof(uint32_t)));
	hashes = static_cast<uint32_t *>(Memory::alloc_static_zeroed(capacity * sizeof(uint32_t)));
	if (keys && slot_to_key && key_to_slot && hashes) {
		return true;
	}
	_free_arrays();
	return false;
}

// Grows the key array to p_capacity keys, keeping every key at its position, and
// the slot-to-key array with it (its entries need not survive: a rehash rewrites
// every one in use).
template <typename TKey, typename Hasher, typename Comparator>
bool HashSet<TKey, Hasher, Comparator>::_grow_key_arrays(uint32_t p_capacity) {
	return realloc_array(slot_to_key, p_capacity) && relocate_array(keys, num_elements, p_capacity);
}

template <typename TKey, typename Hasher, typename Comparator>
bool HashSet<TKey, Hasher, Comparator>::_resize_and_rehash(uint32_t p_capacity_index) {
	const uint32_t new_index = MAX(p_capacity_index, MIN_CAPACITY_INDEX);
	const uint32_t new_capacity = hash_table_size_primes[new_index];
	uint32_t *new_hashes = static_cast<uint32_t *>(Memory::alloc_static_zeroed(new_capacity * sizeof(uint32_t)));
	uint32_t *new_key_to_slot =
			new_hashes ? static_cast<uint32_t *>(Memory::alloc_static(new_capacity * sizeof(uint32_t))) : nullptr;
	if (!new_key_to_slot || !_grow_key_arrays(new_capacity)) {
		if (new_hashes) {
			Memory::free_static(new_hashes);
		}
		if (new_key_to_slot) {
			Memory::free_static(new_key_to_slot);
		}
		return false;
	}
	uint32_t *old_hashes = hashes;
	uint32_t *old_key_to_slot = key_to_slot;
	_capacity_idx = new_index;
	hashes = new_hashes;
	key_to_slot = new_key_to_slot;
	for (uint32_t i = 0; i < num_elements; i++) {
		_place(old_hashes[old_key_to_slot[i]], i);
	}
	Memory::free_static(old_hashes);
	Memory::free_static(old_key_to_slot);
	return true;
}

template <typename TKey, typename Hasher, typename Comparator>
int32_t HashSet<TKey, Hasher, Comparator>::_insert(const TKey &p_key) {
	if (keys == nullptr && !_allocate_arrays()) {
		return -1;
	}
	const int32_t existing = _lookup_pos(p_key);
	if (existing != -1) {
		return existing;
	}
	if (float(num_elements + 1) > float(_capacity()) * MAX_OCCUPANCY) {
		ERR_FAIL_COND_V_MSG(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX, -1,
							"Hash table maximum capacity reached, aborting insertion.");
		if (!_resize_and_rehash(_capacity_idx + 1)) {
			return -1;
		}
	}
	memnew_placement(&keys[num_elements], TKey(p_key));
	_place(_hash(p_key), num_elements);
	num_elements++;
	return static_cast<int32_t>(num_elements - 1);
}

template <typename TKey, typename Hasher, typename Comparator>
bool HashSet<TKey, Hasher, Comparator>::erase(const TKey &p_key) {
	const int32_t found = _lookup_pos(p_key);
	if (found == -1) {
		return false;
	}
	const uint32_t key_pos = static_cast<uint32_t>(found);
	uint32_t slot = key_to_slot[key_pos];
	for (uint32_t next = _next(slot); hashes[next] != EMPTY_HASH && _probe_length(next) != 0; next = _next(next)) {
		std::swap(key_to_slot[slot_to_key[slot]], key_to_slot[slot_to_key[next]]);
		std::swap(hashes[slot], hashes[next]);
		std::swap(slot_to_key[slot], slot_to_key[next]);
		slot = next;
	}
	hashes[slot] = EMPTY_HASH;
	keys[key_pos].~TKey();
	num_elements--;
	if (key_pos < num_elements) {
		memnew_placement(&keys[key_pos], TKey(std::move(keys[num_elements])));
		keys[num_elements].~TKey();
		key_to_slot[key_pos] = key_to_slot[num_elements];
		slot_to_key[key_to_slot[key_pos]] = key_pos;
	}
	return true;
}

template <typename TKey, typename Hasher, typename Comparator>
void HashSet<TKey, Hasher, Comparator>::reserve(uint32_t p_new_capacity) {
	uint32_t new_capacity_idx = _capacity_idx;
	while (hash_table_size_primes[new_capacity_idx] < p_new_capacity) {
		ERR_FAIL_COND(new_capacity_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX);
		new_capacity_idx++;
	}
	if (new_capacity_idx == _capacity_idx) {
		if (p_new_capacity < num_elements) {
			WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
		return;
	}
	if (keys == nullptr) {
		_capacity_idx = new_capacity_idx;
		return;
	}
	_resize_and_rehash(new_capacity_idx);
}

template <typename TKey, typename Hasher, typename Comparator>
void HashSet<TKey, Hasher, Comparator>::clear() {
	if (keys == nullptr || num_elements == 0) {
		return;
	}
	memset(hashes, 0, sizeof(uint32_t) * _capacity());
	if constexpr (!std::is_trivially_destructible_v<TKey>) {
		for (uint32_t i = 0; i < num_elements; i++) {
			keys[i].~TKey();
		}
	}
	num_elements = 0;
}

template <typename TKey, typename Hasher, typename Comparator>
void HashSet<TKey, Hasher, Comparator>::_free_arrays() {
	if (keys) {
		Memory::free_static(keys);
	}
	if (slot_to_key) {
		Memory::free_static(slot_to_key);
	}
	if (key_to_slot) {
		Memory::free_static(key_to_slot);
	}
	if (hashes) {
		Memory::free_static(hashes);
	}
	keys = nullptr;
	slot_to_key = nullptr;
	key_to_slot = nullptr;
	hashes = nullptr;
}

template <typename TKey, typename Hasher, typename Comparator>
void HashSet<TKey, Hasher, Comparator>::reset() {
	clear();
	_free_arrays();
}

template <typename TKey, typename Hasher, typename Comparator>
HashSet<TKey, Hasher, Comparator> &HashSet<TKey, Hasher, Comparator>::operator=(const HashSet &p_other) {
	if (this == &p_other) {
		return *this;
	}
	clear();
	reserve(p_other.get_capacity());
	for (uint32_t i = 0; i < p_other.num_elements; i++) {
		_insert(p_other.keys[i]);
	}
	return *this;
}
