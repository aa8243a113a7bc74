#include "core/templates/lru.h"

#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace test_lru_local {

std::vector<std::pair<int, int>> evicted;

void record_eviction(int &p_key, int &p_value) {
	evicted.emplace_back(p_key, p_value);
}

using RecordingCache = LRUCache<int, int, HashMapHasherDefault, HashMapComparatorDefault<int>, record_eviction>;

class LRUCacheTest : public testing::Test {
protected:
	void SetUp() override { evicted.clear(); }
};

// Which of p_keys the cache holds, probed without promoting anything.
template <typename C>
std::vector<int> held(const C &p_cache, std::initializer_list<int> p_keys) {
	std::vector<int> keys;
	for (int key : p_keys) {
		if (p_cache.has(key)) {
			keys.push_back(key);
		}
	}
	return keys;
}

TEST_F(LRUCacheTest, EvictsTheLeastRecentlyUsedPair) {
	struct Case {
		const char *name;
		bool touch_with_getptr;
		std::vector<int> expected;
	};
	const Case cases[] = {
			{"get", false, {1, 3}},
			{"getptr", true, {1, 3}},
	};
	for (const Case &c : cases) {
		evicted.clear();
		RecordingCache cache(2);
		cache.insert(1, 10);
		cache.insert(2, 20);
		if (c.touch_with_getptr) {
			EXPECT_EQ(*cache.getptr(1), 10) << c.name;
		} else {
			EXPECT_EQ(cache.get(1), 10) << c.name;
		}
		cache.insert(3, 30);
		EXPECT_EQ(held(cache, {1, 2, 3}), c.expected) << c.name;
		EXPECT_EQ(evicted, (std::vector<std::pair<int, int>>{{2, 20}})) << c.name;
	}
}

TEST_F(LRUCacheTest, InsertingAPresentKeyReplacesAndPromotesIt) {
	RecordingCache cache(2);
	cache.insert(1, 10);
	cache.insert(2, 20);
	const RecordingCache::Pair *pair = cache.insert(1, 11);
	ASSERT_NE(pair, nullptr);
	EXPECT_EQ(pair->data, 11);
	EXPECT_EQ(cache.get_size(), 2u);
	EXPECT_EQ(evicted, (std::vector<std::pair<int, int>>{{1, 10}}));
	cache.insert(3, 30); // 2 is now the least recent.
	EXPECT_EQ(held(cache, {1, 2, 3}), (std::vector<int>{1, 3}));
	EXPECT_EQ(cache.get(1), 11);
}

TEST_F(LRUCacheTest, LoweringTheCapacityEvictsTheLeastRecent) {
	RecordingCache cache;
	EXPECT_EQ(cache.get_capacity(), 64u);
	for (int key : {1, 2, 3}) {
		cache.insert(key, key * 10);
	}
	cache.set_capacity(1);
	EXPECT_EQ(evicted, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
	EXPECT_EQ(held(cache, {1, 2, 3}), (std::vector<int>{3}));
	cache.set_capacity(0);
	EXPECT_EQ(cache.get_size(), 0u);
}

TEST_F(LRUCacheTest, ZeroCapacityNeverHandsOutAnEvictedPair) {
	RecordingCache cache(0);
	EXPECT_EQ(cache.insert(1, 10), nullptr);
	EXPECT_EQ(cache.get_size(), 0u);
	EXPECT_EQ(evicted, (std::vector<std::pair<int, int>>{{1, 10}}));
}

TEST_F(LRUCacheTest, GetptrOfAnAbsentKeyIsQuietlyNull) {
	ErrorCapture capture;
	LRUCache<int, int> cache;
	EXPECT_EQ(cache.getptr(5), nullptr);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(LRUCacheDeathTest, GetOfAnAbsentKeyIsFatal) {
	LRUCache<int, int> cache;
	cache.insert(1, 1);
	EXPECT_DEATH(cache.get(5), "FATAL: Condition \"!e\" is true.");
}

TEST_F(LRUCacheTest, DestructionAndClearDoNotCallTheCallback) {
	{
		RecordingCache cache;
		cache.insert(1, 1);
		cache.insert(2, 2);
		cache.clear();
		EXPECT_EQ(cache.get_size(), 0u);
		cache.insert(3, 3);
	}
	EXPECT_TRUE(evicted.empty());
}

TEST_F(LRUCacheTest, FailedAllocationLeavesTheCacheUnchanged) {
	ErrorCapture capture;
	RecordingCache cache(4);
	cache.insert(1, 10);
	for (int64_t successes : {0, 1}) { // The list element, then the map's element.
		AllocationFailureScope failure(successes);
		EXPECT_EQ(cache.insert(2, 20), nullptr);
	}
	{
		AllocationFailureScope failure(0);
		EXPECT_EQ(cache.insert(1, 11), nullptr);
	}
	EXPECT_EQ(held(cache, {1, 2}), (std::vector<int>{1}));
	EXPECT_EQ(cache.get_size(), 1u);
	EXPECT_EQ(cache.get(1), 10);
	EXPECT_TRUE(evicted.empty());
}

} // namespace test_lru_local
