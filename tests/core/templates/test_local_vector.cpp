#include "core/templates/local_vector.h"

#include "tests/support/capture_logger.h"
#include "tests/support/container_contents.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_local_vector_local {

struct Counted {
	static inline int live = 0;
	int value = 0;

	Counted() { live++; }
	Counted(int p_value) : value(p_value) { live++; }
	Counted(const Counted &p_other) : value(p_other.value) { live++; }
	Counted &operator=(const Counted &p_other) = default;
	~Counted() { live--; }
	bool operator==(const Counted &p_other) const { return value == p_other.value; }
};

class LocalVectorTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture capture;
};

TEST_F(LocalVectorTest, CapacityGrowsByHalfOrExactly) {
	LocalVector<int> ordinary;
	LocalVector<int, uint32_t, false, true> tight;
	std::vector<uint32_t> ordinary_capacities;
	std::vector<uint32_t> tight_capacities;
	for (int i = 0; i < 5; i++) {
		ordinary.push_back(i);
		tight.push_back(i);
		ordinary_capacities.push_back(ordinary.get_capacity());
		tight_capacities.push_back(tight.get_capacity());
	}
	EXPECT_EQ(ordinary_capacities, (std::vector<uint32_t>{2, 2, 3, 5, 5}));
	EXPECT_EQ(tight_capacities, (std::vector<uint32_t>{1, 2, 3, 4, 5}));

	ordinary.resize(1);
	EXPECT_EQ(ordinary.get_capacity(), 5u);
	ordinary.clear();
	EXPECT_EQ(ordinary.get_capacity(), 5u);
	ordinary.reset();
	EXPECT_EQ(ordinary.get_capacity(), 0u);
	EXPECT_EQ(ordinary.ptr(), nullptr);
}

// The growth rule must not wrap in a narrow index type: near its limit the
// capacity grows to exactly what is needed.
TEST_F(LocalVectorTest, GrowthStopsAtTheIndexTypeLimit) {
	LocalVector<uint8_t, uint8_t> narrow;
	for (int i = 0; i < 255; i++) {
		narrow.push_back(uint8_t(i));
	}
	EXPECT_EQ(narrow.size(), 255);
	EXPECT_EQ(narrow.get_capacity(), 255);
	for (int i = 0; i < 255; i++) {
		ASSERT_EQ(narrow[uint8_t(i)], i);
	}
}

TEST_F(LocalVectorTest, RemovalKeepsOrderOrMovesTheLast) {
	LocalVector<int> ordered = {1, 2, 3};
	ordered.remove_at(0);
	EXPECT_EQ(values_of(ordered), (std::vector<int>{2, 3}));

	LocalVector<int> unordered = {1, 2, 3};
	unordered.remove_at_unordered(0);
	EXPECT_EQ(values_of(unordered), (std::vector<int>{3, 2}));
	unordered.remove_at_unordered(1);
	EXPECT_EQ(values_of(unordered), (std::vector<int>{3}));

	LocalVector<int> erasing = {4, 5, 6, 5};
	EXPECT_TRUE(erasing.erase(4));
	EXPECT_EQ(values_of(erasing), (std::vector<int>{5, 5, 6}));
	EXPECT_FALSE(erasing.erase(9));
	EXPECT_EQ(erasing.find(5, 1), 1);
	EXPECT_EQ(erasing.find(9), -1);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(LocalVectorTest, InsertShiftsUpAndAppendsAtTheEnd) {
	LocalVector<int> vector = {1, 3};
	vector.insert(1, 2);
	vector.insert(3, 4);
	vector.insert(0, vector[3]);
	EXPECT_EQ(values_of(vector), (std::vector<int>{4, 1, 2, 3, 4}));
}

TEST_F(LocalVectorTest, BadPositionsAreReportedAndChangeNothing) {
	struct Case {
		const char *name;
		void (*call)(LocalVector<int> &);
		const char *error;
	};
	const Case cases[] = {
			{"insert", [](LocalVector<int> &p_vector) { p_vector.insert(4, 0); },
			 "Index p_pos = 4 is out of bounds (count + 1 = 4)."},
			{"remove", [](LocalVector<int> &p_vector) { p_vector.remove_at(3); },
			 "Index p_index = 3 is out of bounds (count = 3)."},
			{"remove unordered", [](LocalVector<int> &p_vector) { p_vector.remove_at_unordered(3); },
			 "Index p_index = 3 is out of bounds (count = 3)."},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		capture.clear();
		LocalVector<int> vector = {1, 2, 3};
		c.call(vector);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.error});
		EXPECT_EQ(values_of(vector), (std::vector<int>{1, 2, 3}));
	}
}

TEST_F(LocalVectorTest, ReservingBelowTheCountWarnsOnlyWhenVerbose) {
	LocalVector<int> vector = {1, 2, 3};
	vector.reserve(1);
	EXPECT_TRUE(capture.get_errors().empty());
	os.set_stdout_verbose(true);
	vector.reserve(1);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "reserve() called with a capacity smaller than the current size. This is likely a mistake.");
}

TEST_F(LocalVectorTest, ElementsAreConstructedAndDestroyedOnce) {
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		LocalVector<Counted> vector;
		vector.resize(3);
		EXPECT_EQ(Counted::live, 3);
		vector.push_back(Counted(7));
		vector.insert(0, Counted(8));
		EXPECT_EQ(Counted::live, 5);
		vector.remove_at(1);
		vector.remove_at_unordered(0);
		EXPECT_EQ(Counted::live, 3);
		LocalVector<Counted> copy = vector;
		EXPECT_EQ(Counted::live, 6);
		LocalVector<Counted> moved = static_cast<LocalVector<Counted> &&>(copy);
		EXPECT_EQ(Counted::live, 6);
		vector.resize(1);
		EXPECT_EQ(Counted::live, 4);
	}
	EXPECT_EQ(Counted::live, 0);
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST(LocalVectorDeathTest, FatalChecksStopTheProcess) {
	LocalVector<int> vector = {1, 2, 3};
	EXPECT_DEATH(vector[3] = 0, "FATAL: Index p_index = 3 is out of bounds \\(count = 3\\)\\.");

	LocalVector<uint8_t, uint8_t> full;
	full.resize(255);
	EXPECT_DEATH(full.push_back(0), "Out of memory");

	LocalVector<int> empty;
	EXPECT_DEATH(
			{
				AllocationFailureScope failure;
				empty.push_back(1);
			},
			"Out of memory");
}

} // namespace test_local_vector_local
