#include "core/templates/cowdata.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test_cowdata_local {

using IntCow = CowData<int>;

// The reference count sits at the start of the 24-byte block header.
uint64_t refcount_of(const IntCow &p_cow) {
	return *reinterpret_cast<const uint64_t *>(reinterpret_cast<const uint8_t *>(p_cow.ptr()) - 24);
}

IntCow make(std::initializer_list<int> p_values) {
	IntCow cow;
	for (int value : p_values) {
		cow.push_back(value);
	}
	return cow;
}

std::vector<int> values_of(const IntCow &p_cow) {
	return std::vector<int>(p_cow.ptr(), p_cow.ptr() + p_cow.size());
}

// An element type with a constructor and destructor, counting live instances.
struct Counted {
	static inline int live = 0;
	int value = -1;

	Counted() { live++; }
	Counted(int p_value) : value(p_value) { live++; }
	Counted(const Counted &p_other) : value(p_other.value) { live++; }
	Counted &operator=(const Counted &p_other) = default;
	~Counted() { live--; }
};

class CowDataTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture capture;
};

TEST_F(CowDataTest, CapacityGrowsByHalfFromTwo) {
	IntCow cow;
	std::vector<uint64_t> capacities;
	for (int i = 0; i < 10; i++) {
		ASSERT_EQ(cow.push_back(i), OK);
		capacities.push_back(cow.capacity());
	}
	EXPECT_EQ(capacities, (std::vector<uint64_t>{2, 2, 3, 5, 5, 8, 8, 8, 12, 12}));

	IntCow sized;
	const int64_t blocks = Memory::get_blocks_in_use();
	EXPECT_EQ(sized.resize(0), OK);
	EXPECT_EQ(sized.ptr(), nullptr);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
	EXPECT_EQ(sized.resize(1), OK);
	EXPECT_EQ(sized.capacity(), 2u);
	EXPECT_EQ(sized.resize(20), OK);
	EXPECT_EQ(sized.capacity(), 20u);
}

TEST_F(CowDataTest, ShrinkingReallocatesOnlyBelowAQuarter) {
	struct Case {
		int64_t new_size;
		uint64_t capacity;
	};
	const Case cases[] = {{25, 100}, {24, 36}, {1, 2}, {99, 100}};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.new_size);
		IntCow cow;
		ASSERT_EQ(cow.reserve(100, true), OK);
		ASSERT_EQ(cow.resize(100), OK);
		EXPECT_EQ(cow.resize(c.new_size), OK);
		EXPECT_EQ(cow.size(), c.new_size);
		EXPECT_EQ(cow.capacity(), c.capacity);
	}
}

TEST_F(CowDataTest, WritesCopySharedBlocksOnly) {
	IntCow a = make({1, 2, 3});
	IntCow b = a;
	EXPECT_EQ(a.ptr(), b.ptr());
	EXPECT_EQ(refcount_of(a), 2u);

	EXPECT_EQ(b.resize(3), OK);
	EXPECT_EQ(a.ptr(), b.ptr());

	b.set(0, 9);
	EXPECT_NE(a.ptr(), b.ptr());
	EXPECT_EQ(values_of(a), (std::vector<int>{1, 2, 3}));
	EXPECT_EQ(values_of(b), (std::vector<int>{9, 2, 3}));
	EXPECT_EQ(refcount_of(a), 1u);
	EXPECT_EQ(refcount_of(b), 1u);

	const int *unique = b.ptr();
	b.set(1, 8);
	EXPECT_EQ(b.ptr(), unique);

	// The private copy keeps the shared block's capacity, not just its size.
	IntCow roomy = make({1, 2, 3, 4});
	const IntCow sharer = roomy;
	ASSERT_EQ(roomy.capacity(), 5u);
	EXPECT_NE(roomy.ptrw(), sharer.ptr());
	EXPECT_EQ(roomy.capacity(), 5u);
	EXPECT_EQ(values_of(roomy), values_of(sharer));
	EXPECT_EQ(refcount_of(sharer), 1u);
}

