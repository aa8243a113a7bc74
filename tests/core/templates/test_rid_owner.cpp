#include "core/templates/rid_owner.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace test_rid_owner_local {

// Counts its live instances, so tests see when the owner destroys a stored object.
struct Tracked {
	static inline int live = 0;
	int value = 0;
	explicit Tracked(int p_value = 0) : value(p_value) { live++; }
	Tracked(const Tracked &p_other) : value(p_other.value) { live++; }
	~Tracked() { live--; }
};

// Reaches the process-wide validator counter.
struct ValidatorCounter : RID_AllocBase {
	static void set(uint64_t p_value) { _set_validator_counter(p_value); }
};

uint32_t validator_of(const RID &p_rid) {
	return uint32_t(p_rid.get_id() >> 32);
}

RID with_validator(const RID &p_rid, uint32_t p_validator) {
	return RID::from_uint64((uint64_t(p_validator) << 32) | p_rid.get_local_index());
}

TEST(RID, NullHandleAndParts) {
	const RID null_rid;
	EXPECT_TRUE(null_rid.is_null());
	EXPECT_FALSE(null_rid.is_valid());
	const RID rid = RID::from_uint64(0x0000000500000007ULL);
	EXPECT_TRUE(rid.is_valid());
	EXPECT_EQ(rid.get_local_index(), 7u);
	EXPECT_LT(null_rid, rid);
	EXPECT_EQ(rid.hash(), hash_one_uint64(0x0000000500000007ULL));
}

TEST(RIDOwner, StoresValuesAndReusesLastFreedSlotFirst) {
	RID_Owner<Tracked> owner;
	const RID a = owner.make_rid(Tracked(1));
	const RID b = owner.make_rid(Tracked(2));
	ASSERT_NE(owner.get_or_null(a), nullptr);
	EXPECT_EQ(owner.get_or_null(a)->value, 1);
	EXPECT_EQ(owner.get_or_null(b)->value, 2);
	EXPECT_EQ(Tracked::live, 2);
	EXPECT_EQ(owner.get_rid_count(), 2u);

	owner.free(a);
	owner.free(b);
	EXPECT_EQ(Tracked::live, 0);
	EXPECT_EQ(owner.get_rid_count(), 0u);
	const RID c = owner.make_rid(Tracked(3));
	const RID d = owner.make_rid(Tracked(4));
	EXPECT_EQ(c.get_local_index(), b.get_local_index());
	EXPECT_EQ(d.get_local_index(), a.get_local_index());
	EXPECT_NE(c, b);
	owner.free(c);
	owner.free(d);
}

TEST(RIDOwner, LookupsOfInvalidHandlesGiveNullSilently) {
	RID_Owner<int> owner;
	const RID live = owner.make_rid(10);
	const RID freed = owner.make_rid(20);
	owner.free(freed);
	const RID reused = owner.make_rid(30);
	ASSERT_EQ(reused.get_local_index(), freed.get_local_index());

	struct Case {
		const char *name;
		RID rid;
		bool found;
	};
	const Case cases[] = {
			{"null handle", RID(), false},
			{"index past every chunk", RID::from_uint64((uint64_t(1) << 32) | 0xFFFFFF), false},
			{"live handle", live, true},
			{"stale handle of a reused slot", freed, false},
			{"forged validator", with_validator(live, validator_of(live) ^ 1), false},
			{"free slot", RID::from_uint64((uint64_t(1) << 32) | (reused.get_local_index() + 1)), false},
	};
	ErrorCapture capture;
	for (const Case &c : cases) {
		EXPECT_EQ(owner.get_or_null(c.rid) != nullptr, c.found) << c.name;
		EXPECT_EQ(owner.owns(c.rid), c.found) << c.name;
	}
	EXPECT_TRUE(capture.get_errors().empty());
	owner.free(live);
	owner.free(reused);
}

