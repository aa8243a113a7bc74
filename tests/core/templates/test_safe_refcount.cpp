#include "core/templates/safe_refcount.h"

#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace test_safe_refcount_local {

TEST(AtomicCounter, ConditionalIncrementRefusesZero) {
	AtomicRefCount count;
	EXPECT_EQ(count.get(), 0u);
	EXPECT_EQ(count.conditional_increment(), 0u);
	EXPECT_EQ(count.get(), 0u);

	count.set(1);
	EXPECT_EQ(count.conditional_increment(), 2u);
	EXPECT_EQ(count.decrement(), 1u);
	EXPECT_EQ(count.decrement(), 0u);
	// The last owner is gone: nobody revives the count.
	EXPECT_EQ(count.conditional_increment(), 0u);
	EXPECT_EQ(count.get(), 0u);
}

TEST(AtomicCounter, FullCountRefusesInsteadOfWrapping) {
	AtomicRefCount narrow;
	narrow.set(UINT32_MAX);
	EXPECT_EQ(narrow.conditional_increment(), 0u);
	EXPECT_EQ(narrow.get(), UINT32_MAX);

	AtomicCounter<uint64_t> wide(UINT64_MAX - 1);
	EXPECT_EQ(wide.conditional_increment(), UINT64_MAX);
	EXPECT_EQ(wide.conditional_increment(), 0u);
}

TEST(AtomicCounter, PlainOperationsReturnTheSpecifiedValues) {
	AtomicCounter<uint32_t> counter;
	EXPECT_EQ(counter.post_increment(), 0u);
	EXPECT_EQ(counter.increment(), 2u);
	EXPECT_EQ(counter.decrement(), 1u);
	counter.set(10);
	EXPECT_EQ(counter.get(), 10u);

	AtomicFlag flag;
	EXPECT_FALSE(flag.is_set());
	flag.set();
	EXPECT_TRUE(flag.is_set());
	EXPECT_TRUE(flag.test_and_set());
	flag.clear();
	EXPECT_FALSE(flag.test_and_set());
	EXPECT_TRUE(flag.is_set());
}

TEST(SafeRefcountConcurrency, PostIncrementHandsOutEveryIndexOnce) {
	constexpr int THREADS = 4;
	constexpr int PER_THREAD = 1000;
	AtomicCounter<uint32_t> next;
	std::vector<std::vector<uint32_t>> taken(THREADS);
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&next, &taken, t] {
			for (int i = 0; i < PER_THREAD; i++) {
				taken[t].push_back(next.post_increment());
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	std::vector<int> seen(THREADS * PER_THREAD, 0);
	for (const std::vector<uint32_t> &indexes : taken) {
		for (uint32_t index : indexes) {
			ASSERT_LT(index, seen.size());
			seen[index]++;
		}
	}
	for (int count : seen) {
		EXPECT_EQ(count, 1);
	}
}

// Threads copy and drop a shared vector while the owner keeps writing through
// its own copy: every reader sees one consistent block, and the last release
// frees each block exactly once (the sanitizers check the rest).
TEST(SafeRefcountConcurrency, SharedVectorCopiesAndReleases) {
	constexpr int THREADS = 4;
	constexpr int ROUNDS = 2000;
	const Vector<int> shared = {1, 2, 3, 4};
	const int64_t blocks_before = Memory::get_blocks_in_use();
	std::vector<std::thread> threads;
	std::vector<int> failures(THREADS, 0);
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&shared, &failures, t] {
			for (int round = 0; round < ROUNDS; round++) {
				Vector<int> copy = shared;
				copy.write[0] = round;
				Vector<int> second = copy;
				if (second[0] != round || second[3] != 4 || shared[0] != 1) {
					failures[t]++;
				}
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	for (int count : failures) {
		EXPECT_EQ(count, 0);
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks_before);
	EXPECT_EQ(shared[0], 1);
}

} // namespace test_safe_refcount_local
