#include "core/os/semaphore.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace test_semaphore_local {

TEST(SemaphoreConcurrency, PostedUnitsAreCountedAndTaken) {
	Semaphore semaphore;
	EXPECT_FALSE(semaphore.try_wait());
	semaphore.post(0);
	EXPECT_FALSE(semaphore.try_wait());
	semaphore.post(3);
	semaphore.wait();
	semaphore.wait();
	EXPECT_TRUE(semaphore.try_wait());
	EXPECT_FALSE(semaphore.try_wait());
}

TEST(SemaphoreConcurrency, WaitBlocksUntilAPost) {
	Semaphore semaphore;
	std::atomic<bool> returned = false;
	std::thread waiter([&] {
		semaphore.wait();
		returned = true;
	});
	EXPECT_FALSE(returned);
	semaphore.post();
	waiter.join();
	EXPECT_TRUE(returned);
	EXPECT_FALSE(semaphore.try_wait());
}

TEST(SemaphoreConcurrency, OnePostReleasesOneOfTwoWaiters) {
	Semaphore semaphore;
	std::atomic<int> returned = 0;
	auto wait_once = [&] {
		semaphore.wait();
		returned++;
	};
	std::thread first(wait_once);
	std::thread second(wait_once);
	semaphore.post();
	while (returned.load() == 0) {
		std::this_thread::yield();
	}
	EXPECT_FALSE(semaphore.try_wait());
	EXPECT_EQ(returned.load(), 1);
	semaphore.post();
	first.join();
	second.join();
	EXPECT_EQ(returned.load(), 2);
}

} // namespace test_semaphore_local
