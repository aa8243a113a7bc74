#pragma once

// A one-byte spin lock for short critical sections: no owner, no depth, no
// padding, so many of them can sit among other data. A thread that locks it twice
// spins for ever. Taking it makes visible every write made by the last holder.
// Uses the compiler's __atomic builtins so that this widely included header stays
// free of <atomic>.

#include <cstdint>

class SpinLock {
	mutable uint8_t locked = 0;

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
			if (__atomic_compare_exchange_n(&locked, &expected, 1, true, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
				return;
			}
			do {
				spin_wait_hint();
			} while (__atomic_load_n(&locked, __ATOMIC_RELAXED) != 0);
		}
	}

	void unlock() const {
		__atomic_store_n(&locked, 0, __ATOMIC_RELEASE);
	}
};

static_assert(sizeof(SpinLock) == 1);
