#include "core/os/condition_variable.h"
#include "core/os/mutex.h"
#include "core/os/rw_lock.h"
#include "core/os/safe_binary_mutex.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace test_mutex_local {

// Asks another thread whether it can take the mutex right now.
template <typename MutexT>
bool try_lock_elsewhere(const MutexT &p_mutex) {
	bool taken = false;
	std::thread([&] {
		taken = p_mutex.try_lock();
		if (taken) {
			p_mutex.unlock();
		}
	}).join();
	return taken;
}

TEST(MutexConcurrency, RecursiveMutexIsReleasedAtDepthZero) {
	Mutex mutex;
	mutex.lock();
	mutex.lock();
	mutex.unlock();
	EXPECT_FALSE(try_lock_elsewhere(mutex));

	std::atomic<bool> entered = false;
	std::thread waiter([&] {
		mutex.lock();
		entered = true;
		mutex.unlock();
	});
	EXPECT_FALSE(entered);
	mutex.unlock();
	waiter.join();
	EXPECT_TRUE(entered);
}

TEST(MutexConcurrency, TryLockByTheOwnerRaisesTheDepth) {
	Mutex mutex;
	ASSERT_TRUE(mutex.try_lock());
	ASSERT_TRUE(mutex.try_lock());
	mutex.unlock();
	EXPECT_FALSE(try_lock_elsewhere(mutex));
	mutex.unlock();
	EXPECT_TRUE(try_lock_elsewhere(mutex));
}

TEST(MutexConcurrency, PlainMutexExcludesOtherThreads) {
	PlainMutex mutex;
	int counter = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&] {
			for (int i = 0; i < 10000; i++) {
				MutexLock lock(mutex);
				counter++;
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(counter, 40000);
}

TEST(MutexConcurrency, MutexLockReleasesWhatItHolds) {
	PlainMutex mutex;
	{
		MutexLock lock(mutex);
		EXPECT_TRUE(lock.is_held());
		EXPECT_FALSE(try_lock_elsewhere(mutex));
		lock.unlock();
		EXPECT_FALSE(lock.is_held());
		EXPECT_TRUE(try_lock_elsewhere(mutex));
		lock.lock();
		EXPECT_FALSE(try_lock_elsewhere(mutex));
	}
	EXPECT_TRUE(try_lock_elsewhere(mutex));
	{
		MutexLock lock(mutex);
		lock.unlock();
	}
	EXPECT_TRUE(try_lock_elsewhere(mutex));
}

TEST(MutexConcurrency, GlobalLockIsRecursive) {
	MutexLock outer(get_global_lock());
	MutexLock inner(get_global_lock());
	EXPECT_FALSE(try_lock_elsewhere(get_global_lock()));
}

TEST(MutexConcurrency, ConditionVariableWakesAWaiter) {
	PlainMutex mutex;
	ConditionVariable condition;
	bool ready = false;
	bool seen = false;
	std::thread waiter([&] {
		MutexLock lock(mutex);
		while (!ready) {
			condition.wait(lock);
		}
		seen = true;
	});
	{
		MutexLock lock(mutex);
		ready = true;
		condition.notify_all();
	}
	waiter.join();
	EXPECT_TRUE(seen);
}

struct TestReentrantKind;
using TestReentrantMutex = ReentrantPlainMutex<TestReentrantKind>;

TEST(MutexConcurrency, ReentrantPlainMutexIsHeldUntilTheLastUnlock) {
	TestReentrantMutex::lock();
	TestReentrantMutex::lock();
	TestReentrantMutex::unlock();
	EXPECT_TRUE(TestReentrantMutex::get_thread_lock().is_held());

	std::atomic<bool> entered = false;
	std::thread other([&] {
		TestReentrantMutex::lock();
		entered = true;
		TestReentrantMutex::unlock();
	});
	EXPECT_FALSE(entered);
	TestReentrantMutex::unlock();
	EXPECT_FALSE(TestReentrantMutex::get_thread_lock().is_held());
	other.join();
	EXPECT_TRUE(entered);
}

TEST(MutexConcurrency, ReentrantPlainMutexIsReleasedWhenItsThreadEnds) {
	std::thread([] {
		TestReentrantMutex::lock();
		TestReentrantMutex::lock();
	}).join();
	TestReentrantMutex::lock();
	EXPECT_TRUE(TestReentrantMutex::get_thread_lock().is_held());
	TestReentrantMutex::unlock();
}

TEST(MutexConcurrency, ReentrantThreadLockCanBeLentToAConditionWait) {
	ConditionVariable condition;
	bool ready = false;
	std::thread waiter([&] {
		TestReentrantMutex::lock();
		TestReentrantMutex::lock();
		while (!ready) {
			condition.wait(TestReentrantMutex::get_thread_lock());
		}
		TestReentrantMutex::unlock();
		TestReentrantMutex::unlock();
	});
	TestReentrantMutex::lock();
	ready = true;
	condition.notify_all();
	TestReentrantMutex::unlock();
	waiter.join();
	EXPECT_TRUE(ready);
}

TEST(MutexConcurrency, ReadersShareTheLockAndWritersExcludeThem) {
	RWLock lock;
	{
		RWLockRead read(lock);
		bool second_reader = false;
		bool writer = true;
		std::thread([&] {
			second_reader = lock.read_try_lock();
			if (second_reader) {
				lock.read_unlock();
			}
			writer = lock.write_try_lock();
		}).join();
		EXPECT_TRUE(second_reader);
		EXPECT_FALSE(writer);
	}
	{
		RWLockWrite write(lock);
		bool reader = true;
		std::thread([&] { reader = lock.read_try_lock(); }).join();
		EXPECT_FALSE(reader);
	}
	EXPECT_TRUE(lock.write_try_lock());
	lock.write_unlock();
}

} // namespace test_mutex_local
