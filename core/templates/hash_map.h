#pragma once

// HashMap: open addressing with robin-hood probing over prime capacities, with
// every key-value pair in its own element. The elements also form a doubly
// linked list in insertion order, which is the iteration order. A pair's address
// stays valid until it is erased; growth moves only the slot arrays. By default
// the elements come from the map's own ElementPool, packed in a few chunks.
//
// Capacity never shrinks; erasure shifts the following entries back instead of
// leaving tombstones. A map is not thread-safe.
//
// Running out of memory refuses the insertion (the allocator has reported it)
// and leaves the map as it was.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/element_pool.h"
#include "core/templates/hashfuncs.h"
#include "core/typedefs.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// Bit i set where the i-th of the 8 stored hashes from p_hashes on equals p_hash.
inline uint32_t hash_map_window_matches(const uint32_t *p_hashes, uint32_t p_hash) {
#if defined(__SSE2__)
	// Each comparison gives 0 or -1 per entry; the saturating packs narrow them to one byte
	// per entry, whose top bits make the mask.
	using Lanes = int __attribute__((vector_size(4 * sizeof(int))));
	Lanes low;
	Lanes high;
	memcpy(&low, p_hashes, sizeof(low));
	memcpy(&high, p_hashes + 4, sizeof(high));
	const Lanes hash = Lanes{} + int(p_hash);
	const auto found = __builtin_ia32_packssdw128(low == hash, high == hash);
	return uint32_t(__builtin_ia32_pmovmskb128(__builtin_ia32_packsswb128(found, decltype(found){})));
#else
	using Lanes = uint32_t __attribute__((vector_size(4 * sizeof(uint32_t))));
	Lanes low;
	Lanes high;
	memcpy(&low, p_hashes, sizeof(low));
	memcpy(&high, p_hashes + 4, sizeof(high));
	const Lanes bits = ((low == p_hash) & Lanes{1, 2, 4, 8}) | ((high == p_hash) & Lanes{16, 32, 64, 128});
	return bits[0] | bits[1] | bits[2] | bits[3];
#endif
}

template <typename TKey, typename TValue>
struct KeyValue {
	const TKey key;
	TValue value;

	// The key and value are copied or moved in as given; no value argument makes a default value.
	template <typename K, typename... V>
	requires std::is_constructible_v<TKey, K &&>
	explicit KeyValue(K &&p_key, V &&...p_value)
		: key(static_cast<K &&>(p_key)), value(static_cast<V &&>(p_value)...) {}
};

template <typename TKey, typename TValue>
struct HashMapElement {
	HashMapElement *next = nullptr;
	HashMapElement *prev = nullptr;
	KeyValue<TKey, TValue> data;

	template <typename K, typename... V>
	requires std::is_constructible_v<TKey, K &&>
	explicit HashMapElement(K &&p_key, V &&...p_value)
		: data(static_cast<K &&>(p_key), static_cast<V &&>(p_value)...) {}
};

template <typename TKey, typename TValue, typename Hasher = HashMapHasherDefault,
		  typename Comparator = HashMapComparatorDefault<TKey>,
		  typename Allocator = ElementPool<HashMapElement<TKey, TValue>>>
class HashMap {
public:
	using Element = HashMapElement<TKey, TValue>;

	static constexpr uint32_t MIN_CAPACITY_INDEX = 2;
	static constexpr float MAX_OCCUPANCY = 0.75;
	static constexpr uint32_t EMPTY_HASH = 0;

	template <typename E, typename KV>
	class IteratorBase {
		E *element;

	public:
		explicit IteratorBase(E *p_element) : element(p_element) {}
		KV &operator*() const { return element->data; }
		KV *operator->() const { return &element->data; }
		IteratorBase &operator++() {
			element = element->next;
			return *this;
		}
		IteratorBase &operator--() {
			element = element->prev;
			return *this;
		}
		bool operator==(const IteratorBase &p_other) const { return element == p_other.element; }
		bool operator!=(const IteratorBase &p_other) const { return element != p_other.element; }
		explicit operator bool() const { return element != nullptr; }
	};
	using Iterator = IteratorBase<Element, KeyValue<TKey, TValue>>;
	using ConstIterator = IteratorBase<const Element, const KeyValue<TKey, TValue>>;

private:
	Allocator element_alloc;
	// One block per table: the element pointers, then the hashes (see _resize_and_rehash).
	Element **elements = nullptr;
	uint32_t *hashes = nullptr;
	Element *head_element = nullptr;
	Element *tail_element = nullptr;
	uint32_t _capacity_idx = MIN_CAPACITY_INDEX;
	uint32_t num_elements = 0;

