#include "core/templates/list.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_list_local {

template <typename T>
std::vector<T> forward(const List<T> &p_list) {
	std::vector<T> values;
	for (const T &value : p_list) {
		values.push_back(value);
	}
	return values;
}

// Walks the back links, so a sort that forgets them is caught.
template <typename T>
std::vector<T> backward(const List<T> &p_list) {
	std::vector<T> values;
	for (const typename List<T>::Element *e = p_list.back(); e; e = e->prev()) {
		values.insert(values.begin(), e->get());
	}
	return values;
}

List<int> make(const std::vector<int> &p_values) {
	List<int> list;
	for (int value : p_values) {
		list.push_back(value);
	}
	return list;
}

class ListTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture capture;
};

TEST_F(ListTest, TheHeaderLivesOnlyWhileThereAreElements) {
	const int64_t blocks = Memory::get_blocks_in_use();
	List<int> list;
	List<int>::Element *only = list.push_back(1);
	ASSERT_NE(only, nullptr);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks + 2);
	EXPECT_TRUE(list.erase(only));
	EXPECT_EQ(list.size(), 0);
	EXPECT_EQ(list.front(), nullptr);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);

	list.push_front(2);
	list.push_back(3);
	list.push_front(1);
	EXPECT_EQ(forward(list), (std::vector<int>{1, 2, 3}));
	EXPECT_EQ(backward(list), (std::vector<int>{1, 2, 3}));
	EXPECT_EQ(list.get(2), 3);
	list.pop_front();
	list.pop_back();
	EXPECT_EQ(forward(list), std::vector<int>{2});
	list.clear();
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_FALSE(list.erase(nullptr));
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(ListTest, ElementsOfAnotherListAreRefused) {
	List<int> a = make({1, 2});
	List<int> b = make({3});
	EXPECT_FALSE(b.erase(a.front()));
	b.move_to_front(a.back());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"p_I->data != this\" is true. Returning: false",
										"Condition \"p_I->data != _data\" is true."}));
	EXPECT_EQ(forward(a), (std::vector<int>{1, 2}));
	EXPECT_EQ(forward(b), std::vector<int>{3});
}

TEST_F(ListTest, MoveToFrontRelinksBothEnds) {
	List<int> list = make({1, 2, 3});
	list.move_to_front(list.back());
	EXPECT_EQ(forward(list), (std::vector<int>{3, 1, 2}));
	EXPECT_EQ(backward(list), (std::vector<int>{3, 1, 2}));
	list.move_to_front(list.front()->next());
	EXPECT_EQ(forward(list), (std::vector<int>{1, 3, 2}));
	EXPECT_EQ(backward(list), (std::vector<int>{1, 3, 2}));
}

TEST_F(ListTest, CopiesKeepTheOrder) {
	const List<int> original = make({3, 1, 2});
	List<int> copy = original;
	EXPECT_EQ(forward(copy), (std::vector<int>{3, 1, 2}));
	copy.erase(1);
	List<int> assigned;
	assigned = copy;
	EXPECT_EQ(forward(assigned), (std::vector<int>{3, 2}));
	EXPECT_EQ(forward(original), (std::vector<int>{3, 1, 2}));
}

TEST_F(ListTest, SortOrdersAscending) {
	const std::vector<std::vector<int>> cases = {
			{}, {1}, {2, 1}, {1, 2, 3, 4}, {5, 4, 3, 2, 1}, {3, 1, 3, 1, 2, 2, 0},
	};
	for (const std::vector<int> &values : cases) {
		List<int> list = make(values);
		list.sort();
		std::vector<int> expected = values;
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(forward(list), expected);
		EXPECT_EQ(backward(list), expected);
	}
}

// Elements that the ordering calls equal keep their original order.
TEST_F(ListTest, SortCustomIsStable) {
	struct Entry {
		int key;
		int order;
		bool operator==(const Entry &p_other) const { return key == p_other.key && order == p_other.order; }
	};
	struct ByKey {
		bool operator()(const Entry &p_a, const Entry &p_b) const { return p_a.key < p_b.key; }
	};
	std::vector<Entry> entries;
	uint32_t state = 12345;
	for (int i = 0; i < 1000; i++) {
		state = state * 1103515245u + 12345u;
		entries.push_back({int((state >> 16) % 10), i});
	}
	List<Entry> list;
	for (const Entry &entry : entries) {
		list.push_back(entry);
	}
	list.sort_custom<ByKey>();
	std::stable_sort(entries.begin(), entries.end(), ByKey());
	EXPECT_EQ(forward(list), entries);
	EXPECT_EQ(backward(list), entries);
}

TEST_F(ListTest, FailedPushChangesNothing) {
	const int64_t blocks = Memory::get_blocks_in_use();
	List<int> list;
	{
		AllocationFailureScope failure;
		EXPECT_EQ(list.push_back(1), nullptr);
	}
	{
		AllocationFailureScope failure(1);
		EXPECT_EQ(list.push_front(1), nullptr);
	}
	EXPECT_EQ(list.size(), 0);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);

	list.push_back(1);
	{
		AllocationFailureScope failure;
		EXPECT_EQ(list.push_back(2), nullptr);
	}
	EXPECT_EQ(forward(list), std::vector<int>{1});
	EXPECT_EQ(backward(list), std::vector<int>{1});
}

TEST(ListDeathTest, GetOutOfRangeIsFatal) {
	List<int> list = make({1, 2});
	EXPECT_DEATH(list.get(2), "FATAL: Index p_index = 2 is out of bounds \\(size\\(\\) = 2\\)\\.");
}

} // namespace test_list_local
