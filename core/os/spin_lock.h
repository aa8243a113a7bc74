#pragma once

// A one-byte spin lock for short critical sections: no owner, no depth, no
// padding, so many of them can sit among other data. A thread that locks it twice
// spins for ever. Taking it makes visible every write made by the last holder.

#include <atomic>
#include <cstdint>

class SpinLock {
	mutable std::atomic<uint8_t> locked{0};

	static void spin_wait_hint() {
#if defined(__x86_64__) || defined(__i386__)
		__builtin_ia32_pause();
#endif
	}

public:
	// One compare-and-swap when free; otherwise spins on reads only, retrying the
	// swap once the byte reads free, so waiters do not keep writing the byte.
	void lock() const {
		while (true) {
			uint8_t expected = 0;
			if (locked.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
				return;
			}
			do {
				spin_wait_hint();
			} while (locked.load(std::memory_order_relaxed) != 0);
		}
	}

	void unlock() const {
		locked.store(0, std::memory_order_release);
	}
};

static_assert(sizeof(SpinLock) == 1);
