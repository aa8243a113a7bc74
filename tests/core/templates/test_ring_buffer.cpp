#include "core/templates/ring_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_ring_buffer_local {

std::vector<int> drain(RingBuffer<int> &p_ring) {
	std::vector<int> out(size_t(p_ring.data_left()));
	EXPECT_EQ(p_ring.read(out.data(), int(out.size())), int(out.size()));
	return out;
}

TEST(RingBuffer, ANewRingHoldsNothing) {
	RingBuffer<int> ring;
	const int value = 7;
	EXPECT_EQ(ring.size(), 1);
	EXPECT_EQ(ring.space_left(), 0);
	EXPECT_EQ(ring.write(&value, 1), 0);
}

TEST(RingBuffer, HoldsOneLessThanItsSizeAndWrapsInOrder) {
	RingBuffer<int> ring;
	ring.resize(2);
	const int first[] = {1, 2, 3, 4};
	EXPECT_EQ(ring.write(first, 4), 3);
	EXPECT_EQ(ring.space_left(), 0);

	int out[2] = {};
	EXPECT_EQ(ring.read(out, 2), 2);
	EXPECT_EQ(out[0], 1);
	EXPECT_EQ(out[1], 2);

	const int second[] = {5, 6};
	EXPECT_EQ(ring.write(second, 2), 2);
	EXPECT_EQ(drain(ring), (std::vector<int>{3, 5, 6}));
	EXPECT_EQ(ring.read(out, 1), 0);
}

TEST(RingBuffer, CopyPeeksWithoutRemovingAndDiscardSkips) {
	RingBuffer<int> ring;
	ring.resize(3);
	const int values[] = {10, 11, 12, 13, 14};
	ring.write(values, 5);
	int peek[2] = {};
	ring.copy(peek, 2, 2);
	EXPECT_EQ(peek[0], 12);
	EXPECT_EQ(peek[1], 13);
	EXPECT_EQ(ring.data_left(), 5);
	ring.discard(3);
	EXPECT_EQ(drain(ring), (std::vector<int>{13, 14}));
}

TEST(RingBuffer, GrowingKeepsWaitingElementsInOrder) {
	// Both layouts: waiting elements contiguous, and wrapped around the end.
	struct Case {
		int consumed_first;
		std::vector<int> expected;
	};
	const Case cases[] = {{0, {0, 1, 2}}, {2, {2, 3, 4}}, {3, {3, 4, 5}}};
	for (const Case &c : cases) {
		RingBuffer<int> ring;
		ring.resize(2);
		int next = 0;
		std::vector<int> sink(4);
		for (int i = 0; i < c.consumed_first; i++) {
			ring.write(&next, 1);
			next++;
			ring.read(sink.data(), 1);
		}
		while (ring.space_left() > 0) {
			ring.write(&next, 1);
			next++;
		}
		ring.resize(4);
		EXPECT_EQ(ring.data_left(), 3) << c.consumed_first;
		EXPECT_EQ(drain(ring), c.expected) << c.consumed_first;
	}
}

TEST(RingBuffer, ClearEmptiesAndKeepsTheStorage) {
	RingBuffer<int> ring;
	ring.resize(3);
	const int values[] = {1, 2, 3};
	ring.write(values, 3);
	ring.clear();
	EXPECT_EQ(ring.data_left(), 0);
	EXPECT_EQ(ring.space_left(), 7);
	EXPECT_EQ(ring.size(), 8);
}

} // namespace test_ring_buffer_local
