#pragma once

// Lock-free counters under every shared count of the engine.
//
// Each type is exactly the size of its integer (the flag one byte), so it can
// sit inside packed headers. Read-modify-write operations are sequentially
// consistent; get is an acquire load and set a release store. A counter orders
// only itself: owners write their data before publishing a count.
//
// Reference counts rise only through conditional_increment, which refuses a
// count of 0 (the owner is being destroyed) and never wraps a count to 0: a
// count at its maximum refuses further references too.
//
// The compiler's __atomic builtins stand in for <atomic> here: this header is
// included almost everywhere, and <atomic> would add tens of thousands of lines
// to every translation unit. Members are plain integers only touched through
// the builtins.

#include <cstdint>
#include <limits>
#include <type_traits>

template <typename T>
class AtomicCounter {
	static_assert(std::is_unsigned_v<T> && (sizeof(T) == 4 || sizeof(T) == 8));
	static_assert(__atomic_always_lock_free(sizeof(T), 0));
	T value = 0;

public:
	void set(T p_value) { __atomic_store_n(&value, p_value, __ATOMIC_RELEASE); }
	T get() const { return __atomic_load_n(&value, __ATOMIC_ACQUIRE); }

	// Return the new value.
	T increment() { return __atomic_add_fetch(&value, 1, __ATOMIC_SEQ_CST); }
	T decrement() { return __atomic_sub_fetch(&value, 1, __ATOMIC_SEQ_CST); }

	// Returns the value before the addition: consecutive indexes for competing threads.
	T post_increment() { return __atomic_fetch_add(&value, 1, __ATOMIC_SEQ_CST); }

	// Adds 1 unless the value is 0 (or at its maximum); returns the new value, or 0 when refused.
	T conditional_increment() {
		T current = __atomic_load_n(&value, __ATOMIC_ACQUIRE);
		while (current != 0 && current != std::numeric_limits<T>::max()) {
			if (__atomic_compare_exchange_n(&value, &current, current + 1, true, __ATOMIC_SEQ_CST, __ATOMIC_ACQUIRE)) {
				return current + 1;
			}
		}
		return 0;
	}

	AtomicCounter() = default;
	explicit AtomicCounter(T p_value) : value(p_value) {}
};

// A 32-bit reference count that nobody revives once it has fallen to 0.
class AtomicRefCount {
	AtomicCounter<uint32_t> count;

public:
	void set(uint32_t p_value) { count.set(p_value); }
	uint32_t get() const { return count.get(); }
	// The new count, or 0 when the owner is already going away.
	uint32_t conditional_increment() { return count.conditional_increment(); }
	// The new count; 0 means the caller dropped the last reference and frees the owner.
	uint32_t decrement() { return count.decrement(); }
};

class AtomicFlag {
	bool flag = false;

public:
	void set() { __atomic_store_n(&flag, true, __ATOMIC_RELEASE); }
	void clear() { __atomic_store_n(&flag, false, __ATOMIC_RELEASE); }
	void set_to(bool p_value) { __atomic_store_n(&flag, p_value, __ATOMIC_RELEASE); }
	bool is_set() const { return __atomic_load_n(&flag, __ATOMIC_ACQUIRE); }
	// Sets the flag and returns whether it was already set.
	bool test_and_set() { return __atomic_exchange_n(&flag, true, __ATOMIC_SEQ_CST); }
};

static_assert(sizeof(AtomicCounter<uint32_t>) == 4 && sizeof(AtomicCounter<uint64_t>) == 8);
static_assert(sizeof(AtomicRefCount) == 4 && sizeof(AtomicFlag) == 1);