TEST(RIDOwner, RefusesBadFreesWithTheirMessages) {
	RID_Owner<Tracked> owner;
	const RID freed = owner.make_rid(Tracked(1));
	owner.free(freed);
	const RID reused = owner.make_rid(Tracked(2));
	const RID reserved = owner.allocate_rid();

	struct Case {
		const char *name;
		RID rid;
		const char *message;
	};
	const Case cases[] = {
			{"index past every chunk", RID::from_uint64((uint64_t(1) << 32) | 0xFFFFFF), ""},
			{"reserved, not initialised", reserved, "Attempted to free an uninitialized or invalid RID"},
			{"stale handle of a reused slot", freed, ""},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		owner.free(c.rid);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u) << c.name;
		EXPECT_EQ(errors[0].error, "Method/function failed.") << c.name;
		EXPECT_EQ(errors[0].message, c.message) << c.name;
	}
	EXPECT_EQ(Tracked::live, 1);

	owner.free(reused);
	ErrorCapture capture;
	owner.free(reused);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Attempted to free an uninitialized or invalid RID"});
	owner.initialize_rid(reserved, Tracked(3));
	owner.free(reserved);
	EXPECT_EQ(Tracked::live, 0);
}

TEST(RIDOwner, ReservedHandleMustBeInitialisedOnceByItsOwnHandle) {
	RID_Owner<int> owner;
	const RID reserved = owner.allocate_rid();
	{
		ErrorCapture capture;
		EXPECT_EQ(owner.get_or_null(reserved), nullptr);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].error, "Method/function failed. Returning: nullptr");
		EXPECT_EQ(errors[0].message, "Attempting to use an uninitialized RID");
	}
	{
		ErrorCapture capture;
		owner.initialize_rid(with_validator(reserved, validator_of(reserved) + 1), 5);
		EXPECT_EQ(capture.get_shown_errors(),
				  (std::vector<std::string>{"Attempting to initialize the wrong RID", "Parameter \"mem\" is null."}));
	}
	owner.initialize_rid(reserved, 7);
	EXPECT_EQ(*owner.get_or_null(reserved), 7);
	{
		ErrorCapture capture;
		owner.initialize_rid(reserved, 8);
		EXPECT_EQ(capture.get_shown_errors(),
				  (std::vector<std::string>{"Initializing already initialized RID", "Parameter \"mem\" is null."}));
		EXPECT_EQ(capture.get_errors()[0].error, "Method/function failed. Returning: nullptr");
	}
	EXPECT_EQ(*owner.get_or_null(reserved), 7);
	owner.free(reserved);
}

// 0x7FFFFFFF is skipped: reserved, it would carry the free marker 0xFFFFFFFF.
TEST(RIDOwner, ValidatorsWrapBelowTheFreeMarker) {
	RID_Owner<int> owner;
	ValidatorCounter::set(0x7FFFFFFC);
	const RID highest = owner.allocate_rid();
	const RID wrapped = owner.make_rid(2);
	EXPECT_EQ(validator_of(highest), 0x7FFFFFFEu);
	EXPECT_EQ(validator_of(wrapped), 1u);
	ErrorCapture capture;
	owner.initialize_rid(highest, 1);
	EXPECT_EQ(*owner.get_or_null(highest), 1);
	EXPECT_TRUE(capture.get_errors().empty());
	owner.free(highest);
	owner.free(wrapped);
}

// A free slot carries 0xFFFFFFFF: a forged handle whose validator equals its low
// 31 bits must not initialise the free slot.
TEST(RIDOwner, InitialisingAFreeSlotIsRefused) {
	RID_Owner<int> owner;
	const RID rid = owner.make_rid(1);
	owner.free(rid);

	ErrorCapture capture;
	owner.initialize_rid(with_validator(rid, 0x7FFFFFFF), 2);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Attempting to initialize the wrong RID", "Parameter \"mem\" is null."}));
	EXPECT_EQ(owner.get_rid_count(), 0u);
	const RID next = owner.make_rid(3);
	EXPECT_EQ(*owner.get_or_null(next), 3);
	owner.free(next);
}

TEST(RIDOwner, AllocationFailureGivesNullHandleAndRecovers) {
	const int64_t blocks_before = Memory::get_blocks_in_use();
	{
		RID_Owner<int> owner;
		for (int64_t successes : {0, 1, 2}) {
			ErrorCapture capture;
			Memory::fail_allocation_after(successes);
			EXPECT_TRUE(owner.allocate_rid().is_null()) << successes;
			Memory::fail_allocation_after(-1);
			EXPECT_EQ(capture.get_errors().size(), 1u) << successes;
		}
		const RID rid = owner.make_rid(4);
		EXPECT_EQ(*owner.get_or_null(rid), 4);
		owner.free(rid);
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks_before);
}

