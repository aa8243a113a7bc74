#include "core/templates/fixed_vector.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_fixed_vector_local {

// Counts its live instances, so tests see construction and destruction.
struct Counted {
	static inline int live = 0;
	int value;
	Counted(int p_value = 0) : value(p_value) { live++; }
	Counted(const Counted &p_other) : value(p_other.value) { live++; }
	Counted &operator=(const Counted &) = default;
	~Counted() { live--; }
};

TEST(FixedVector, PushBackUpToCapacityThenRefuses) {
	FixedVector<int, 6> vector;
	for (int i = 0; i < 6; i++) {
		vector.push_back(i * 10);
	}
	ErrorCapture capture;
	vector.push_back(60);
	const int value = 70;
	vector.push_back(value);
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Condition \"_size >= CAPACITY\" is true.",
																	"Condition \"_size >= CAPACITY\" is true."}));
	EXPECT_EQ(vector.size(), 6u);
	EXPECT_EQ(vector[5], 50);
	const Span<int> span = vector.span();
	EXPECT_EQ(span.size(), 6u);
	EXPECT_EQ(span.ptr(), vector.ptr());
	EXPECT_EQ(span[2], 20);
}

TEST(FixedVector, ResizeInitializedZeroesNewElementsWithinCapacity) {
	struct Case {
		uint32_t from;
		uint32_t to;
		Error result;
		uint32_t size;
	};
	const Case cases[] = {
			{0, 3, OK, 3}, {2, 32, OK, 32}, {5, 1, OK, 1}, {0, 33, ERR_OUT_OF_MEMORY, 0}, {4, 40, ERR_OUT_OF_MEMORY, 4},
	};
	for (const Case &c : cases) {
		FixedVector<uint64_t, 32> vector;
		for (uint32_t i = 0; i < c.from; i++) {
			vector.push_back(~uint64_t(0));
		}
		ErrorCapture capture;
		EXPECT_EQ(vector.resize_initialized(c.to), c.result) << c.from << "->" << c.to;
		EXPECT_EQ(vector.size(), c.size) << c.from << "->" << c.to;
		for (uint32_t i = c.from; i < vector.size(); i++) {
			EXPECT_EQ(vector[i], 0u) << c.from << "->" << c.to << " at " << i;
		}
		if (c.result != OK) {
			EXPECT_EQ(
					capture.get_shown_errors(),
					std::vector<std::string>{"Condition \"p_size > CAPACITY\" is true. Returning: ERR_OUT_OF_MEMORY"});
		}
	}
}

TEST(FixedVector, ConstructsCopiesAndDestroysOnlyElementsInUse) {
	{
		FixedVector<Counted, 4> vector;
		EXPECT_EQ(Counted::live, 0);
		vector.push_back(Counted(1));
		vector.push_back(Counted(2));
		EXPECT_EQ(Counted::live, 2);
		FixedVector<Counted, 4> copy = vector;
		EXPECT_EQ(Counted::live, 4);
		EXPECT_EQ(copy[1].value, 2);
		copy.resize_initialized(1);
		EXPECT_EQ(Counted::live, 3);
		vector = copy;
		EXPECT_EQ(Counted::live, 2);
		EXPECT_EQ(vector.size(), 1u);
	}
	EXPECT_EQ(Counted::live, 0);
}

TEST(FixedVector, ReadingPastTheSizeIsFatal) {
	FixedVector<int, 4> vector;
	vector.push_back(1);
	EXPECT_DEATH((void)vector[1], "FATAL: Condition \"p_index >= _size\" is true\\.");
}

} // namespace test_fixed_vector_local
