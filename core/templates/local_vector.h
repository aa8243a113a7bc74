#pragma once

// LocalVector: a growable array owned by exactly one holder (no sharing, no
// copy on write), for scratch and internal arrays where Vector would cost an
// atomic operation per copy. Not thread-safe.
//
// Capacity grows by half (at least to 2) or, with `tight`, to exactly the size
// asked for; it never shrinks until reset(). Elements are relocated with raw
// memory moves when the array grows: element types must not point into
// themselves. With `force_trivial` elements are neither constructed nor destroyed.
// Running out of memory is fatal.

#include "core/error/error_macros.h"
#include "core/os/memory.h"
#include "core/typedefs.h"

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <typename T, typename U = uint32_t, bool force_trivial = false, bool tight = false>
class LocalVector {
	static_assert(std::is_unsigned_v<U>);
	static constexpr bool CONSTRUCTS = !force_trivial && !std::is_trivially_constructible_v<T>;
	static constexpr bool DESTROYS = !force_trivial && !std::is_trivially_destructible_v<T>;

	U count = 0;
	U capacity = 0;
	T *data = nullptr;

	// Grows the storage to hold p_needed elements (more than the capacity).
	void _grow_capacity(uint64_t p_needed) {
		const uint64_t limit = U(-1);
		uint64_t target = p_needed;
		if constexpr (!tight) {
			target = MAX(p_needed, MAX<uint64_t>(2, uint64_t(capacity) + (uint64_t(capacity) + 1) / 2));
		}
		if (target > limit) {
			target = p_needed;
		}
		// A count the index type or the byte size cannot hold is out of memory too.
		const bool fits = p_needed <= limit && target <= SIZE_MAX / sizeof(T);
		data = fits ? static_cast<T *>(Memory::realloc_static(data, size_t(target) * sizeof(T))) : nullptr;
		CRASH_COND_MSG(!data, "Out of memory");
		capacity = U(target);
	}
	void _destroy(U p_from, U p_to) {
		if constexpr (DESTROYS) {
			for (U i = p_from; i < p_to; i++) {
				data[i].~T();
			}
		}
	}

public:
	U size() const { return count; }
	U get_capacity() const { return capacity; }
	bool is_empty() const { return count == 0; }
	T *ptr() { return data; }
	const T *ptr() const { return data; }

	T &operator[](U p_index) {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return data[p_index];
	}
	const T &operator[](U p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return data[p_index];
	}

	void reserve(U p_size) {
		if (p_size > capacity) {
			_grow_capacity(p_size);
		} else if (p_size < count) {
			WARN_VERBOSE("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		}
	}

	void resize(U p_size) {
		if (p_size < count) {
			_destroy(p_size, count);
		} else if (p_size > count) {
			if (p_size > capacity) {
				_grow_capacity(p_size);
			}
			if constexpr (CONSTRUCTS) {
				for (U i = count; i < p_size; i++) {
					memnew_placement(&data[i], T);
				}
			}
		}
		count = p_size;
	}

	// Taken by value, so appending an element of this vector is safe.
	void push_back(T p_value) {
		if (count == capacity) {
			_grow_capacity(uint64_t(count) + 1);
		}
		memnew_placement(&data[count], T(static_cast<T &&>(p_value)));
		count++;
	}

	// Inserts before p_pos; p_pos == size() appends.
	void insert(U p_pos, T p_value) {
		ERR_FAIL_UNSIGNED_INDEX(p_pos, count + 1);
		if (p_pos == count) {
			push_back(static_cast<T &&>(p_value));
			return;
		}
		resize(count + 1);
		for (U i = count - 1; i > p_pos; i--) {
			data[i] = static_cast<T &&>(data[i - 1]);
		}
		data[p_pos] = static_cast<T &&>(p_value);
	}

	void remove_at(U p_index) {
		ERR_FAIL_UNSIGNED_INDEX(p_index, count);
		count--;
		for (U i = p_index; i < count; i++) {
			data[i] = static_cast<T &&>(data[i + 1]);
		}
		_destroy(count, count + 1);
	}

	// Constant time: the last element moves into the hole.
	void remove_at_unordered(U p_index) {
		ERR_FAIL_UNSIGNED_INDEX(p_index, count);
		count--;
		if (p_index < count) {
			data[p_index] = static_cast<T &&>(data[count]);
		}
		_destroy(count, count + 1);
	}

	// Removes the first equal value with remove_at_unordered; false when absent.
	bool erase(const T &p_value) {
		const int64_t index = find(p_value);
		if (index == -1) {
			return false;
		}
		remove_at_unordered(U(index));
		return true;
	}

	int64_t find(const T &p_value, U p_from = 0) const {
		for (U i = p_from; i < count; i++) {
			if (data[i] == p_value) {
				return int64_t(i);
			}
		}
		return -1;
	}
	bool has(const T &p_value) const { return find(p_value) != -1; }

	// Empties the vector and keeps its storage.
	void clear() { resize(0); }
	// Empties the vector and frees its storage.
	void reset() {
		clear();
		if (data) {
			Memory::free_static(data);
			data = nullptr;
		}
		capacity = 0;
	}

	T *begin() { return data; }
	T *end() { return data + count; }
	const T *begin() const { return data; }
	const T *end() const { return data + count; }

	LocalVector() = default;
	LocalVector(std::initializer_list<T> p_init) {
		reserve(U(p_init.size()));
		for (const T &value : p_init) {
			push_back(value);
		}
	}
	LocalVector(const LocalVector &p_from) {
		reserve(p_from.count);
		for (const T &value : p_from) {
			push_back(value);
		}
	}
	LocalVector(LocalVector &&p_from) : count(p_from.count), capacity(p_from.capacity), data(p_from.data) {
		p_from.count = 0;
		p_from.capacity = 0;
		p_from.data = nullptr;
	}
	LocalVector &operator=(const LocalVector &p_from) {
		if (this != &p_from) {
			clear();
			reserve(p_from.count);
			for (const T &value : p_from) {
				push_back(value);
			}
		}
		return *this;
	}
	LocalVector &operator=(LocalVector &&p_from) {
		if (this != &p_from) {
			reset();
			count = p_from.count;
			capacity = p_from.capacity;
			data = p_from.data;
			p_from.count = 0;
			p_from.capacity = 0;
			p_from.data = nullptr;
		}
		return *this;
	}
	~LocalVector() { reset(); }
};
