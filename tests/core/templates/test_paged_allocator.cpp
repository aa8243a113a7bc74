#include "core/templates/paged_allocator.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace test_paged_allocator_local {

struct PagedThing {
	int value = 0;
	int extra = 0;

	PagedThing() = default;
	explicit PagedThing(int p_value) : value(p_value) {}
};

using Pool = PagedAllocator<PagedThing, false, 4>;

class PagedAllocatorTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture capture;
};

TEST_F(PagedAllocatorTest, PagesAreAddedOnDemandAndSlotsReusedLastFreedFirst) {
	PagedAllocator<PagedThing> large;
	PagedThing *first = large.alloc(5);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->value, 5);
	EXPECT_EQ(large.get_pages_allocated(), 1u);
	EXPECT_EQ(large.get_allocs_available(), 4095u);
	large.free(first);
	EXPECT_EQ(large.alloc(), first);
	EXPECT_EQ(first->value, 0);
	large.free(first);

	Pool pool;
	std::set<PagedThing *> distinct;
	std::vector<PagedThing *> things;
	for (int i = 0; i < 9; i++) {
		things.push_back(pool.alloc(i));
		distinct.insert(things.back());
	}
	EXPECT_EQ(distinct.size(), 9u);
	EXPECT_EQ(pool.get_pages_allocated(), 3u);
	EXPECT_EQ(pool.get_allocs_available(), 3u);
	for (int i = 0; i < 9; i++) {
		EXPECT_EQ(things[i]->value, i);
		pool.free(things[i]);
	}
	EXPECT_EQ(pool.get_allocs_available(), 12u);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(PagedAllocatorTest, ConfigureAcceptsOnlyAPowerOfTwoBeforeTheFirstPage) {
	Pool pool;
	pool.configure(0);
	pool.configure(12);
	pool.configure(8);
	EXPECT_EQ(pool.get_page_size(), 8u);
	PagedThing *thing = pool.alloc();
	pool.configure(16);
	EXPECT_EQ(pool.get_page_size(), 8u);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"p_page_size == 0\" is true.",
										"Condition \"(p_page_size & (p_page_size - 1)) != 0\" is true.",
										"Condition \"page_pool != nullptr\" is true."}));
	pool.free(thing);
}

TEST_F(PagedAllocatorTest, ResetRefusesObjectsInUseUnlessAllowed) {
	const int64_t blocks = Memory::get_blocks_in_use();
	Pool pool;
	pool.alloc();
	pool._reset(false);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"allocs_available < pages_allocated * page_size\" is true."});
	EXPECT_EQ(pool.get_pages_allocated(), 1u);
	pool._reset(true);
	EXPECT_EQ(pool.get_pages_allocated(), 0u);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST_F(PagedAllocatorTest, ReleasesBeyondTheAllocationsAreRefused) {
	Pool pool;
	PagedThing *thing = pool.alloc();
	pool.free(thing);
	pool.free(thing);
	pool.free(nullptr);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Condition \"uint64_t(allocs_available) >= uint64_t(pages_allocated) * page_size\" is true.",
					  "Parameter \"p_mem\" is null."}));
	EXPECT_EQ(pool.get_allocs_available(), 4u);
}

// Kept in static storage so that the pages the destructor leaves behind stay
// reachable and the leak checker does not count them.
alignas(Pool) unsigned char leaked_pool_storage[sizeof(Pool)];

TEST_F(PagedAllocatorTest, DestroyingWithObjectsInUseReportsAndFreesNothing) {
	Pool *pool = memnew_placement(leaked_pool_storage, Pool);
	pool->alloc();
	const int64_t blocks = Memory::get_blocks_in_use();
	pool->~Pool();
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_EQ(errors.size(), 1u);
	const std::string prefix = "Pages in use exist at exit in PagedAllocator: ";
	EXPECT_EQ(errors[0].substr(0, prefix.size()), prefix);
	EXPECT_NE(errors[0].find("PagedThing", prefix.size()), std::string::npos) << errors[0];
	EXPECT_EQ(errors[0].find(';'), std::string::npos) << errors[0];
}

// Whichever of a new page's four allocations fails, the pool stays usable and
// keeps nothing half-made.
TEST_F(PagedAllocatorTest, FailedPageAllocationYieldsNull) {
	for (int step = 0; step < 4; step++) {
		SCOPED_TRACE(step);
		const int64_t blocks = Memory::get_blocks_in_use();
		{
			Pool pool;
			{
				AllocationFailureScope failure(step);
				EXPECT_EQ(pool.alloc(), nullptr);
			}
			EXPECT_EQ(pool.get_pages_allocated(), 0u);
			EXPECT_EQ(pool.get_allocs_available(), 0u);
			PagedThing *thing = pool.alloc(3);
			ASSERT_NE(thing, nullptr);
			EXPECT_EQ(thing->value, 3);
			pool.free(thing);
		}
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	}
}

TEST(PagedAllocatorConcurrency, ThreadSafePoolHandsEachSlotToOneOwner) {
	constexpr int THREADS = 4;
	constexpr int ROUNDS = 500;
	constexpr int HELD = 8;
	PagedAllocator<PagedThing, true, 16> pool;
	std::vector<int> failures(THREADS, 0);
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&pool, &failures, t] {
			PagedThing *held[HELD];
			for (int round = 0; round < ROUNDS; round++) {
				for (int i = 0; i < HELD; i++) {
					held[i] = pool.alloc(t);
					held[i]->extra = round * HELD + i;
				}
				for (int i = 0; i < HELD; i++) {
					if (held[i]->value != t || held[i]->extra != round * HELD + i) {
						failures[t]++;
					}
					pool.free(held[i]);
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
	EXPECT_EQ(pool.get_allocs_available(), pool.get_pages_allocated() * 16);
}

} // namespace test_paged_allocator_local
