#include "core/templates/hash_map.h"

#include "core/string/ustring.h"
#include "core/templates/paged_allocator.h"
#include "tests/support/capture_logger.h"
#include "tests/support/container_contents.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace test_hash_map_local {

// Home slot of key k is k mod capacity, so tests can make keys collide.
struct IdentityHasher {
	static uint32_t hash(int p_key) { return uint32_t(p_key); }
};

// Counts the hashes taken, so a test sees how often an operation hashes its key.
struct CountingHasher {
	static inline int calls = 0;
	static uint32_t hash(const String &p_key) {
		calls++;
		return p_key.hash();
	}
};

// A value that records whether it was copied, or moved from.
struct MoveProbe {
	int value = 0;
	bool copied = false;
	bool moved_from = false;

	MoveProbe() = default;
	explicit MoveProbe(int p_value) : value(p_value) {}
	MoveProbe(const MoveProbe &p_other) : value(p_other.value), copied(true) {}
	MoveProbe(MoveProbe &&p_other) : value(p_other.value) { p_other.moved_from = true; }
	MoveProbe &operator=(const MoveProbe &p_other) {
		value = p_other.value;
		copied = true;
		return *this;
	}
	MoveProbe &operator=(MoveProbe &&p_other) {
		value = p_other.value;
		copied = false;
		p_other.moved_from = true;
		return *this;
	}
};

using IntMap = HashMap<int, int>;
using IdentityMap = HashMap<int, int, IdentityHasher>;

class HashMapTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture capture;
};

TEST(HashFuncs, KnownValues) {
	EXPECT_EQ(hash_djb2(""), 5381u);
	EXPECT_EQ(hash_djb2("a"), 177670u);
	EXPECT_EQ(hash_fmix32(1), 1364076727u);
	EXPECT_EQ(hash_fmix32(0xDEADBEEF), 233162409u);
	EXPECT_EQ(hash_one_uint64(0), 720020139u);
	EXPECT_EQ(hash_one_uint64(0x123456789ABCDEF), 2918899159u);
	// A four-byte key through one block step and the finaliser is MurmurHash3_x86_32.
	const uint32_t test = 0x74736574; // "test", little-endian
	EXPECT_EQ(hash_fmix32(hash_murmur3_one_32(test, 0) ^ 4), 0xBA6BD213u);
	EXPECT_EQ(hash_fmix32(hash_murmur3_one_32(test, 0x9747B28C) ^ 4), 0x704B81DCu);
	EXPECT_EQ(hash_murmur3_one_64(0x0000000200000001, 7), hash_murmur3_one_32(2, hash_murmur3_one_32(1, 7)));

	EXPECT_EQ(HashMapHasherDefault::hash(uint32_t(1)), hash_fmix32(1));
	EXPECT_EQ(HashMapHasherDefault::hash(int64_t(1)), hash_one_uint64(1));
	EXPECT_EQ(HashMapHasherDefault::hash(String("a")), String("a").hash());
}

TEST(HashFuncs, FastModuloMatchesTheRemainderForEveryPrime) {
	EXPECT_EQ(hash_table_size_primes_inv.values[0], 0x3333333333333334u);
	EXPECT_EQ(hash_table_size_primes_inv.values[1], 0x13B13B13B13B13B2u);
	EXPECT_EQ(hash_table_size_primes_inv.values[2], 0x0B21642C8590B217u);
	EXPECT_EQ(hash_table_size_primes_inv.values[28], 0x00000002AAAAAA88u);
	for (uint32_t i = 0; i < HASH_TABLE_SIZE_MAX; i++) {
		const uint32_t prime = hash_table_size_primes[i];
		const uint64_t inverse = hash_table_size_primes_inv.values[i];
		const uint32_t samples[] = {0, 1, prime - 1, prime, prime + 1, UINT32_MAX, UINT32_MAX - 1, 0x80000000};
		for (uint32_t n : samples) {
			ASSERT_EQ(fastmod(n, inverse, prime), n % prime) << n << " mod " << prime;
		}
		uint32_t state = i + 1;
		for (int k = 0; k < 1000; k++) {
			state = state * 1664525u + 1013904223u;
			ASSERT_EQ(fastmod(state, inverse, prime), state % prime) << state << " mod " << prime;
		}
	}
}

