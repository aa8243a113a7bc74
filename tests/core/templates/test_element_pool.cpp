#include "core/templates/element_pool.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace test_element_pool_local {

struct PoolThing {
	int value = 0;

	explicit PoolThing(int p_value) : value(p_value) {}
};

struct alignas(16) WidePoolThing {
	double lanes[2];

	explicit WidePoolThing(double p_value) : lanes{p_value, -p_value} {}
};

class ElementPoolTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture capture;
};

TEST_F(ElementPoolTest, ElementsKeepTheirAddressesAsChunksAreAdded) {
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		ElementPool<PoolThing> pool;
		std::vector<PoolThing *> things;
		for (int i = 0; i < 1000; i++) {
			things.push_back(pool.alloc(i));
			ASSERT_NE(things.back(), nullptr);
		}
		EXPECT_EQ(std::set<PoolThing *>(things.begin(), things.end()).size(), things.size());
		for (int i = 0; i < 1000; i++) {
			ASSERT_EQ(things[i]->value, i);
		}
		// Chunks of 1, 2, 4 ... 256 cells hold 511; two more of 256 hold the rest.
		EXPECT_EQ(Memory::get_blocks_in_use() - blocks, 11);
		for (PoolThing *thing : things) {
			pool.free(thing);
		}
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(ElementPoolTest, FreedCellsAreReusedLastFreedFirst) {
	ElementPool<PoolThing> pool;
	PoolThing *a = pool.alloc(1);
	PoolThing *b = pool.alloc(2);
	PoolThing *c = pool.alloc(3);
	pool.free(a);
	pool.free(c);
	EXPECT_EQ(pool.alloc(4), c);
	EXPECT_EQ(pool.alloc(5), a);
	EXPECT_EQ(a->value, 5);
	EXPECT_EQ(b->value, 2);
	EXPECT_EQ(c->value, 4);
	for (PoolThing *thing : {a, b, c}) {
		pool.free(thing);
	}
}

// A reservation makes the next chunk big enough for what the free and fresh cells
// cannot hold; the doubling goes on after it.
TEST_F(ElementPoolTest, ReserveSizesTheNextChunk) {
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		ElementPool<PoolThing> pool;
		pool.reserve(100);
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
		std::vector<PoolThing *> things;
		for (int i = 0; i < 100; i++) {
			things.push_back(pool.alloc(i));
		}
		EXPECT_EQ(Memory::get_blocks_in_use() - blocks, 1);
		// Ten freed cells and a reservation of ten take no chunk.
		for (int i = 0; i < 10; i++) {
			pool.free(things.back());
			things.pop_back();
		}
		pool.reserve(10);
		for (int i = 0; i < 10; i++) {
			things.push_back(pool.alloc(i));
		}
		EXPECT_EQ(Memory::get_blocks_in_use() - blocks, 1);
		// Past the reservation, chunks double from where they were: 2 cells.
		things.push_back(pool.alloc(0));
		things.push_back(pool.alloc(0));
		EXPECT_EQ(Memory::get_blocks_in_use() - blocks, 2);
		things.push_back(pool.alloc(0));
		EXPECT_EQ(Memory::get_blocks_in_use() - blocks, 3);
		for (PoolThing *thing : things) {
			pool.free(thing);
		}
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST_F(ElementPoolTest, CellsKeepTheElementAlignment) {
	ElementPool<WidePoolThing> pool;
	std::vector<WidePoolThing *> things;
	for (int i = 0; i < 40; i++) {
		things.push_back(pool.alloc(double(i)));
		ASSERT_EQ(reinterpret_cast<uintptr_t>(things.back()) % alignof(WidePoolThing), 0u) << i;
	}
	for (int i = 0; i < 40; i++) {
		EXPECT_EQ(things[i]->lanes[1], -double(i));
		pool.free(things[i]);
	}
}

TEST_F(ElementPoolTest, AFailedChunkLeavesThePoolUsable) {
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		ElementPool<PoolThing> pool;
		PoolThing *first = pool.alloc(1);
		{
			AllocationFailureScope failure;
			EXPECT_EQ(pool.alloc(2), nullptr);
		}
		EXPECT_FALSE(capture.get_errors().empty());
		PoolThing *second = pool.alloc(3);
		ASSERT_NE(second, nullptr);
		EXPECT_EQ(first->value, 1);
		EXPECT_EQ(second->value, 3);
		pool.free(first);
		pool.free(second);
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST_F(ElementPoolTest, MovingHandsTheChunksOver) {
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		ElementPool<PoolThing> source;
		PoolThing *kept = source.alloc(7);
		ElementPool<PoolThing> moved(std::move(source));
		EXPECT_EQ(kept->value, 7);
		// The emptied pool starts over with chunks of its own.
		PoolThing *fresh = source.alloc(8);
		ASSERT_NE(fresh, nullptr);
		EXPECT_NE(fresh, kept);
		source.free(fresh);
		moved.free(kept);
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_TRUE(capture.get_errors().empty());
}

} // namespace test_element_pool_local