	static uint32_t _hash(const TKey &p_key) {
		const uint32_t hash = Hasher::hash(p_key);
		return hash == EMPTY_HASH ? EMPTY_HASH + 1 : hash;
	}
	uint32_t _capacity() const { return hash_table_size_primes[_capacity_idx]; }
	uint32_t _home(uint32_t p_hash) const {
		return fastmod(p_hash, hash_table_size_primes_inv.values[_capacity_idx], _capacity());
	}
	uint32_t _next(uint32_t p_pos) const { return p_pos + 1 == _capacity() ? 0 : p_pos + 1; }
	// Distance of slot p_pos from the home slot of the hash stored there.
	uint32_t _probe_length(uint32_t p_pos) const {
		const uint32_t home = _home(hashes[p_pos]);
		return p_pos >= home ? p_pos - home : p_pos + _capacity() - home;
	}

	// Slots whose stored hashes a look-up compares at once (hash_map_window_matches), from the
	// key's home slot on. The hash array has PROBE_WINDOW - 1 zero entries past its last slot,
	// so a window starting at any slot can be read whole.
	static constexpr uint32_t PROBE_WINDOW = 8;
	static_assert(EMPTY_HASH == 0, "the window marks the slots whose hash is 0 as empty");

	// Whether the key, of the given hash, is stored (its slot in r_pos). The arrays must exist.
	// An insertion after a miss reuses the hash.
	[[gnu::always_inline]] inline bool _lookup_hashed(const TKey &p_key, uint32_t p_hash, uint32_t &r_pos) const;
	bool _has_pairs() const { return hashes != nullptr && num_elements != 0; }
	bool _lookup_pos(const TKey &p_key, uint32_t &r_pos) const {
		return _has_pairs() && _lookup_hashed(p_key, _hash(p_key), r_pos);
	}
	void _place(uint32_t p_hash, Element *p_element);
	bool _resize_and_rehash(uint32_t p_capacity_index);
	void _reserve_slots(uint32_t p_new_capacity);
	// A new pair for a key known to be absent, with its hash; null when refused (reported).
	template <typename K, typename... V>
	Element *_insert_new(uint32_t p_hash, K &&p_key, V &&...p_value);
	template <typename K, typename V>
	Iterator _insert(K &&p_key, V &&p_value);
	void _free_elements();
	static TValue &_value_or_crash(Iterator p_pair) {
		// A refused insertion leaves no value to refer to.
		CRASH_COND_MSG(!p_pair, "HashMap could not insert the key.");
		return p_pair->value;
	}

public:
	uint32_t size() const { return num_elements; }
	bool is_empty() const { return num_elements == 0; }
	uint32_t get_capacity() const { return _capacity(); }

	// An existing key gets the value and keeps its place; a new one is appended. The end
	// iterator when a new pair was refused (out of memory, or the largest capacity is full).
	Iterator insert(const TKey &p_key, const TValue &p_value) { return _insert(p_key, p_value); }
	Iterator insert(const TKey &p_key, TValue &&p_value) { return _insert(p_key, static_cast<TValue &&>(p_value)); }
	Iterator insert(TKey &&p_key, TValue &&p_value) {
		return _insert(static_cast<TKey &&>(p_key), static_cast<TValue &&>(p_value));
	}
	// The pair of the key, appended with a default value when absent; the end iterator when
	// that was refused. The key is hashed and probed for once.
	template <typename K>
	requires std::is_same_v<std::remove_cvref_t<K>, TKey> Iterator find_or_insert(K &&p_key);
	bool erase(const TKey &p_key);
	// Makes room for p_new_capacity pairs: the slots (a prime of at least that many) and,
	// when the element allocator can, the elements.
	void reserve(uint32_t p_new_capacity);
	// Drops every pair and keeps the slot arrays and the capacity.
	void clear();
	// Reorders the pairs in place: p_reorder takes the first element of the `next`
	// chain and returns the first of the same elements relinked through `next`.
	// Elements do not move and the slots are untouched, so pointers into the map
	// stay valid and nothing is allocated.
	template <typename Reorder>
	void relink(Reorder &&p_reorder) {
		head_element = p_reorder(head_element);
		Element *previous = nullptr;
		for (Element *element = head_element; element; element = element->next) {
			element->prev = previous;
			previous = element;
		}
		tail_element = previous;
	}