TEST_F(HashMapTest, IterationFollowsInsertionOrder) {
	IntMap map;
	map.insert(30, 1);
	map.insert(10, 2);
	map[20] = 3;
	map.insert(10, 4);
	EXPECT_EQ(pairs_of(map), (std::vector<std::pair<int, int>>{{30, 1}, {10, 4}, {20, 3}}));
	EXPECT_TRUE(map.erase(30));
	EXPECT_FALSE(map.erase(30));
	map.insert(30, 5);
	EXPECT_EQ(pairs_of(map), (std::vector<std::pair<int, int>>{{10, 4}, {20, 3}, {30, 5}}));
	EXPECT_EQ(map.size(), 3u);
	EXPECT_EQ(map.get(20), 3);
	EXPECT_EQ(*map.getptr(30), 5);
	EXPECT_EQ(map.getptr(40), nullptr);
	EXPECT_FALSE(map.has(40));
	EXPECT_EQ(map.find(10)->value, 4);
	EXPECT_TRUE(map.find(40) == map.end());
}

// Erased elements are reused for later keys; iteration still follows insertion.
TEST_F(HashMapTest, ReinsertedKeysGoLastThroughGrowthAndReuse) {
	IntMap map;
	std::vector<std::pair<int, int>> expected;
	for (int i = 0; i < 10; i++) {
		map[i] = i;
	}
	for (int i = 0; i < 10; i += 3) {
		EXPECT_TRUE(map.erase(i));
	}
	map[3] = 100;
	for (int i = 10; i < 60; i++) {
		map[i] = i;
	}
	map[0] = 101;
	for (int i = 1; i < 10; i++) {
		if (i % 3 != 0) {
			expected.push_back({i, i});
		}
	}
	expected.push_back({3, 100});
	for (int i = 10; i < 60; i++) {
		expected.push_back({i, i});
	}
	expected.push_back({0, 101});
	EXPECT_EQ(pairs_of(map), expected);
	EXPECT_FALSE(map.has(6));
	EXPECT_FALSE(map.has(9));
}

// Callers keep pointers to values (getptr, iterators): growth, other erasures
// and moving the map leave them valid.
TEST_F(HashMapTest, PairsKeepTheirAddressesUntilErased) {
	IntMap map;
	std::vector<int *> values;
	for (int i = 0; i < 200; i++) {
		map[i] = i;
		values.push_back(map.getptr(i));
	}
	for (int i = 0; i < 200; i += 3) {
		map.erase(i);
	}
	for (int i = 200; i < 2000; i++) {
		map[i] = i;
	}
	IntMap moved(static_cast<IntMap &&>(map));
	for (int i = 0; i < 200; i++) {
		if (i % 3 != 0) {
			ASSERT_EQ(moved.getptr(i), values[i]) << i;
			ASSERT_EQ(*values[i], i);
		}
	}
	EXPECT_TRUE(map.is_empty());
	map[5] = 1;
	EXPECT_EQ(map.get(5), 1);
	EXPECT_EQ(moved.size(), 2000u - 67u);
}

TEST_F(HashMapTest, GrowsPastThreeQuartersToTheNextPrime) {
	struct Case {
		int count;
		uint32_t capacity;
	};
	const Case cases[] = {{1, 23}, {17, 23}, {18, 47}, {35, 47}, {36, 97}, {72, 97}, {73, 193}};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.count);
		IntMap map;
		std::vector<std::pair<int, int>> expected;
		for (int i = 0; i < c.count; i++) {
			map[i * 7919] = i;
			expected.emplace_back(i * 7919, i);
		}
		EXPECT_EQ(map.get_capacity(), c.capacity);
		EXPECT_EQ(pairs_of(map), expected);
		for (int i = 0; i < c.count; i++) {
			ASSERT_TRUE(map.has(i * 7919));
		}
	}
}

TEST_F(HashMapTest, AKeyHashingToZeroIsStoredAsOne) {
	IdentityMap map;
	map.insert(0, 10);
	map.insert(1, 11);
	map.insert(23, 12);
	EXPECT_EQ(map.get(0), 10);
	EXPECT_EQ(map.get(1), 11);
	EXPECT_EQ(map.get(23), 12);
	EXPECT_TRUE(map.erase(0));
	EXPECT_FALSE(map.has(0));
	EXPECT_EQ(map.get(1), 11);
	EXPECT_EQ(map.get(23), 12);
}

