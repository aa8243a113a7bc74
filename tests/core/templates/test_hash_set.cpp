#include "core/templates/hash_set.h"

#include "core/string/ustring.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace test_hash_set_local {

// The key is its own hash, so a test can pick home slots and a hash of 0.
struct IdentityHasher {
	static uint32_t hash(uint32_t p_key) { return p_key; }
};

// Every key in one probe chain: the longest robin-hood runs and backward shifts.
struct CollidingHasher {
	static uint32_t hash(uint32_t) { return 7; }
};

template <typename K, typename H>
std::vector<K> keys_of(const HashSet<K, H> &p_set) {
	std::vector<K> keys;
	for (const K &key : p_set) {
		keys.push_back(key);
	}
	return keys;
}

TEST(HashSet, InsertingAPresentKeyKeepsItsPosition) {
	HashSet<uint32_t> set;
	set.insert(10);
	set.insert(20);
	HashSet<uint32_t>::Iterator again = set.insert(10);
	ASSERT_TRUE(again);
	EXPECT_EQ(*again, 10u);
	EXPECT_EQ(again, set.begin());
	EXPECT_EQ(set.size(), 2u);
}

TEST(HashSet, ErasingMovesTheLastKeyIntoTheHole) {
	HashSet<String> set;
	for (const char *key : {"a", "b", "c"}) {
		set.insert(key);
	}
	EXPECT_TRUE(set.erase("a"));
	EXPECT_FALSE(set.erase("a"));
	EXPECT_EQ(keys_of(set), (std::vector<String>{"c", "b"}));
	EXPECT_TRUE(set.has("b"));
	EXPECT_TRUE(set.has("c"));
}

// Integer keys grow by reallocation, String keys by moving each key.
template <typename K>
void check_growth(K (*p_make_key)(uint32_t)) {
	HashSet<K> set;
	std::vector<K> expected;
	for (uint32_t i = 0; i < 17; i++) {
		set.insert(p_make_key(i * 31));
		expected.push_back(p_make_key(i * 31));
	}
	EXPECT_EQ(set.get_capacity(), 23u);
	set.insert(p_make_key(1000));
	expected.push_back(p_make_key(1000));
	EXPECT_EQ(set.get_capacity(), 47u);
	EXPECT_EQ(keys_of(set), expected);
	for (const K &key : expected) {
		EXPECT_TRUE(set.has(key));
	}
}

TEST(HashSet, GrowsAtTheLoadLimitAndKeepsTheOrder) {
	check_growth<uint32_t>([](uint32_t p_i) { return p_i; });
	check_growth<String>([](uint32_t p_i) { return String::num_int64(p_i); });
}

TEST(HashSet, KeyHashingToZeroIsFoundAgain) {
	HashSet<uint32_t, IdentityHasher> set;
	set.insert(0);
	set.insert(1); // Stored with the same hash as key 0.
	EXPECT_TRUE(set.has(0));
	EXPECT_TRUE(set.has(1));
	EXPECT_TRUE(set.erase(0));
	EXPECT_FALSE(set.has(0));
	EXPECT_TRUE(set.has(1));
}

// Random insertions and erasures against a model of the key array: a new key
// goes last, an erased key's place is taken by the last key.
template <typename H>
void check_against_model(uint32_t p_seed) {
	HashSet<uint32_t, H> set;
	std::vector<uint32_t> model;
	uint32_t state = p_seed;
	for (int step = 0; step < 2000; step++) {
		state = state * 1664525u + 1013904223u;
		const uint32_t key = (state >> 8) % 120;
		auto it = std::find(model.begin(), model.end(), key);
		if ((state >> 4) % 3 == 0) {
			EXPECT_EQ(set.erase(key), it != model.end());
			if (it != model.end()) {
				*it = model.back();
				model.pop_back();
			}
		} else {
			set.insert(key);
			if (it == model.end()) {
				model.push_back(key);
			}
		}
		ASSERT_EQ(keys_of(set), model) << "step " << step;
		for (uint32_t probe = 0; probe < 120; probe += 7) {
			ASSERT_EQ(set.has(probe), std::find(model.begin(), model.end(), probe) != model.end())
					<< "step " << step << " key " << probe;
		}
	}
}