	bool has(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos);
	}
	TValue *getptr(const TKey &p_key) {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos) ? &elements[pos]->data.value : nullptr;
	}
	const TValue *getptr(const TKey &p_key) const { return const_cast<HashMap *>(this)->getptr(p_key); }
	TValue &get(const TKey &p_key) {
		uint32_t pos = 0;
		const bool exists = _lookup_pos(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return elements[pos]->data.value;
	}
	const TValue &get(const TKey &p_key) const { return const_cast<HashMap *>(this)->get(p_key); }
	// Inserts a default value for an absent key.
	TValue &operator[](const TKey &p_key) { return _value_or_crash(find_or_insert(p_key)); }
	TValue &operator[](TKey &&p_key) { return _value_or_crash(find_or_insert(static_cast<TKey &&>(p_key))); }
	const TValue &operator[](const TKey &p_key) const {
		uint32_t pos = 0;
		const bool exists = _lookup_pos(p_key, pos);
		CRASH_COND(!exists);
		return elements[pos]->data.value;
	}

	Iterator find(const TKey &p_key) {
		uint32_t pos = 0;
		return Iterator(_lookup_pos(p_key, pos) ? elements[pos] : nullptr);
	}
	ConstIterator find(const TKey &p_key) const {
		uint32_t pos = 0;
		return ConstIterator(_lookup_pos(p_key, pos) ? elements[pos] : nullptr);
	}
	Iterator begin() { return Iterator(head_element); }
	Iterator end() { return Iterator(nullptr); }
	ConstIterator begin() const { return ConstIterator(head_element); }
	ConstIterator end() const { return ConstIterator(nullptr); }

	HashMap() = default;
	HashMap(const HashMap &p_other) { *this = p_other; }
	HashMap &operator=(const HashMap &p_other);
	// Moving hands the elements over: the allocator is stateless or moves with them.
	HashMap(HashMap &&p_other) requires std::is_empty_v<Allocator> || std::is_move_constructible_v<Allocator>;
	~HashMap();
};

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
bool HashMap<TKey, TValue, Hasher, Comparator, Allocator>::_lookup_hashed(const TKey &p_key, uint32_t p_hash,
																		  uint32_t &r_pos) const {
	const uint32_t capacity = _capacity();
	const uint64_t inverse = hash_table_size_primes_inv.values[_capacity_idx];
	uint32_t pos = fastmod(p_hash, inverse, capacity);
	// The element pointers of the window are fetched while its hashes are compared, so a
	// key found in any slot of the window costs the same as one in its home slot.
	__builtin_prefetch(elements + pos);
	// The whole window is compared at once, home slot included: branching on the home slot
	// first mispredicts on every key that robin-hood placement moved away from it. A stored
	// hash equal to the key's has the same home slot, so it lies in the key's run, before
	// any empty slot; the zero entries past the last slot never match.
	for (uint32_t matches = hash_map_window_matches(hashes + pos, p_hash); matches != 0; matches &= matches - 1) {
		const uint32_t candidate = pos + uint32_t(__builtin_ctz(matches));
		if (Comparator::compare(elements[candidate]->data.key, p_key)) {
			r_pos = candidate;
			return true;
		}
	}
	// Absent if the run ends inside the window. Slots past the end of the table are masked
	// off: the run may go on from slot 0.
	const uint32_t window = capacity - pos >= PROBE_WINDOW ? PROBE_WINDOW : capacity - pos;
	if ((hash_map_window_matches(hashes + pos, EMPTY_HASH) & ((1u << window) - 1)) != 0) {
		return false;
	}
	// A full window (or one cut by the end of the table): walk on from the slot after it.
	uint32_t distance = window;
	pos += distance;
	pos = pos == capacity ? 0 : pos;
	// A matching hash has the key's home slot, so its probe length is the distance walked:
	// only a mismatch needs the resident's home to decide whether the key could lie further.
	for (;; distance++) {
		const uint32_t resident = hashes[pos];
		if (resident == EMPTY_HASH) {
			return false;
		}
		if (resident == p_hash && Comparator::compare(elements[pos]->data.key, p_key)) {
			r_pos = pos;
			return true;
		}
		const uint32_t home = fastmod(resident, inverse, capacity);
		if (distance > (pos >= home ? pos - home : pos + capacity - home)) {
			return false;
		}
		pos = pos + 1 == capacity ? 0 : pos + 1;
	}
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
void HashMap<TKey, TValue, Hasher, Comparator, Allocator>::_place(uint32_t p_hash, Element *p_element) {
	uint32_t pos = _home(p_hash);
	uint32_t distance = 0;
	while (hashes[pos] != EMPTY_HASH) {
		const uint32_t resident_distance = _probe_length(pos);
		if (resident_distance < distance) {
			// Robin hood: the entry further from home takes the slot; carry on with the resident.
			const uint32_t hash = hashes[pos];
			Element *element = elements[pos];
			hashes[pos] = p_hash;
			elements[pos] = p_element;
			p_hash = hash;
			p_element = element;
			distance = resident_distance;
		}
		pos = _next(pos);
		distance++;
	}
	hashes[pos] = p_hash;
	elements[pos] = p_element;
	num_elements++;
}

// Both arrays of a table live in one block, the pointers first (they need the stricter
// alignment): capacity element pointers, then capacity hashes and the zero entries that let
// a look-up window run past the last slot. Only the hashes are zero-filled.
template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
bool HashMap<TKey, TValue, Hasher, Comparator, Allocator>::_resize_and_rehash(uint32_t p_capacity_index) {
	const uint32_t new_idx = MAX(p_capacity_index, MIN_CAPACITY_INDEX);
	const size_t new_capacity = hash_table_size_primes[new_idx];
	const size_t hash_count = new_capacity + PROBE_WINDOW - 1;
	uint8_t *block = static_cast<uint8_t *>(
			Memory::alloc_static(new_capacity * sizeof(Element *) + hash_count * sizeof(uint32_t)));
	if (!block) {
		return false;
	}
	const uint32_t old_capacity = _capacity();
	uint32_t *old_hashes = hashes;
	Element **old_elements = elements;
	_capacity_idx = new_idx;
	elements = reinterpret_cast<Element **>(block);
	hashes = reinterpret_cast<uint32_t *>(block + new_capacity * sizeof(Element *));
	memset(hashes, 0, hash_count * sizeof(uint32_t));
	num_elements = 0;
	if (old_hashes == nullptr) {
		return true;
	}
	for (uint32_t i = 0; i < old_capacity; i++) {
		if (old_hashes[i] != EMPTY_HASH) {
			_place(old_hashes[i], old_elements[i]);
		}
	}
	Memory::free_static(old_elements);
	return true;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
template <typename K, typename... V>
typename HashMap<TKey, TValue, Hasher, Comparator, Allocator>::Element *
HashMap<TKey, TValue, Hasher, Comparator, Allocator>::_insert_new(uint32_t p_hash, K &&p_key, V &&...p_value) {
	if (elements == nullptr && !_resize_and_rehash(_capacity_idx)) {
		return nullptr;
	}
	if (float(num_elements + 1) > float(_capacity()) * MAX_OCCUPANCY) {
		ERR_FAIL_COND_V_MSG(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX, nullptr,
							"Hash table maximum capacity reached, aborting insertion.");
		if (!_resize_and_rehash(_capacity_idx + 1)) {
			return nullptr;
		}
	}
	Element *element = element_alloc.alloc(static_cast<K &&>(p_key), static_cast<V &&>(p_value)...);
	if (!element) {
		return nullptr;
	}
	if (tail_element) {
		tail_element->next = element;
		element->prev = tail_element;
	} else {
		head_element = element;
	}
	tail_element = element;
	_place(p_hash, element);
	return element;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
template <typename K, typename V>
typename HashMap<TKey, TValue, Hasher, Comparator, Allocator>::Iterator
HashMap<TKey, TValue, Hasher, Comparator, Allocator>::_insert(K &&p_key, V &&p_value) {
	uint32_t pos = 0;
	const uint32_t hash = _hash(p_key);
	if (_has_pairs() && _lookup_hashed(p_key, hash, pos)) {
		elements[pos]->data.value = static_cast<V &&>(p_value);
		return Iterator(elements[pos]);
	}
	return Iterator(_insert_new(hash, static_cast<K &&>(p_key), static_cast<V &&>(p_value)));
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
template <typename K>
requires std::is_same_v<std::remove_cvref_t<K>, TKey>
typename HashMap<TKey, TValue, Hasher, Comparator, Allocator>::Iterator
HashMap<TKey, TValue, Hasher, Comparator, Allocator>::find_or_insert(K &&p_key) {
	uint32_t pos = 0;
	const uint32_t hash = _hash(p_key);
	if (_has_pairs() && _lookup_hashed(p_key, hash, pos)) {
		return Iterator(elements[pos]);
	}
	return Iterator(_insert_new(hash, static_cast<K &&>(p_key)));
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
bool HashMap<TKey, TValue, Hasher, Comparator, Allocator>::erase(const TKey &p_key) {
	uint32_t pos = 0;
	if (!_lookup_pos(p_key, pos)) {
		return false;
	}
	Element *element = elements[pos];
	for (uint32_t next = _next(pos); hashes[next] != EMPTY_HASH && _probe_length(next) != 0; next = _next(next)) {
		hashes[pos] = hashes[next];
		elements[pos] = elements[next];
		pos = next;
	}
	hashes[pos] = EMPTY_HASH;
	elements[pos] = nullptr;
	if (head_element == element) {
		head_element = element->next;
	}
	if (tail_element == element) {
		tail_element = element->prev;
	}
	if (element->prev) {
		element->prev->next = element->next;
	}
	if (element->next) {
		element->next->prev = element->prev;
	}
	element_alloc.free(element);
	num_elements--;
	return true;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
void HashMap<TKey, TValue, Hasher, Comparator, Allocator>::_reserve_slots(uint32_t p_new_capacity) {
	uint32_t new_idx = _capacity_idx;
	while (hash_table_size_primes[new_idx] < p_new_capacity) {
		ERR_FAIL_COND(new_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX);
		new_idx++;
	}
	if (new_idx == _capacity_idx) {
		if (p_new_capacity < num_elements) {
			WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
		return;
	}
	if (elements == nullptr) {
		_capacity_idx = new_idx;
		return;
	}
	_resize_and_rehash(new_idx);
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
void HashMap<TKey, TValue, Hasher, Comparator, Allocator>::reserve(uint32_t p_new_capacity) {
	_reserve_slots(p_new_capacity);
	// A refused request (too large, or out of memory) reserves no elements either.
	if (hash_table_size_primes[_capacity_idx] < p_new_capacity) {
		return;
	}
	if constexpr (requires { element_alloc.reserve(p_new_capacity); }) {
		if (p_new_capacity > num_elements) {
			element_alloc.reserve(p_new_capacity - num_elements);
		}
	}
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
void HashMap<TKey, TValue, Hasher, Comparator, Allocator>::_free_elements() {
	for (Element *element = tail_element; element;) {
		Element *prev = element->prev;
		element_alloc.free(element);
		element = prev;
	}
	head_element = nullptr;
	tail_element = nullptr;
	num_elements = 0;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
void HashMap<TKey, TValue, Hasher, Comparator, Allocator>::clear() {
	if (elements == nullptr || num_elements == 0) {
		return;
	}
	_free_elements();
	memset(hashes, 0, sizeof(uint32_t) * _capacity());
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
HashMap<TKey, TValue, Hasher, Comparator, Allocator> &
HashMap<TKey, TValue, Hasher, Comparator, Allocator>::operator=(const HashMap &p_other) {
	if (this == &p_other) {
		return *this;
	}
	clear();
	_reserve_slots(p_other.get_capacity());
	if constexpr (requires { element_alloc.reserve(p_other.num_elements); }) {
		element_alloc.reserve(p_other.num_elements);
	}
	for (const Element *element = p_other.head_element; element; element = element->next) {
		insert(element->data.key, element->data.value);
	}
	return *this;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
HashMap<TKey, TValue, Hasher, Comparator, Allocator>::HashMap(
		HashMap &&p_other) requires std::is_empty_v<Allocator> || std::is_move_constructible_v<Allocator>
	: element_alloc(static_cast<Allocator &&>(p_other.element_alloc)),
	  elements(p_other.elements),
	  hashes(p_other.hashes),
	  head_element(p_other.head_element),
	  tail_element(p_other.tail_element),
	  _capacity_idx(p_other._capacity_idx),
	  num_elements(p_other.num_elements) {
	p_other.elements = nullptr;
	p_other.hashes = nullptr;
	p_other.head_element = nullptr;
	p_other.tail_element = nullptr;
	p_other._capacity_idx = MIN_CAPACITY_INDEX;
	p_other.num_elements = 0;
}

template <typename TKey, typename TValue, typename Hasher, typename Comparator, typename Allocator>
HashMap<TKey, TValue, Hasher, Comparator, Allocator>::~HashMap() {
	_free_elements();
	if (elements != nullptr) {
		Memory::free_static(elements);
	}
}
