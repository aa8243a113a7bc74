#include "core/templates/rb_map.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"
#include "tests/support/rb_tree_check.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace test_rb_map_local {

template <typename K, typename V>
std::vector<K> keys_forward(const RBMap<K, V> &p_map) {
	std::vector<K> keys;
	for (const KeyValue<K, V> &kv : p_map) {
		keys.push_back(kv.key);
	}
	return keys;
}

template <typename K, typename V>
std::vector<K> keys_backward(const RBMap<K, V> &p_map) {
	const typename RBMap<K, V>::Element *last = p_map.front();
	while (last && last->next()) {
		last = last->next();
	}
	std::vector<K> keys;
	for (const typename RBMap<K, V>::Element *e = last; e; e = e->prev()) {
		keys.insert(keys.begin(), e->key());
	}
	return keys;
}

TEST(RBMap, NewMapIsEmptyAndAllocatesNothing) {
	const int64_t blocks = Memory::get_blocks_in_use();
	RBMap<int, int> map;
	EXPECT_EQ(map.size(), 0);
	EXPECT_EQ(map.find(1), nullptr);
	EXPECT_EQ(map.front(), nullptr);
	EXPECT_EQ(map.find_at_or_below(1), nullptr);
	map.clear();
	EXPECT_FALSE(map.erase(1));
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST(RBMap, AscendingInsertionsRotateOnce) {
	RBMap<int, int> map;
	for (int key : {1, 2, 3}) {
		map.insert(key, key * 10);
	}
	const RBNode *top = rb_top_of(map.front());
	EXPECT_EQ(top, map.find(2));
	EXPECT_EQ(top->color, 1);
	EXPECT_EQ(top->left, map.find(1));
	EXPECT_EQ(top->right, map.find(3));
	EXPECT_EQ(top->left->color, 0);
	EXPECT_EQ(top->right->color, 0);
	EXPECT_EQ(keys_forward(map), (std::vector<int>{1, 2, 3}));
}

// Random insertions and erasures checked against std::map after every step:
// order both ways, balance and the untouched sentinel.
TEST(RBMap, RandomOperationsKeepOrderAndBalance) {
	RBMap<int, int> map;
	std::map<int, int> reference;
	uint32_t state = 2024;
	for (int step = 0; step < 3000; step++) {
		state = state * 1664525u + 1013904223u;
		const int key = static_cast<int>((state >> 8) % 200);
		if ((state >> 4) % 3 == 0) {
			EXPECT_EQ(map.erase(key), reference.erase(key) == 1) << "step " << step;
		} else {
			map.insert(key, step);
			reference[key] = step;
		}
		ASSERT_EQ(map.size(), static_cast<int32_t>(reference.size())) << "step " << step;
		if (map.front()) {
			ASSERT_TRUE(rb_tree_is_valid(map.front())) << "step " << step;
		}
		std::vector<int> expected;
		for (const auto &[k, v] : reference) {
			expected.push_back(k);
			ASSERT_EQ(map[k], v) << "step " << step;
		}
		ASSERT_EQ(keys_forward(map), expected) << "step " << step;
		ASSERT_EQ(keys_backward(map), expected) << "step " << step;
	}
}

TEST(RBMap, InsertingAnExistingKeyReplacesItsValueInPlace) {
	RBMap<int, String> map;
	RBMap<int, String>::Element *first = map.insert(5, "a");
	map.insert(7, "b");
	RBMap<int, String>::Element *again = map.insert(5, "c");
	EXPECT_EQ(again, first);
	EXPECT_EQ(map.size(), 2);
	EXPECT_EQ(map.find(5)->value(), "c");
}

TEST(RBMap, ErasingTheLastKeyFreesTheDummyRoot) {
	const int64_t blocks = Memory::get_blocks_in_use();
	RBMap<int, int> map;
	map.insert(1, 1);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks + 2);
	EXPECT_TRUE(map.erase(1));
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	map.insert(2, 2);
	EXPECT_EQ(map.front()->key(), 2);
}

