#include "core/os/spin_lock.h"

#include <thread>

#include <gtest/gtest.h>

namespace test_spin_lock_local {

TEST(SpinLockConcurrency, ExcludesOtherThreads) {
	constexpr int ADDS = 200000;
	SpinLock lock;
	int counter = 0;
	auto add = [&] {
		for (int i = 0; i < ADDS; i++) {
			lock.lock();
			counter++;
			lock.unlock();
		}
	};
	std::thread first(add);
	std::thread second(add);
	first.join();
	second.join();
	EXPECT_EQ(counter, 2 * ADDS);
}

} // namespace test_spin_lock_local