TEST(RIDOwner, ReportsLeakedHandlesAtDestruction) {
	struct Case {
		const char *description;
		const char *expected;
	};
	const Case cases[] = {
			{"Texture", "ERROR: 2 RID allocations of type 'Texture' were leaked at exit."},
			{nullptr, "ERROR: 2 RID allocations of type 'int' were leaked at exit."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		{
			RID_Owner<int> owner;
			if (c.description) {
				owner.set_description(c.description);
			}
			owner.make_rid(1);
			owner.make_rid(2);
			owner.free(owner.make_rid(3));
		}
		const std::vector<CapturedPrint> prints = capture.get_prints();
		ASSERT_EQ(prints.size(), 1u);
		EXPECT_EQ(prints[0].text, c.expected);
		EXPECT_TRUE(prints[0].error);
	}
}

TEST(RIDPtrOwner, ReplaceNeedsALiveHandle) {
	int first = 1;
	int second = 2;
	RID_PtrOwner<int> owner;
	const RID rid = owner.make_rid(&first);
	EXPECT_EQ(owner.get_or_null(rid), &first);
	owner.replace(rid, &second);
	EXPECT_EQ(owner.get_or_null(rid), &second);
	owner.free(rid);

	ErrorCapture capture;
	owner.replace(rid, &first);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Parameter \"ptr\" is null."});
	EXPECT_EQ(owner.get_or_null(rid), nullptr);
}

TEST(RIDPtrOwner, ThreadSafeVariantStopsAtItsElementLimit) {
	struct Case {
		const char *description;
		const char *message;
	};
	const Case cases[] = {
			{"Canvas", "Element limit for RID of type 'Canvas' reached."},
			{nullptr, "Element limit reached."},
	};
	int target = 0;
	for (const Case &c : cases) {
		RID_PtrOwner<int, true> owner;
		if (c.description) {
			owner.set_description(c.description);
		}
		std::vector<RID> rids;
		for (uint32_t i = 0; i < 33 * 8192; i++) {
			rids.push_back(owner.make_rid(&target));
		}
		EXPECT_FALSE(rids.back().is_null());
		ErrorCapture capture;
		EXPECT_TRUE(owner.make_rid(&target).is_null());
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].error, "Method/function failed. Returning: RID()");
		EXPECT_EQ(errors[0].message, c.message);

		// A freed slot makes room again; every handle is freed once and none leaks.
		owner.free(rids.front());
		rids.front() = owner.make_rid(&target);
		EXPECT_FALSE(rids.front().is_null());
		ErrorCapture release_capture;
		for (const RID &rid : rids) {
			owner.free(rid);
		}
		EXPECT_EQ(owner.get_rid_count(), 0u);
		EXPECT_TRUE(release_capture.get_errors().empty());
		EXPECT_TRUE(release_capture.get_prints().empty());
	}
}

TEST(RIDOwnerConcurrency, ThreadsAllocateLookUpAndFreeWithoutLosingHandles) {
	constexpr int THREADS = 4;
	constexpr int ROUNDS = 3000;
	RID_Owner<int, true> owner;
	std::vector<RID> shared;
	for (int i = 0; i < 100; i++) {
		shared.push_back(owner.make_rid(i));
	}
	std::atomic<int> failures = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&, t] {
			std::vector<RID> mine;
			for (int i = 0; i < ROUNDS; i++) {
				const int value = t * ROUNDS + i;
				mine.push_back(owner.make_rid(value));
				const int *stored = owner.get_or_null(mine.back());
				const int *shared_value = owner.get_or_null(shared[i % shared.size()]);
				if (!stored || *stored != value || !shared_value || *shared_value != int(i % shared.size())) {
					failures++;
				}
				if (i % 3 == 2) {
					owner.free(mine[mine.size() - 2]);
					mine.erase(mine.end() - 2);
				}
			}
			for (const RID &rid : mine) {
				owner.free(rid);
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(failures.load(), 0);
	EXPECT_EQ(owner.get_rid_count(), shared.size());
	for (const RID &rid : shared) {
		owner.free(rid);
	}
}

} // namespace test_rid_owner_local
