#pragma once

// LRUCache: maps keys to values and keeps at most `capacity` pairs; an insertion
// over the capacity evicts the least recently used pair. insert, get and a
// successful getptr make a pair the most recent.
//
// The pairs are a List, most recent first, and a HashMap finds a key's list
// element. BeforeEvict, when given, sees every pair that insert or set_capacity
// pushes out, and the old pair that an insert of a present key replaces; it is
// not called when the cache is cleared or destroyed. One owner serialises access.

#include "core/error/error_macros.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

#include <cstdint>

template <typename TKey, typename TData, typename Hasher = HashMapHasherDefault,
		  typename Comparator = HashMapComparatorDefault<TKey>, void (*BeforeEvict)(TKey &, TData &) = nullptr>
class LRUCache {
public:
	struct Pair {
		TKey key;
		TData data;

		Pair(const TKey &p_key, const TData &p_data) : key(p_key), data(p_data) {}
	};

	using Element = typename List<Pair>::Element *;

private:
	static constexpr uint64_t DEFAULT_CAPACITY = 64;

	List<Pair> _list;
	HashMap<TKey, Element, Hasher, Comparator> _map;
	uint64_t capacity = DEFAULT_CAPACITY;

	static void _before_evict(Pair &r_pair) {
		if constexpr (BeforeEvict != nullptr) {
			BeforeEvict(r_pair.key, r_pair.data);
		}
	}

	void _evict_down_to(uint64_t p_capacity) {
		while (_map.size() > p_capacity) {
			Element last = _list.back();
			_before_evict(last->get());
			_map.erase(last->get().key);
			_list.erase(last);
		}
	}

public:
	// The pair now stored under p_key, most recent; null when memory ran out (the
	// cache is then unchanged) or when a capacity of 0 evicted it at once.
	const Pair *insert(const TKey &p_key, const TData &p_value) {
		Element *existing = _map.getptr(p_key);
		Element n = _list.push_front(Pair(p_key, p_value));
		if (!n) {
			return nullptr;
		}
		if (existing) {
			_before_evict((*existing)->get());
			_list.erase(*existing);
			*existing = n;
		} else if (!_map.insert(p_key, n)) {
			_list.erase(n);
			return nullptr;
		}
		_evict_down_to(capacity);
		return capacity > 0 ? &n->get() : nullptr;
	}

	bool has(const TKey &p_key) const { return _map.getptr(p_key) != nullptr; }

	const TData &get(const TKey &p_key) {
		Element *e = _map.getptr(p_key);
		CRASH_COND(!e);
		_list.move_to_front(*e);
		return (*e)->get().data;
	}

	const TData *getptr(const TKey &p_key) {
		Element *e = _map.getptr(p_key);
		if (!e) {
			return nullptr;
		}
		_list.move_to_front(*e);
		return &(*e)->get().data;
	}

	void clear() {
		_map.clear();
		_list.clear();
	}

	uint64_t get_capacity() const { return capacity; }
	uint64_t get_size() const { return _map.size(); }

	void set_capacity(uint64_t p_capacity) {
		capacity = p_capacity;
		_evict_down_to(capacity);
	}

	LRUCache() = default;
	explicit LRUCache(uint64_t p_capacity) : capacity(p_capacity) {}
	LRUCache(const LRUCache &) = delete;
	LRUCache &operator=(const LRUCache &) = delete;
};
