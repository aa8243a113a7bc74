#include "core/templates/vector.h"

#include "core/string/ustring.h"

#include "tests/support/capture_logger.h"
#include "tests/support/container_contents.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace test_vector_local {

class VectorTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture capture;
};

TEST_F(VectorTest, IsOnePointerWide) {
	EXPECT_EQ(sizeof(Vector<int>), sizeof(void *));
	EXPECT_EQ(sizeof(Vector<Vector<int>>), sizeof(void *));
}

TEST_F(VectorTest, WriteProxyWritesThroughAPrivateCopy) {
	const Vector<int> original = {1, 2, 3};
	Vector<int> copy = original;
	copy.write[1] = 5;
	EXPECT_EQ(values_of(original), (std::vector<int>{1, 2, 3}));
	EXPECT_EQ(values_of(copy), (std::vector<int>{1, 5, 3}));
}

TEST_F(VectorTest, SliceClampsAndCountsFromTheEnd) {
	struct Case {
		int64_t begin;
		int64_t end;
		std::vector<int> expected;
	};
	const Case cases[] = {
			{-2, INT64_MAX, {2, 3}}, {0, 2, {1, 2}}, {1, -1, {2}}, {-10, 10, {1, 2, 3}}, {1, 1, {}},
	};
	const Vector<int> vector = {1, 2, 3};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.begin << ", " << c.end);
		EXPECT_EQ(values_of(vector.slice(c.begin, c.end)), c.expected);
	}
	EXPECT_TRUE(capture.get_errors().empty());

	const Vector<int> reversed = vector.slice(2, 1);
	EXPECT_TRUE(reversed.is_empty());
	EXPECT_EQ(reversed.ptr(), nullptr);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"begin > end\" is true. Returning: result"});
}