// Keys 22, 45 and 68 share home slot 22 of 23 and wrap to slots 0 and 1; erasing
// the middle one must shift the last back so that it stays reachable.
TEST_F(HashMapTest, ErasureShiftsCollidingEntriesBack) {
	IdentityMap map;
	map.insert(22, 1);
	map.insert(45, 2);
	map.insert(68, 3);
	map.insert(1, 4);
	EXPECT_TRUE(map.erase(45));
	EXPECT_TRUE(map.has(22));
	EXPECT_TRUE(map.has(68));
	EXPECT_TRUE(map.has(1));
	EXPECT_FALSE(map.has(45));
	map.insert(0, 5);
	EXPECT_EQ(map.get(68), 3);
	EXPECT_EQ(map.get(0), 5);
	EXPECT_EQ(map.get(1), 4);
	EXPECT_EQ(pairs_of(map), (std::vector<std::pair<int, int>>{{22, 1}, {68, 3}, {1, 4}, {0, 5}}));
}

// Look-ups compare a window of slots after the home slot at once and walk on
// past it; the cases put runs of colliding keys inside the window, past its end,
// and across the end of the slot array, where the walk wraps to slot 0.
TEST_F(HashMapTest, CollidingRunsAreFoundWhereverTheyLie) {
	constexpr int CAPACITY = 97;
	struct RunCase {
		int home;
		int run_length;
	};
	const RunCase cases[] = {{0, 3}, {0, 12}, {40, 9}, {89, 5}, {89, 14}, {93, 3}, {95, 11}};
	for (const RunCase &run : cases) {
		SCOPED_TRACE(testing::Message() << "home " << run.home << ", run of " << run.run_length);
		IdentityMap map;
		map.reserve(CAPACITY);
		ASSERT_EQ(map.get_capacity(), uint32_t(CAPACITY));
		// Keys of one home slot, interleaved with keys homed two slots later.
		std::vector<int> keys;
		for (int i = 0; i < run.run_length; i++) {
			keys.push_back(run.home + CAPACITY * i);
			keys.push_back((run.home + 2) % CAPACITY + CAPACITY * (i + 1));
		}
		for (size_t i = 0; i < keys.size(); i++) {
			map.insert(keys[i], int(i));
		}
		for (size_t i = 0; i < keys.size(); i++) {
			const int *value = map.getptr(keys[i]);
			ASSERT_NE(value, nullptr) << keys[i];
			EXPECT_EQ(*value, int(i));
		}
		for (const int absent : {run.home + CAPACITY * run.run_length, (run.home + 1) % CAPACITY,
								 (run.home + 2) % CAPACITY, (run.home + 3) % CAPACITY + CAPACITY}) {
			EXPECT_FALSE(map.has(absent)) << absent;
		}
		// Erasing every other key shifts the rest back; all must still be found.
		for (size_t i = 0; i < keys.size(); i += 2) {
			EXPECT_TRUE(map.erase(keys[i]));
		}
		for (size_t i = 0; i < keys.size(); i++) {
			EXPECT_EQ(map.has(keys[i]), i % 2 == 1) << keys[i];
		}
	}
}

// All keys share one hash, so every slot of their run matches and only the key
// comparison tells them apart. A short run ends inside the look-up window, a long
// one fills it and goes on past it.
TEST_F(HashMapTest, KeysSharingOneHashAreToldApartByTheirKeys) {
	struct SameHasher {
		static uint32_t hash(int) { return 7; }
	};
	for (const int count : {3, 20}) {
		SCOPED_TRACE(count);
		HashMap<int, int, SameHasher> map;
		for (int key = 0; key < count; key++) {
			map.insert(key, key * 10);
		}
		for (int key = 0; key < count; key++) {
			ASSERT_NE(map.getptr(key), nullptr) << key;
			EXPECT_EQ(*map.getptr(key), key * 10);
		}
		EXPECT_FALSE(map.has(count));
		for (int key = 0; key < count; key += 3) {
			EXPECT_TRUE(map.erase(key));
		}
		for (int key = 0; key < count; key++) {
			EXPECT_EQ(map.has(key), key % 3 != 0) << key;
		}
	}
}

TEST_F(HashMapTest, ClearKeepsTheSlotArrays) {
	IntMap map;
	for (int i = 0; i < 100; i++) {
		map[i] = i;
	}
	const uint32_t capacity = map.get_capacity();
	map.clear();
	EXPECT_EQ(map.size(), 0u);
	EXPECT_EQ(map.begin(), map.end());
	// The slot arrays and the element pool's chunks both stay: the new pair allocates nothing.
	const int64_t blocks = Memory::get_blocks_in_use();
	map[5] = 5;
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_EQ(map.get_capacity(), capacity);
	EXPECT_FALSE(map.has(6));
}

