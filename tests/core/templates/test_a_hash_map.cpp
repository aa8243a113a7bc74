#include "core/templates/a_hash_map.h"

#include "core/string/ustring.h"
#include "tests/support/capture_logger.h"
#include "tests/support/container_contents.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace test_a_hash_map_local {

// The key is its own hash, so a test can pick home slots and a hash of 0.
struct IdentityHasher {
	static uint32_t hash(uint32_t p_key) { return p_key; }
};

// Every key in one probe chain: the longest robin-hood runs and backward shifts.
struct CollidingHasher {
	static uint32_t hash(uint32_t) { return 5; }
};

TEST(AHashMap, GrowsOnTheThirteenthPairKeepingPositions) {
	AHashMap<uint32_t, uint32_t> map;
	std::vector<std::pair<uint32_t, uint32_t>> expected;
	for (uint32_t i = 0; i < 12; i++) {
		map.insert(i * 7, i);
		expected.emplace_back(i * 7, i);
	}
	EXPECT_EQ(map.get_capacity(), 16u);
	map.insert(1000, 12);
	expected.emplace_back(1000, 12);
	EXPECT_EQ(map.get_capacity(), 32u);
	EXPECT_EQ(pairs_of(map), expected);
	for (const auto &[key, value] : expected) {
		ASSERT_NE(map.getptr(key), nullptr) << key;
		EXPECT_EQ(*map.getptr(key), value);
	}
}

TEST(AHashMap, ReserveRoundsUpToAPowerOfTwo) {
	AHashMap<uint32_t, uint32_t> map;
	map.reserve(100);
	EXPECT_EQ(map.get_capacity(), 128u);
	for (uint32_t i = 0; i < 96; i++) {
		map.insert(i, i);
	}
	EXPECT_EQ(map.get_capacity(), 128u);
	map.insert(96, 96);
	EXPECT_EQ(map.get_capacity(), 256u);
	map.reserve(50);
	EXPECT_EQ(map.get_capacity(), 256u);
}

TEST(AHashMap, ReserveReportsImpossibleAndSuspiciousRequests) {
	AHashMap<uint32_t, uint32_t> map;
	for (uint32_t i = 0; i < 10; i++) {
		map.insert(i, i);
	}
	{
		ErrorCapture capture;
		map.reserve(0x80000001u);
		EXPECT_EQ(map.get_capacity(), 16u);
		EXPECT_EQ(capture.get_shown_errors(),
				  (std::vector<std::string>{"Condition \"p_capacity > MAX_CAPACITY\" is true. Returning: false"}));
	}
	{
		CaptureOS os;
		os.set_stdout_verbose(true);
		ErrorCapture capture;
		map.reserve(5);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error,
				  "reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_WARNING);
	}
}

TEST(AHashMap, KeyHashingToZeroIsFoundAgain) {
	AHashMap<uint32_t, int, IdentityHasher> map;
	map.insert(0, 10);
	map.insert(1, 11); // Stored with the same hash as key 0.
	EXPECT_EQ(*map.getptr(0), 10);
	EXPECT_EQ(*map.getptr(1), 11);
	EXPECT_TRUE(map.erase(0));
	EXPECT_FALSE(map.has(0));
	EXPECT_EQ(*map.getptr(1), 11);
}

TEST(AHashMap, InsertingAnExistingKeyReplacesItsValueInPlace) {
	AHashMap<String, int> map;
	map.insert("a", 1);
	map.insert("b", 2);
	KeyValue<String, int> *again = map.insert("a", 3);
	EXPECT_EQ(again, map.begin());
	EXPECT_EQ(map.size(), 2u);
	EXPECT_EQ(map["a"], 3);
	map["c"] += 4;
	EXPECT_EQ(pairs_of(map), (std::vector<std::pair<String, int>>{{"a", 3}, {"b", 2}, {"c", 4}}));
	const AHashMap<String, int> &read_only = map;
	EXPECT_EQ(read_only["b"], 2);
}

TEST(AHashMapDeathTest, ReadOnlyIndexOfAnAbsentKeyIsFatal) {
	AHashMap<int, int> map;
	map.insert(1, 1);
	const AHashMap<int, int> &read_only = map;
	EXPECT_DEATH(read_only[2], "FATAL: Condition \"!exists\" is true.");
}