TEST_F(VectorTest, ReserveAppliesTheGrowthRuleAndReserveExactDoesNot) {
	Vector<int> grown = {1, 2};
	EXPECT_EQ(grown.reserve(3), OK);
	EXPECT_EQ(grown.capacity(), 3u);
	EXPECT_EQ(grown.reserve(4), OK);
	EXPECT_EQ(grown.capacity(), 5u);
	EXPECT_EQ(grown.reserve(6), OK);
	EXPECT_EQ(grown.capacity(), 8u);
	EXPECT_EQ(grown.size(), 2);

	Vector<int> exact;
	EXPECT_EQ(exact.reserve_exact(1), OK);
	EXPECT_EQ(exact.capacity(), 1u);
	EXPECT_EQ(exact.size(), 0);

	EXPECT_EQ(exact.reserve(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(exact.reserve_exact(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>(2, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER"));
}

TEST_F(VectorTest, ReservingBelowTheSizeWarnsOnlyWhenVerbose) {
	Vector<int> vector = {1, 2, 3, 4, 5};
	const uint64_t capacity = vector.capacity();
	EXPECT_EQ(vector.reserve(1), OK);
	EXPECT_TRUE(capture.get_errors().empty());

	os.set_stdout_verbose(true);
	EXPECT_EQ(vector.reserve(1), OK);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error,
			  "reserve() called with a capacity smaller than the current size. This is likely a mistake.");
	EXPECT_EQ(errors[0].type, ERROR_TYPE_WARNING);
	EXPECT_EQ(vector.capacity(), capacity);
	EXPECT_EQ(vector.size(), 5);
}

TEST_F(VectorTest, SearchAndEdit) {
	Vector<int> vector = {4, 5, 4, 6};
	EXPECT_EQ(vector.find(4), 0);
	EXPECT_EQ(vector.find(4, 1), 2);
	EXPECT_EQ(vector.find(7), -1);
	EXPECT_TRUE(vector.has(6));
	EXPECT_TRUE(vector.erase(4));
	EXPECT_FALSE(vector.erase(9));
	EXPECT_EQ(values_of(vector), (std::vector<int>{5, 4, 6}));

	vector.fill(1);
	EXPECT_EQ(values_of(vector), (std::vector<int>{1, 1, 1}));
	EXPECT_TRUE(vector == (Vector<int>{1, 1, 1}));
	EXPECT_TRUE(vector != (Vector<int>{1, 1}));

	vector.clear();
	EXPECT_EQ(vector.ptr(), nullptr);
}

TEST_F(VectorTest, AppendArrayAppendsItselfAndOthers) {
	Vector<int> vector = {1, 2};
	EXPECT_EQ(vector.append_array(vector), OK);
	EXPECT_EQ(values_of(vector), (std::vector<int>{1, 2, 1, 2}));
	EXPECT_EQ(vector.append_array(Vector<int>{3}), OK);
	EXPECT_EQ(values_of(vector), (std::vector<int>{1, 2, 1, 2, 3}));
}

// A failed growth must be reported and leave the vector as it was, not write
// past the old storage.
TEST_F(VectorTest, FailedAppendsWriteNothing) {
	Vector<int> vector = {1, 2};
	const Vector<int> more = {3, 4};
	{
		AllocationFailureScope failure;
		EXPECT_EQ(vector.push_back(3), ERR_OUT_OF_MEMORY);
	}
	{
		AllocationFailureScope failure;
		EXPECT_EQ(vector.append_array(more), ERR_OUT_OF_MEMORY);
	}
	EXPECT_EQ(values_of(vector), (std::vector<int>{1, 2}));
	EXPECT_EQ(capture.get_errors().size(), 4u);
}

// Appending an element of the vector itself must copy it before the growth
// moves or frees the storage it lives in, for elements passed by value to the
// growth path and for those passed by reference alike.
TEST_F(VectorTest, AppendingAnOwnElementThroughGrowthCopiesItFirst) {
	Vector<int> numbers = {1, 2};
	ASSERT_EQ(numbers.capacity(), 2u);
	EXPECT_EQ(numbers.push_back(numbers[0]), OK);
	EXPECT_EQ(values_of(numbers), (std::vector<int>{1, 2, 1}));

	Vector<String> texts = {"a long enough text to live on the heap", "b"};
	ASSERT_EQ(texts.capacity(), 2u);
	EXPECT_EQ(texts.push_back(texts[0]), OK);
	EXPECT_EQ(texts, Vector<String>({"a long enough text to live on the heap", "b",
									 "a long enough text to live on the heap"}));
}

// Other threads read copies of the owner's block and drop them; the owner then
// appends in place. The threads signal that they are done through a relaxed
// counter, which orders nothing, so the only thing that can order their reads
// before the owner's writes is the reference count itself: the thread sanitizer
// reports a race if the append's look at the count does not.
TEST(VectorConcurrency, AppendsInPlaceAfterOtherThreadsDropTheirCopies) {
	constexpr int THREADS = 3;
	constexpr int ROUNDS = 100;
	for (int round = 0; round < ROUNDS; round++) {
		Vector<int> owner = {0, 1, 2, 3};
		ASSERT_EQ(owner.reserve(8), OK);
		const int *block = owner.ptr();
		std::vector<Vector<int>> copies(THREADS, owner);
		std::vector<int> sums(THREADS, 0);
		std::atomic<int> done{0};
		std::vector<std::thread> threads;
		for (int t = 0; t < THREADS; t++) {
			threads.emplace_back([&copies, &sums, &done, t] {
				Vector<int> copy = static_cast<Vector<int> &&>(copies[t]);
				for (int i = 0; i < copy.size(); i++) {
					sums[t] += copy[i];
				}
				copy.clear();
				done.fetch_add(1, std::memory_order_relaxed);
			});
		}
		while (done.load(std::memory_order_relaxed) != THREADS) {
			std::this_thread::yield();
		}
		EXPECT_EQ(owner.push_back(4), OK);
		EXPECT_EQ(owner.ptr(), block); // In place: the copies were gone.
		for (std::thread &thread : threads) {
			thread.join();
		}
		EXPECT_EQ(sums, std::vector<int>(THREADS, 6));
		EXPECT_EQ(values_of(owner), (std::vector<int>{0, 1, 2, 3, 4}));
	}
}

TEST(VectorDeathTest, WriteProxyOutOfRangeIsFatal) {
	Vector<int> vector = {1, 2, 3};
	EXPECT_DEATH(
			vector.write[3] = 0,
			"FATAL: Index p_index = 3 is out of bounds \\(\\(\\(Vector<T> \\*\\)\\(this\\)\\)->_cowdata\\.size\\(\\) = "
			"3\\)\\.");
	EXPECT_DEATH((void)vector[-1], "FATAL: Index p_index = -1 is out of bounds \\(size\\(\\) = 3\\)\\.");
}

TEST_F(VectorTest, SortLeavesSharersUnchanged) {
	struct Greater {
		bool operator()(int p_a, int p_b) const { return p_a > p_b; }
	};
	Vector<int> values = {5, 3, 9, 1, 3};
	const Vector<int> shared = values;
	values.sort();
	EXPECT_EQ(values, Vector<int>({1, 3, 3, 5, 9}));
	EXPECT_EQ(shared, Vector<int>({5, 3, 9, 1, 3}));
	values.sort_custom<Greater>();
	EXPECT_EQ(values, Vector<int>({9, 5, 3, 3, 1}));

	Vector<int> empty;
	empty.sort();
	EXPECT_TRUE(empty.is_empty());
}

TEST_F(VectorTest, ReverseSwapsInPlaceAndLeavesSharersUnchanged) {
	const struct {
		Vector<String> input;
		Vector<String> expected;
	} cases[] = {
			{{}, {}},
			{{"a"}, {"a"}},
			{{"a", "b"}, {"b", "a"}},
			{{"a", "b", "c"}, {"c", "b", "a"}},
			{{"a", "b", "c", "d"}, {"d", "c", "b", "a"}},
	};
	for (const auto &c : cases) {
		Vector<String> values = c.input;
		values.reverse();
		EXPECT_EQ(values, c.expected);
		EXPECT_EQ(c.input.size(), c.expected.size());
	}
	const Vector<String> shared = {"x", "y"};
	Vector<String> copy = shared;
	copy.reverse();
	EXPECT_EQ(shared, Vector<String>({"x", "y"}));
}

} // namespace test_vector_local