TEST_F(HashMapTest, ReserveRaisesTheCapacityIndexOnly) {
	const int64_t blocks = Memory::get_blocks_in_use();
	IntMap map;
	map.reserve(40);
	EXPECT_EQ(map.get_capacity(), 47u);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	map.reserve(47);
	EXPECT_EQ(map.get_capacity(), 47u);

	map[1] = 1;
	map.reserve(100);
	EXPECT_EQ(map.get_capacity(), 193u);
	EXPECT_EQ(map.get(1), 1);

	map.reserve(2000000000);
	EXPECT_EQ(map.get_capacity(), 193u);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"new_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX\" is true."});
}

TEST_F(HashMapTest, ReservingBelowTheCountWarnsOnlyWhenVerbose) {
	IntMap map;
	map[1] = 1;
	map[2] = 2;
	map.reserve(1);
	EXPECT_TRUE(capture.get_errors().empty());
	os.set_stdout_verbose(true);
	map.reserve(1);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "reserve() called with a capacity smaller than the current size. This is likely a mistake.");
}

TEST_F(HashMapTest, CopiesKeepOrderAndCapacity) {
	IntMap source;
	for (int i = 20; i > 0; i--) {
		source[i] = -i;
	}
	IntMap copy = source;
	EXPECT_EQ(pairs_of(copy), pairs_of(source));
	EXPECT_EQ(copy.get_capacity(), source.get_capacity());
	const IntMap &same = copy; // self-assignment, through an alias the compiler does not flag
	copy = same;
	EXPECT_EQ(copy.size(), 20u);
	IntMap moved = static_cast<IntMap &&>(copy);
	EXPECT_EQ(pairs_of(moved), pairs_of(source));
	EXPECT_EQ(copy.size(), 0u);
	EXPECT_FALSE(copy.has(1));
}

// Every insertion form hashes its key once, whether the key is new or present; a
// present key gets the value in its old place in the order.
TEST_F(HashMapTest, InsertionFormsHashTheKeyOnce) {
	using CountingMap = HashMap<String, int, CountingHasher>;
	struct Form {
		const char *name;
		void (*write)(CountingMap &p_map, const String &p_key, int p_value);
	};
	const Form forms[] = {
			{"insert", [](CountingMap &p_map, const String &p_key, int p_value) { p_map.insert(p_key, p_value); }},
			{"insert moving the value",
			 [](CountingMap &p_map, const String &p_key, int p_value) { p_map.insert(p_key, int(p_value)); }},
			{"insert moving both",
			 [](CountingMap &p_map, const String &p_key, int p_value) { p_map.insert(String(p_key), int(p_value)); }},
			{"operator[]", [](CountingMap &p_map, const String &p_key, int p_value) { p_map[p_key] = p_value; }},
			{"operator[] moving the key",
			 [](CountingMap &p_map, const String &p_key, int p_value) { p_map[String(p_key)] = p_value; }},
			{"find_or_insert", [](CountingMap &p_map, const String &p_key,
								  int p_value) { p_map.find_or_insert(p_key)->value = p_value; }},
	};
	for (const Form &form : forms) {
		SCOPED_TRACE(form.name);
		CountingMap map;
		// 40 keys take the map through two growths, which rehash by the stored hashes.
		for (int i = 0; i < 40; i++) {
			CountingHasher::calls = 0;
			form.write(map, itos(i), i);
			ASSERT_EQ(CountingHasher::calls, 1) << i;
		}
		CountingHasher::calls = 0;
		form.write(map, itos(0), 100);
		EXPECT_EQ(CountingHasher::calls, 1);
		EXPECT_EQ(map.size(), 40u);
		EXPECT_EQ(map.begin()->key, itos(0));
		EXPECT_EQ(map.begin()->value, 100);
		EXPECT_EQ(map.get(itos(39)), 39);
	}
}

TEST_F(HashMapTest, MovingInsertionsTakeTheValueAndKeyWithoutCopies) {
	HashMap<String, MoveProbe> map;
	MoveProbe fresh(1);
	String key = "alpha";
	map.insert(static_cast<String &&>(key), static_cast<MoveProbe &&>(fresh));
	EXPECT_TRUE(fresh.moved_from);
	EXPECT_TRUE(key.is_empty());
	EXPECT_FALSE(map.get("alpha").copied);

	MoveProbe replacement(2);
	map.insert("alpha", static_cast<MoveProbe &&>(replacement));
	EXPECT_TRUE(replacement.moved_from);
	EXPECT_EQ(map.get("alpha").value, 2);
	EXPECT_FALSE(map.get("alpha").copied);

	const MoveProbe kept(3);
	map.insert("alpha", kept);
	EXPECT_TRUE(map.get("alpha").copied);

	// A key new to the map gets a default value built in place.
	EXPECT_EQ(map.find_or_insert(String("beta"))->value.value, 0);
	EXPECT_FALSE(map.get("beta").copied);
	EXPECT_EQ(pairs_of(map).size(), 2u);
}

