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

#include <atomic>
#include <cstdint>
#include <limits>
#include <type_traits>

template <typename T>
class AtomicCounter {
	static_assert(std::is_unsigned_v<T> && (sizeof(T) == 4 || sizeof(T) == 8));
	std::atomic<T> value{0};

public:
	void set(T p_value) { value.store(p_value, std::memory_order_release); }
	T get() const { return value.load(std::memory_order_acquire); }

	// Return the new value.
	T increment() { return value.fetch_add(1, std::memory_order_seq_cst) + 1; }
	T decrement() { return value.fetch_sub(1, std::memory_order_seq_cst) - 1; }

	// Returns the value before the addition: consecutive indexes for competing threads.
	T post_increment() { return value.fetch_add(1, std::memory_order_seq_cst); }

	// Adds 1 unless the value is 0 (or at its maximum); returns the new value, or 0 when refused.
	T conditional_increment() {
		T current = value.load(std::memory_order_acquire);
		while (current != 0 && current != std::numeric_limits<T>::max()) {
			if (value.compare_exchange_weak(current, current + 1, std::memory_order_seq_cst,
											std::memory_order_acquire)) {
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
	std::atomic<bool> flag{false};

public:
	void set() { flag.store(true, std::memory_order_release); }
	void clear() { flag.store(false, std::memory_order_release); }
	bool is_set() const { return flag.load(std::memory_order_acquire); }
	// Sets the flag and returns whether it was already set.
	bool test_and_set() { return flag.exchange(true, std::memory_order_seq_cst); }
};

static_assert(sizeof(AtomicCounter<uint32_t>) == 4 && sizeof(AtomicCounter<uint64_t>) == 8);
static_assert(sizeof(AtomicRefCount) == 4 && sizeof(AtomicFlag) == 1);
static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);
