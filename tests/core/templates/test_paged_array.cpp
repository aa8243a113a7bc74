#include "core/templates/paged_array.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace test_paged_array_local {

void fill(PagedArray<int> &p_array, int p_from, int p_count) {
	for (int i = 0; i < p_count; i++) {
		p_array.push_back(p_from + i);
	}
}

std::vector<int> sorted_contents(const PagedArray<int> &p_array) {
	std::vector<int> values;
	for (uint64_t i = 0; i < p_array.size(); i++) {
		values.push_back(p_array[i]);
	}
	std::sort(values.begin(), values.end());
	return values;
}

std::vector<int> range(int p_from, int p_count) {
	std::vector<int> values;
	for (int i = 0; i < p_count; i++) {
		values.push_back(p_from + i);
	}
	return values;
}

TEST(PagedArray, TakesPagesAsItGrowsAndGivesThemBack) {
	PagedArrayPool<int> pool;
	PagedArray<int> array;
	array.set_page_pool(&pool);
	array.push_back(7);
	EXPECT_EQ(pool.get_pages_allocated(), 1u);
	fill(array, 1, 4096);
	EXPECT_EQ(array.size(), 4097u);
	EXPECT_EQ(pool.get_pages_allocated(), 2u);
	EXPECT_EQ(pool.get_pages_available(), 0u);
	EXPECT_EQ(array[0], 7);
	EXPECT_EQ(array[4096], 4096);

	array.pop_back();
	EXPECT_EQ(pool.get_pages_available(), 1u);
	array.pop_back();
	EXPECT_EQ(pool.get_pages_available(), 1u);
	EXPECT_EQ(array.size(), 4095u);
	array.reset();
}

TEST(PagedArray, ClearReturnsEveryPageAndTheLastReturnedIsReusedFirst) {
	PagedArrayPool<int> pool;
	PagedArray<int> first;
	PagedArray<int> second;
	first.set_page_pool(&pool);
	second.set_page_pool(&pool);
	fill(first, 0, 10000);
	EXPECT_EQ(pool.get_pages_available(), 0u);
	const int *last_page = &first[8192];
	first.clear();
	EXPECT_EQ(first.size(), 0u);
	EXPECT_EQ(pool.get_pages_allocated(), 3u);
	EXPECT_EQ(pool.get_pages_available(), 3u);
	second.push_back(1);
	EXPECT_EQ(&second[0], last_page);
	EXPECT_EQ(pool.get_pages_allocated(), 3u);
	second.reset();
}

TEST(PagedArray, RemoveAtUnorderedMovesTheLastElementIn) {
	PagedArrayPool<int> pool;
	pool.configure(4);
	PagedArray<int> array;
	array.set_page_pool(&pool);
	fill(array, 0, 5);
	array.remove_at_unordered(1);
	EXPECT_EQ(array.size(), 4u);
	EXPECT_EQ(array[1], 4);
	EXPECT_EQ(pool.get_pages_available(), 1u);
	{
		ErrorCapture capture;
		array.remove_at_unordered(4);
		EXPECT_EQ(capture.get_shown_errors(),
				  std::vector<std::string>{"Index p_index = 4 is out of bounds (count = 4)."});
	}
	EXPECT_EQ(sorted_contents(array), (std::vector<int>{0, 2, 3, 4}));
	array.reset();
}

// The second case is the worked example: 5 elements merged into 4098 over pages of
// 4096, where the set-aside 2-element page is emptied into the incoming page.
TEST(PagedArray, MergeHandsPagesOverAndRefillsTheSetAsidePage) {
	struct Case {
		uint32_t page_size;
		int target_count;
		int source_count;
		uint32_t pages_in_use_after;
	};
	const Case cases[] = {
			{4096, 4098, 5, 2}, {4, 6, 3, 3}, {4, 7, 3, 3}, {4, 8, 3, 3},
			{4, 5, 0, 2},		{4, 0, 9, 3}, {4, 3, 6, 3}, {1, 2, 3, 5},
	};
	for (const Case &c : cases) {
		PagedArrayPool<int> pool;
		pool.configure(c.page_size);
		PagedArray<int> target;
		PagedArray<int> source;
		target.set_page_pool(&pool);
		source.set_page_pool(&pool);
		fill(target, 0, c.target_count);
		fill(source, 100000, c.source_count);
		target.merge_unordered(source);

		std::vector<int> expected = range(0, c.target_count);
		const std::vector<int> incoming = range(100000, c.source_count);
		expected.insert(expected.end(), incoming.begin(), incoming.end());
		const std::string name = std::to_string(c.target_count) + "+" + std::to_string(c.source_count);
		EXPECT_EQ(target.size(), uint64_t(c.target_count + c.source_count)) << name;
		EXPECT_EQ(source.size(), 0u) << name;
		EXPECT_EQ(sorted_contents(target), expected) << name;
		EXPECT_EQ(pool.get_pages_allocated() - pool.get_pages_available(), c.pages_in_use_after) << name;
		target.reset();
		source.reset();
		EXPECT_EQ(pool.get_pages_available(), pool.get_pages_allocated()) << name;
	}
}