TEST(HashSet, RandomOperationsMatchTheKeyArrayModel) {
	check_against_model<HashMapHasherDefault>(1);
	check_against_model<IdentityHasher>(2);
	check_against_model<CollidingHasher>(3);
}

TEST(HashSet, ClearKeepsTheArraysAndResetFreesThem) {
	HashSet<uint32_t> set;
	for (uint32_t i = 0; i < 30; i++) {
		set.insert(i);
	}
	const int64_t blocks = Memory::get_blocks_in_use();
	set.clear();
	EXPECT_EQ(set.size(), 0u);
	EXPECT_FALSE(set.has(3));
	set.insert(7);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_EQ(set.get_capacity(), 47u);

	set.reset();
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks - 4);
	set.insert(8);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_EQ(keys_of(set), (std::vector<uint32_t>{8}));
}

TEST(HashSet, Reserve) {
	{
		const int64_t blocks = Memory::get_blocks_in_use();
		HashSet<uint32_t> set;
		set.reserve(40);
		EXPECT_EQ(set.get_capacity(), 47u);
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	}
	{
		HashSet<uint32_t> set;
		set.insert(5);
		set.reserve(100);
		EXPECT_EQ(set.get_capacity(), 193u);
		EXPECT_TRUE(set.has(5));
	}
	{
		ErrorCapture capture;
		HashSet<uint32_t> set;
		set.reserve(2000000000u);
		EXPECT_EQ(set.get_capacity(), 23u);
		EXPECT_EQ(capture.get_shown_errors(),
				  (std::vector<std::string>{
						  "Condition \"new_capacity_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX\" is true."}));
	}
	{
		CaptureOS os;
		os.set_stdout_verbose(true);
		ErrorCapture capture;
		HashSet<uint32_t> set;
		for (uint32_t i = 0; i < 10; i++) {
			set.insert(i);
		}
		set.reserve(5);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error,
				  "reserve() called with a capacity smaller than the current size. This is likely a mistake.");
		EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_WARNING);
	}
}

TEST(HashSet, CopiesAreIndependentAndKeepTheOrder) {
	HashSet<String> source;
	for (const char *key : {"q", "w", "e"}) {
		source.insert(key);
	}
	HashSet<String> copy(source);
	copy.erase("q");
	EXPECT_EQ(keys_of(source), (std::vector<String>{"q", "w", "e"}));
	EXPECT_EQ(keys_of(copy), (std::vector<String>{"e", "w"}));
	copy = source;
	const HashSet<String> &self = copy;
	copy = self;
	EXPECT_EQ(keys_of(copy), (std::vector<String>{"q", "w", "e"}));
}

TEST(HashSet, FailedAllocationLeavesTheSetUnchanged) {
	ErrorCapture capture;
	const int64_t blocks = Memory::get_blocks_in_use();
	HashSet<uint32_t> set;
	for (int64_t successes = 0; successes < 4; successes++) {
		AllocationFailureScope failure(successes);
		EXPECT_FALSE(set.insert(1));
		EXPECT_EQ(set.size(), 0u);
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	}
	for (uint32_t i = 0; i < 17; i++) {
		set.insert(i);
	}
	for (int64_t successes = 0; successes < 4; successes++) { // Each array of the growth in turn.
		AllocationFailureScope failure(successes);
		EXPECT_FALSE(set.insert(100));
		EXPECT_EQ(set.get_capacity(), 23u);
	}
	set.insert(100);
	EXPECT_EQ(set.size(), 18u);
	for (uint32_t i = 0; i < 17; i++) {
		EXPECT_TRUE(set.has(i)) << i;
	}
}

} // namespace test_hash_set_local
