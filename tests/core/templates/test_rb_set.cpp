#include "core/templates/rb_set.h"

#include "tests/support/container_contents.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"
#include "tests/support/rb_tree_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace test_rb_set_local {

TEST(RBSet, NewSetIsEmptyAndAllocatesNothing) {
	const int64_t blocks = Memory::get_blocks_in_use();
	RBSet<int> set;
	EXPECT_EQ(set.size(), 0);
	EXPECT_EQ(set.find(1), nullptr);
	EXPECT_EQ(set.front(), nullptr);
	set.clear();
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST(RBSet, InsertingAPresentValueReturnsItsElement) {
	RBSet<int> set;
	RBSet<int>::Element *first = set.insert(4);
	EXPECT_EQ(set.insert(4), first);
	EXPECT_EQ(set.size(), 1);
}

// Random insertions and erasures, by value and by element, checked against
// std::set after every step; the comparator orders descending.
TEST(RBSet, RandomOperationsKeepOrderAndBalance) {
	RBSet<int, std::greater<int>> set;
	std::set<int, std::greater<int>> reference;
	uint32_t state = 77;
	for (int step = 0; step < 3000; step++) {
		state = state * 1664525u + 1013904223u;
		const int value = static_cast<int>((state >> 8) % 150);
		switch ((state >> 4) % 4) {
			case 0:
				EXPECT_EQ(set.erase(value), reference.erase(value) == 1) << "step " << step;
				break;
			case 1:
				if (RBSet<int, std::greater<int>>::Element *e = set.find(value)) {
					set.erase(e);
					reference.erase(value);
				}
				break;
			default:
				EXPECT_EQ(set.insert(value)->get(), value);
				reference.insert(value);
		}
		ASSERT_EQ(set.size(), static_cast<int32_t>(reference.size())) << "step " << step;
		if (set.front()) {
			ASSERT_TRUE(rb_tree_is_valid(set.front())) << "step " << step;
			ASSERT_EQ(set.front()->prev(), nullptr);
		}
		ASSERT_EQ(values_of(set), std::vector<int>(reference.begin(), reference.end())) << "step " << step;
	}
}

TEST(RBSet, CopiesAreIndependent) {
	RBSet<int> source;
	source.insert(2);
	source.insert(1);
	RBSet<int> copy(source);
	copy.insert(3);
	copy.erase(1);
	EXPECT_EQ(values_of(source), (std::vector<int>{1, 2}));
	EXPECT_EQ(values_of(copy), (std::vector<int>{2, 3}));
	copy = source;
	const RBSet<int> &self = copy;
	copy = self;
	EXPECT_EQ(values_of(copy), (std::vector<int>{1, 2}));
}

TEST(RBSet, FailedAllocationLeavesTheSetUnchanged) {
	ErrorCapture capture;
	const int64_t blocks = Memory::get_blocks_in_use();
	RBSet<int> set;
	{
		AllocationFailureScope failure(1); // The element, after the dummy root.
		EXPECT_EQ(set.insert(1), nullptr);
	}
	EXPECT_EQ(set.size(), 0);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

} // namespace test_rb_set_local
