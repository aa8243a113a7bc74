#include "core/templates/safe_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace test_safe_list_local {

std::vector<int> walk(SafeList<int> &p_list) {
	std::vector<int> values;
	for (SafeList<int>::Iterator it = p_list.begin(); it.is_valid(); ++it) {
		values.push_back(*it);
	}
	return values;
}

int deleted_value = 0;
int deletions = 0;

void record_deletion(int p_value) {
	deleted_value = p_value;
	deletions++;
}

TEST(SafeList, WalksMostRecentlyInsertedFirst) {
	SafeList<int> list;
	EXPECT_TRUE(walk(list).empty());
	list.insert(1);
	list.insert(2);
	list.insert(3);
	EXPECT_EQ(walk(list), (std::vector<int>{3, 2, 1}));
	std::vector<int> ranged;
	for (int value : list) {
		ranged.push_back(value);
	}
	EXPECT_EQ(ranged, (std::vector<int>{3, 2, 1}));
	EXPECT_EQ(*list.find(2), 2);
	EXPECT_FALSE(list.find(7).is_valid());
}

TEST(SafeList, EraseFromEveryPosition) {
	struct Case {
		int erased;
		std::vector<int> expected;
	};
	const Case cases[] = {{4, {3, 2, 1}}, {3, {4, 2, 1}}, {1, {4, 3, 2}}, {9, {4, 3, 2, 1}}};
	for (const Case &c : cases) {
		SafeList<int> list;
		for (int value : {1, 2, 3, 4}) {
			list.insert(value);
		}
		deletions = 0;
		list.erase(c.erased, record_deletion);
		EXPECT_EQ(walk(list), c.expected) << c.erased;
		EXPECT_TRUE(list.purge_retired());
		EXPECT_EQ(deletions, c.erased == 9 ? 0 : 1) << c.erased;
	}
}

TEST(SafeList, ErasedHeadUnderAnIteratorIsKeptUntilTheIteratorIsGone) {
	SafeList<int> list;
	for (int value : {1, 2, 3}) {
		list.insert(value);
	}
	deletions = 0;
	{
		SafeList<int>::Iterator it = list.begin();
		ASSERT_EQ(*it, 3);
		list.erase(3, record_deletion);
		EXPECT_EQ(walk(list), (std::vector<int>{2, 1}));
		EXPECT_FALSE(list.purge_retired());
		EXPECT_EQ(deletions, 0);
		std::vector<int> rest;
		for (++it; it.is_valid(); ++it) {
			rest.push_back(*it);
		}
		EXPECT_EQ(rest, (std::vector<int>{2, 1}));
	}
	EXPECT_TRUE(list.purge_retired());
	EXPECT_EQ(deletions, 1);
	EXPECT_EQ(deleted_value, 3);
	EXPECT_TRUE(list.purge_retired());
	EXPECT_EQ(deletions, 1);
}

TEST(SafeList, ErasingANodeNoLongerListedDoesNothing) {
	SafeList<int> list;
	for (int value : {1, 2}) {
		list.insert(value);
	}
	SafeList<int>::Iterator it = list.find(1);
	list.erase(it);
	list.erase(it);
	EXPECT_EQ(walk(list), (std::vector<int>{2}));
	list.erase(list.end());
	EXPECT_EQ(walk(list), (std::vector<int>{2}));
}

TEST(SafeList, PurgeWithNothingRetiredSucceeds) {
	SafeList<int> list;
	EXPECT_TRUE(list.purge_retired());
	list.insert(5);
	EXPECT_TRUE(list.purge_retired());
	EXPECT_EQ(walk(list), (std::vector<int>{5}));
}

TEST(SafeList, DestructionFreesListedAndRetiredNodes) {
	const int64_t blocks_before = Memory::get_blocks_in_use();
	deletions = 0;
	{
		SafeList<int> list;
		for (int value : {1, 2, 3}) {
			list.insert(value);
		}
		list.erase(2, record_deletion);
	}
	EXPECT_EQ(deletions, 1);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks_before);
}

// Walkers on other threads run while one thread inserts, erases and purges: they
// must only ever see values that were inserted, and deleted nodes must never be
// reached (the sanitizer build checks that).
TEST(SafeListConcurrency, WalkersRunBesideOneChangingThread) {
	SafeList<int> list;
	std::atomic<bool> done = false;
	std::atomic<int> bad_values = 0;
	std::vector<std::thread> walkers;
	for (int t = 0; t < 3; t++) {
		walkers.emplace_back([&] {
			while (!done.load()) {
				for (SafeList<int>::Iterator it = list.begin(); it.is_valid(); ++it) {
					if (*it < 0 || *it >= 2000) {
						bad_values++;
					}
				}
			}
		});
	}
	std::thread inserter([&] {
		for (int i = 1000; i < 2000; i++) {
			list.insert(i);
		}
	});
	for (int i = 0; i < 1000; i++) {
		list.insert(i);
		if (i % 2 == 1) {
			list.erase(i - 1, nullptr);
		}
		if (i % 16 == 0) {
			list.purge_retired();
		}
	}
	inserter.join();
	done.store(true);
	for (std::thread &walker : walkers) {
		walker.join();
	}
	EXPECT_TRUE(list.purge_retired());
	EXPECT_EQ(bad_values.load(), 0);
	EXPECT_EQ(walk(list).size(), 1500u);
}

} // namespace test_safe_list_local