TEST_F(CowDataTest, EditsOfSharedBlocksLeaveTheOtherOwnerAlone) {
	const IntCow original = make({1, 2, 3, 4});
	struct Case {
		const char *name;
		std::function<void(IntCow &)> edit;
		std::vector<int> expected;
	};
	const Case cases[] = {
			{"insert", [](IntCow &p_cow) { p_cow.insert(1, 7); }, {1, 7, 2, 3, 4}},
			{"remove", [](IntCow &p_cow) { p_cow.remove_at(1); }, {1, 3, 4}},
			{"push", [](IntCow &p_cow) { p_cow.push_back(5); }, {1, 2, 3, 4, 5}},
			{"grow",
			 [](IntCow &p_cow) {
				 p_cow.resize(5);
				 p_cow.set(4, 0);
			 },
			 {1, 2, 3, 4, 0}},
			{"shrink", [](IntCow &p_cow) { p_cow.resize(2); }, {1, 2}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		IntCow copy = original;
		c.edit(copy);
		EXPECT_EQ(values_of(copy), c.expected);
		EXPECT_EQ(values_of(original), (std::vector<int>{1, 2, 3, 4}));
		EXPECT_EQ(refcount_of(original), 1u);
	}
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(CowDataTest, BadPositionsAreReportedAndChangeNothing) {
	struct Case {
		const char *name;
		std::function<void(IntCow &)> call;
		const char *error;
	};
	const Case cases[] = {
			{"set", [](IntCow &p_cow) { p_cow.set(5, 0); }, "Index p_index = 5 is out of bounds (size() = 3)."},
			{"set negative", [](IntCow &p_cow) { p_cow.set(-1, 0); },
			 "Index p_index = -1 is out of bounds (size() = 3)."},
			{"insert", [](IntCow &p_cow) { EXPECT_EQ(p_cow.insert(4, 0), ERR_INVALID_PARAMETER); },
			 "Index p_pos = 4 is out of bounds (new_size = 4)."},
			{"remove", [](IntCow &p_cow) { p_cow.remove_at(3); },
			 "Index p_index = 3 is out of bounds (prev_size = 3)."},
			{"resize", [](IntCow &p_cow) { EXPECT_EQ(p_cow.resize(-1), ERR_INVALID_PARAMETER); },
			 "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		capture.clear();
		IntCow cow = make({1, 2, 3});
		c.call(cow);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.error});
		EXPECT_EQ(values_of(cow), (std::vector<int>{1, 2, 3}));
	}
}

TEST_F(CowDataTest, InsertAtTheEndAppendsAndRemovingTheLastElementDropsTheBlock) {
	IntCow cow = make({1, 2});
	EXPECT_EQ(cow.insert(2, 3), OK);
	EXPECT_EQ(cow.insert(0, 0), OK);
	EXPECT_EQ(values_of(cow), (std::vector<int>{0, 1, 2, 3}));

	IntCow single = make({1});
	single.remove_at(0);
	EXPECT_EQ(single.ptr(), nullptr);
	EXPECT_EQ(single.size(), 0);
}

// A value taken from the vector itself must survive the growth or shift that
// the insertion makes.
TEST_F(CowDataTest, InsertingAnOwnElementCopiesItFirst) {
	IntCow shifting = make({1, 2, 3});
	ASSERT_EQ(shifting.reserve(8), OK);
	EXPECT_EQ(shifting.insert(0, shifting.get(2)), OK);
	EXPECT_EQ(values_of(shifting), (std::vector<int>{3, 1, 2, 3}));

	IntCow growing = make({1, 2});
	ASSERT_EQ(growing.capacity(), 2u);
	EXPECT_EQ(growing.push_back(growing.get(0)), OK);
	EXPECT_EQ(values_of(growing), (std::vector<int>{1, 2, 1}));

	IntCow roomy = make({1, 2});
	ASSERT_EQ(roomy.reserve(8), OK);
	EXPECT_EQ(roomy.push_back(roomy.get(1)), OK);
	EXPECT_EQ(values_of(roomy), (std::vector<int>{1, 2, 2}));
}

// A failed allocation is reported, returns the error, and leaves the owner as it
// was: nothing is written.
TEST_F(CowDataTest, FailedGrowthReportsAndWritesNothing) {
	const std::string realloc_line = "Condition \"mem == nullptr && p_bytes > 0\" is true. Returning: nullptr";
	struct Case {
		const char *name;
		std::initializer_list<int> initial;
		bool shared;
		std::function<Error(IntCow &)> grow;
		std::string allocator_line;
	};
	const Case cases[] = {
			{"push into empty",
			 {},
			 false,
			 [](IntCow &p_cow) { return p_cow.push_back(9); },
			 "Parameter \"mem\" is null."},
			{"push into full", {1, 2}, false, [](IntCow &p_cow) { return p_cow.push_back(9); }, realloc_line},
			{"push into shared",
			 {1, 2},
			 true,
			 [](IntCow &p_cow) { return p_cow.push_back(9); },
			 "Parameter \"mem\" is null."},
			{"insert into full", {1, 2}, false, [](IntCow &p_cow) { return p_cow.insert(0, 9); }, realloc_line},
			{"resize up", {1, 2}, false, [](IntCow &p_cow) { return p_cow.resize(10); }, realloc_line},
			{"reserve shared",
			 {1, 2},
			 true,
			 [](IntCow &p_cow) { return p_cow.reserve(10); },
			 "Parameter \"mem\" is null."},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		IntCow cow;
		for (int value : c.initial) {
			cow.push_back(value);
		}
		IntCow other = c.shared ? cow : IntCow();
		const int *block = cow.ptr();
		capture.clear();
		{
			AllocationFailureScope failure;
			EXPECT_EQ(c.grow(cow), ERR_OUT_OF_MEMORY);
		}
		EXPECT_EQ(capture.get_shown_errors(),
				  (std::vector<std::string>{c.allocator_line, "Parameter \"mem_new\" is null."}));
		EXPECT_EQ(cow.ptr(), block);
		EXPECT_EQ(values_of(cow), std::vector<int>(c.initial));
		if (c.shared) {
			EXPECT_EQ(refcount_of(cow), 2u);
		}
	}
}

// Byte counts that do not fit the size type fail like exhausted memory instead
// of wrapping to a short block.
TEST_F(CowDataTest, OversizedRequestsFailWithoutAllocating) {
	const int64_t blocks = Memory::get_blocks_in_use();
	IntCow cow;
	EXPECT_EQ(cow.resize(INT64_MAX), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(cow.reserve(INT64_MAX - 1), ERR_OUT_OF_MEMORY);
	IntCow full = make({1});
	EXPECT_EQ(full.resize(INT64_MAX), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(values_of(full), std::vector<int>{1});
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>(3, "Parameter \"mem_new\" is null."));
	full = IntCow();
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST_F(CowDataTest, ElementsAreConstructedCopiedAndDestroyedOnce) {
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		CowData<Counted> cow;
		ASSERT_EQ(cow.resize(3), OK);
		EXPECT_EQ(Counted::live, 3);
		cow.set(1, Counted(5));
		CowData<Counted> copy = cow;
		EXPECT_EQ(Counted::live, 3);
		copy.remove_at(0);
		EXPECT_EQ(Counted::live, 5);
		EXPECT_EQ(copy.get(0).value, 5);
		cow.insert(0, Counted(4));
		ASSERT_EQ(cow.reserve(8), OK);
		cow.push_back(Counted(6));
		EXPECT_EQ(Counted::live, 7);
		cow.resize(1);
		EXPECT_EQ(cow.get(0).value, 4);
		EXPECT_EQ(Counted::live, 3);
	}
	EXPECT_EQ(Counted::live, 0);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST_F(CowDataTest, ACopyOfAReleasedOwnerIsEmpty) {
	IntCow a = make({1});
	IntCow b;
	b = a;
	a = IntCow();
	EXPECT_EQ(refcount_of(b), 1u);
	IntCow moved = static_cast<IntCow &&>(b);
	EXPECT_EQ(b.ptr(), nullptr);
	EXPECT_EQ(values_of(moved), std::vector<int>{1});
}

// Fatal checks print to the standard error stream before stopping.
TEST(CowDataDeathTest, FatalChecksStopTheProcess) {
	IntCow cow = make({1, 2, 3});
	EXPECT_DEATH(cow.get(3), "FATAL: Index p_index = 3 is out of bounds \\(size\\(\\) = 3\\)\\.");

	IntCow shrinking;
	shrinking.resize(100);
	EXPECT_DEATH(
			{
				AllocationFailureScope failure;
				shrinking.resize(2);
			},
			"FATAL: Condition \"err\" is true\\.");

	IntCow shared = cow;
	EXPECT_DEATH(
			{
				AllocationFailureScope failure;
				shared.ptrw();
			},
			"FATAL: Condition \"_copy_on_write\\(\\)\" is true\\.");
	EXPECT_DEATH(
			{
				AllocationFailureScope failure;
				shared.remove_at(0);
			},
			"FATAL: Condition \"err\" is true\\.");
}

} // namespace test_cowdata_local