// Random insertions and erasures against a model of the pair array: a new pair
// goes last, an erased pair's place is taken by the last pair.
template <typename H>
void check_against_model(uint32_t p_seed) {
	AHashMap<uint32_t, uint32_t, H> map;
	std::vector<std::pair<uint32_t, uint32_t>> model;
	uint32_t state = p_seed;
	for (uint32_t step = 0; step < 2000; step++) {
		state = state * 1664525u + 1013904223u;
		const uint32_t key = (state >> 8) % 100;
		auto it = std::find_if(model.begin(), model.end(), [key](const auto &p_pair) { return p_pair.first == key; });
		if ((state >> 4) % 3 == 0) {
			EXPECT_EQ(map.erase(key), it != model.end());
			if (it != model.end()) {
				*it = model.back();
				model.pop_back();
			}
		} else {
			map.insert(key, step);
			if (it == model.end()) {
				model.emplace_back(key, step);
			} else {
				it->second = step;
			}
		}
		ASSERT_EQ(pairs_of(map), model) << "step " << step;
		for (uint32_t probe = 0; probe < 100; probe += 7) {
			auto found = std::find_if(model.begin(), model.end(),
									  [probe](const auto &p_pair) { return p_pair.first == probe; });
			const uint32_t *value = map.getptr(probe);
			ASSERT_EQ(value != nullptr, found != model.end()) << "step " << step << " key " << probe;
			if (value) {
				ASSERT_EQ(*value, found->second);
			}
		}
	}
}

TEST(AHashMap, RandomOperationsMatchThePairArrayModel) {
	check_against_model<HashMapHasherDefault>(1);
	check_against_model<IdentityHasher>(2);
	check_against_model<CollidingHasher>(3);
}

TEST(AHashMap, ClearKeepsTheArrays) {
	AHashMap<uint32_t, uint32_t> map;
	for (uint32_t i = 0; i < 20; i++) {
		map.insert(i, i);
	}
	const int64_t blocks = Memory::get_blocks_in_use();
	map.clear();
	EXPECT_EQ(map.size(), 0u);
	EXPECT_FALSE(map.has(3));
	map.insert(3, 4);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_EQ(map.get_capacity(), 32u);
}

TEST(AHashMap, CopiesAreIndependentAndKeepTheOrder) {
	AHashMap<String, int> source;
	source.insert("x", 1);
	source.insert("y", 2);
	AHashMap<String, int> copy(source);
	copy.erase("x");
	copy.insert("z", 3);
	EXPECT_EQ(pairs_of(source), (std::vector<std::pair<String, int>>{{"x", 1}, {"y", 2}}));
	EXPECT_EQ(pairs_of(copy), (std::vector<std::pair<String, int>>{{"y", 2}, {"z", 3}}));
	copy = source;
	const AHashMap<String, int> &self = copy;
	copy = self;
	EXPECT_EQ(pairs_of(copy), (std::vector<std::pair<String, int>>{{"x", 1}, {"y", 2}}));
}

TEST(AHashMap, FailedAllocationLeavesTheMapUnchanged) {
	ErrorCapture capture;
	const int64_t blocks = Memory::get_blocks_in_use();
	AHashMap<uint32_t, uint32_t> map;
	for (int64_t successes : {0, 1}) { // The table, then the pair array.
		AllocationFailureScope failure(successes);
		EXPECT_EQ(map.insert(1, 1), nullptr);
		EXPECT_EQ(map.size(), 0u);
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	}
	for (uint32_t i = 0; i < 12; i++) {
		map.insert(i, i);
	}
	for (int64_t successes : {0, 1}) { // The growth's table, then its pair array.
		AllocationFailureScope failure(successes);
		EXPECT_EQ(map.insert(100, 100), nullptr);
		EXPECT_EQ(map.get_capacity(), 16u);
	}
	EXPECT_NE(map.insert(100, 100), nullptr);
	EXPECT_EQ(map.size(), 13u);
	for (uint32_t i = 0; i < 12; i++) {
		EXPECT_EQ(*map.getptr(i), i);
	}
}

} // namespace test_a_hash_map_local