TEST(RBMap, ErasingAnElementWithTwoChildrenKeepsItsSuccessor) {
	RBMap<int, int> map;
	for (int key : {4, 2, 6, 1, 3, 5, 7}) {
		map.insert(key, key);
	}
	RBMap<int, int>::Element *doomed = map.find(4);
	ASSERT_NE(doomed->left, &rb_tree_nil);
	ASSERT_NE(doomed->right, &rb_tree_nil);
	RBMap<int, int>::Element *successor = map.find(5);
	map.erase(doomed);
	EXPECT_EQ(map.find(5), successor);
	EXPECT_EQ(successor->value(), 5);
	EXPECT_TRUE(rb_tree_is_valid(map.front()));
	EXPECT_EQ(keys_forward(map), (std::vector<int>{1, 2, 3, 5, 6, 7}));
}

TEST(RBMap, FindAtOrBelowGivesTheClosestKeyNotAfter) {
	RBMap<float, int> map;
	map.insert(1.0f, 10);
	map.insert(2.0f, 20);
	map.insert(4.0f, 40);
	struct Case {
		float query;
		const char *expected; // null for no element
		float key;
	};
	const Case cases[] = {
			{3.0f, "2.0", 2.0f}, {2.0f, "2.0", 2.0f}, {0.5f, nullptr, 0.0f},
			{9.0f, "4.0", 4.0f}, {1.0f, "1.0", 1.0f}, {1.5f, "1.0", 1.0f},
	};
	for (const Case &c : cases) {
		const RBMap<float, int>::Element *e = map.find_at_or_below(c.query);
		if (c.expected == nullptr) {
			EXPECT_EQ(e, nullptr) << c.query;
		} else {
			ASSERT_NE(e, nullptr) << c.query;
			EXPECT_EQ(e->key(), c.key) << c.query;
		}
	}
}

TEST(RBMap, IndexOperators) {
	RBMap<int, int> map;
	map[3] += 4;
	EXPECT_EQ(map.size(), 1);
	EXPECT_EQ(map[3], 4);
	const RBMap<int, int> &read_only = map;
	EXPECT_EQ(read_only[3], 4);
}

TEST(RBMapDeathTest, ReadOnlyIndexOfAnAbsentKeyIsFatal) {
	RBMap<int, int> map;
	const RBMap<int, int> &read_only = map;
	EXPECT_DEATH(read_only[1], "FATAL: Condition \"!_data._root\" is true.");
	map.insert(2, 2);
	EXPECT_DEATH(read_only[1], "FATAL: Condition \"!e\" is true.");
}

TEST(RBMap, CopiesAreIndependent) {
	RBMap<String, int> source;
	source.insert("b", 2);
	source.insert("a", 1);
	RBMap<String, int> copy(source);
	copy.insert("c", 3);
	copy["a"] = 10;
	EXPECT_EQ(source.size(), 2);
	EXPECT_EQ(source["a"], 1);
	EXPECT_EQ(keys_forward(copy), (std::vector<String>{"a", "b", "c"}));

	RBMap<String, int> assigned;
	assigned.insert("z", 26);
	assigned = source;
	EXPECT_EQ(keys_forward(assigned), (std::vector<String>{"a", "b"}));
	const RBMap<String, int> &self = assigned;
	assigned = self;
	EXPECT_EQ(keys_forward(assigned), (std::vector<String>{"a", "b"}));
}

TEST(RBMap, FailedAllocationLeavesTheMapUnchanged) {
	ErrorCapture capture;
	const int64_t blocks = Memory::get_blocks_in_use();
	RBMap<int, int> map;
	for (int64_t successes : {0, 1}) { // The dummy root, then the element.
		AllocationFailureScope failure(successes);
		EXPECT_EQ(map.insert(1, 1), nullptr);
		EXPECT_EQ(map.size(), 0);
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	}
	map.insert(1, 1);
	{
		AllocationFailureScope failure(0);
		EXPECT_EQ(map.insert(2, 2), nullptr);
	}
	EXPECT_EQ(keys_forward(map), (std::vector<int>{1}));
	EXPECT_FALSE(capture.get_errors().empty());
}

} // namespace test_rb_map_local