TEST(PagedArray, ReportsMisuseAndChangesNothing) {
	PagedArrayPool<int> pool;
	PagedArrayPool<int> other_pool;
	{
		ErrorCapture capture;
		PagedArray<int> unbound;
		unbound.push_back(1);
		EXPECT_EQ(unbound.size(), 0u);
		unbound.pop_back();
		EXPECT_EQ(capture.get_shown_errors(),
				  (std::vector<std::string>{"Parameter \"page_pool\" is null.", "Condition \"count == 0\" is true."}));
	}
	PagedArray<int> array;
	array.set_page_pool(&pool);
	fill(array, 0, 3);
	PagedArray<int> foreign;
	foreign.set_page_pool(&other_pool);
	fill(foreign, 10, 2);

	ErrorCapture capture;
	array.merge_unordered(foreign);
	array.merge_unordered(array);
	array.clear();
	array.set_page_pool(&other_pool);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"page_pool != p_array.page_pool\" is true.",
										"Condition \"&p_array == this\" is true.",
										"Condition \"max_pages_used > 0\" is true."}));
	EXPECT_EQ(foreign.size(), 2u);
	array.push_back(5);
	EXPECT_EQ(pool.get_pages_available(), 0u);
	EXPECT_EQ(other_pool.get_pages_available(), 0u);
	array.reset();
	foreign.reset();
}

TEST(PagedArray, PoolRefusesPageSizesThatAreNotPowersOfTwo) {
	PagedArrayPool<int> pool;
	ErrorCapture capture;
	for (uint32_t size : {0u, 3u, 4095u}) {
		pool.configure(size);
	}
	EXPECT_EQ(capture.get_errors().size(), 3u);
	EXPECT_EQ(pool.get_page_size(), 4096u);
	pool.configure(256);
	EXPECT_EQ(pool.get_page_size(), 256u);
}

TEST(PagedArray, PoolWithPagesInUseAtDestructionReportsAndKeepsThem) {
	const int64_t blocks_before = Memory::get_blocks_in_use();
	auto *pool = memnew(PagedArrayPool<int>);
	uint32_t kept_id = 0;
	uint32_t returned_id = 0;
	int *kept = pool->take_page(kept_id);
	pool->take_page(returned_id);
	pool->return_page(returned_id);
	kept[0] = 1;
	{
		ErrorCapture capture;
		memdelete(pool);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].error, "Condition \"pages_available < pages_allocated\" is true.");
		EXPECT_EQ(errors[0].message, "Pages in use exist at exit in PagedArrayPool");
	}
	// Only the page in use is left; its holder still owns it.
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks_before + 1);
	EXPECT_EQ(kept[0], 1);
	Memory::free_static(kept);
}

TEST(PagedArray, AllocationFailureAppendsNothing) {
	PagedArrayPool<int> pool;
	PagedArray<int> array;
	array.set_page_pool(&pool);
	for (int64_t successes : {0, 1, 2, 3, 4}) {
		ErrorCapture capture;
		Memory::fail_allocation_after(successes);
		array.push_back(1);
		Memory::fail_allocation_after(-1);
		array.clear();
	}
	array.push_back(2);
	EXPECT_EQ(array.size(), 1u);
	EXPECT_EQ(array[0], 2);
	array.reset();
}

TEST(PagedArray, ReadingPastTheEndIsFatal) {
	PagedArrayPool<int> pool;
	PagedArray<int> array;
	array.set_page_pool(&pool);
	array.push_back(1);
	EXPECT_DEATH((void)array[1], "FATAL: Index p_index = 1 is out of bounds \\(count = 1\\)\\.");
	array.reset();
}

// Worker threads fill arrays of their own from one pool, and the owner merges them.
TEST(PagedArrayConcurrency, WorkersShareOnePool) {
	constexpr int THREADS = 4;
	constexpr int PER_THREAD = 3000;
	PagedArrayPool<int> pool;
	pool.configure(64);
	PagedArray<int> arrays[THREADS];
	for (PagedArray<int> &array : arrays) {
		array.set_page_pool(&pool);
	}
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t] {
			for (int round = 0; round < 3; round++) {
				arrays[t].clear();
				fill(arrays[t], t * PER_THREAD, PER_THREAD);
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	for (int t = 1; t < THREADS; t++) {
		arrays[0].merge_unordered(arrays[t]);
	}
	EXPECT_EQ(sorted_contents(arrays[0]), range(0, THREADS * PER_THREAD));
	for (PagedArray<int> &array : arrays) {
		array.reset();
	}
	EXPECT_EQ(pool.get_pages_available(), pool.get_pages_allocated());
}

} // namespace test_paged_array_local