// Reserving before filling makes the slot block and one element chunk, however many pairs.
TEST_F(HashMapTest, ReservingSizesTheSlotsAndTheElementsInOneAllocationEach) {
	for (const int count : {1, 7, 17, 18, 300, 5000}) {
		SCOPED_TRACE(count);
		const int64_t blocks = Memory::get_blocks_in_use();
		IntMap map;
		map.reserve(uint32_t(count));
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
		for (int i = 0; i < count; i++) {
			map.insert(i, i);
		}
		EXPECT_EQ(Memory::get_blocks_in_use() - blocks, 2);
		// Cells freed by erasing count toward a later reservation.
		for (int i = 0; i < count; i++) {
			map.erase(i);
		}
		map.reserve(uint32_t(count));
		for (int i = 0; i < count; i++) {
			map.insert(i + count, i);
		}
		EXPECT_EQ(Memory::get_blocks_in_use() - blocks, 2);
	}
	// Without a reservation the chunks double: 1, 2, 4 elements for 7 pairs.
	const int64_t blocks = Memory::get_blocks_in_use();
	IntMap map;
	for (int i = 0; i < 7; i++) {
		map.insert(i, i);
	}
	EXPECT_EQ(Memory::get_blocks_in_use() - blocks, 4);
}

TEST_F(HashMapTest, KeysWithTheirOwnHash) {
	HashMap<String, int> map;
	map[String("alpha")] = 1;
	map[String("beta")] = 2;
	EXPECT_EQ(map.get(String("alpha")), 1);
	EXPECT_TRUE(map.erase(String("beta")));
	EXPECT_FALSE(map.has(String("beta")));
}

TEST_F(HashMapTest, PagedElementsAreReturnedToThePool) {
	using PagedMap = HashMap<int, int, HashMapHasherDefault, HashMapComparatorDefault<int>,
							 PagedAllocator<HashMapElement<int, int>, false, 256>>;
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		PagedMap map;
		for (int i = 0; i < 300; i++) {
			map[i] = i;
		}
		for (int i = 0; i < 300; i += 2) {
			map.erase(i);
		}
		EXPECT_EQ(map.size(), 150u);
		EXPECT_EQ(map.get(299), 299);
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_TRUE(capture.get_errors().empty());
}

// An insertion that runs out of memory is refused and leaves the map usable.
TEST_F(HashMapTest, FailedAllocationsRefuseTheInsertion) {
	struct Case {
		const char *name;
		uint32_t reserve;
		int prefill;
		int64_t successes;
	};
	const Case cases[] = {
			{"first slot block", 0, 0, 0},
			{"first element chunk", 0, 0, 1},
			{"reserved element chunk", 10, 0, 1},
			{"element chunk", 0, 1, 0},
			{"rehash", 0, 17, 0},
			{"rehashed block", 0, 35, 0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		const int64_t blocks = Memory::get_blocks_in_use();
		{
			IntMap map;
			map.reserve(c.reserve);
			for (int i = 0; i < c.prefill; i++) {
				map[i] = i;
			}
			const uint32_t capacity = map.get_capacity();
			{
				AllocationFailureScope failure(c.successes);
				EXPECT_TRUE(map.insert(100, 1) == map.end());
			}
			EXPECT_EQ(map.size(), uint32_t(c.prefill));
			EXPECT_FALSE(map.has(100));
			EXPECT_EQ(map.get_capacity(), capacity);
			map[100] = 2;
			EXPECT_EQ(map.get(100), 2);
			for (int i = 0; i < c.prefill; i++) {
				ASSERT_EQ(map.get(i), i);
			}
		}
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	}
}

TEST(HashMapDeathTest, AbsentKeysAreFatalWhereAValueIsRequired) {
	IntMap map;
	map[1] = 1;
	const IntMap &read_only = map;
	EXPECT_DEATH((void)read_only[2], "FATAL: Condition \"!exists\" is true\\.");
	EXPECT_DEATH((void)map.get(2), "HashMap key not found\\.");
	// A refused insertion leaves no value for the writable form to return.
	EXPECT_DEATH(
			{
				AllocationFailureScope failure;
				map[2] = 2;
			},
			"HashMap could not insert the key\\.");
}

} // namespace test_hash_map_local
