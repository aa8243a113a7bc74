#include "core/templates/bin_sorted_array.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace test_bin_sorted_array_local {

// Records every index callback and keeps back-references the way an owner would.
class TrackedBins : public BinSortedArray<char> {
protected:
	void _index_changed(char &p_value, uint64_t p_new_index) override {
		calls.emplace_back(p_value, p_new_index);
		index_of[uint8_t(p_value)] = p_new_index;
	}

public:
	std::vector<std::pair<char, uint64_t>> calls;
	uint64_t index_of[256] = {};

	std::string contents() const {
		std::string text;
		for (uint64_t i = 0; i < get_array().size(); i++) {
			text += get_array()[i];
		}
		return text;
	}

	// Each bin's elements, highest bin first, separated by '|'.
	std::string bins() const {
		std::string text;
		for (uint64_t bin = get_bin_count(); bin-- > 0;) {
			const uint32_t start = get_bin_start(bin);
			text += contents().substr(start, get_bin_size(bin));
			text += bin ? "|" : "";
		}
		return text;
	}
};

class BinSortedArrayTest : public testing::Test {
protected:
	PagedArrayPool<char> pool;
	TrackedBins bins;

	void SetUp() override { bins.set_page_pool(&pool); }
	void TearDown() override { bins.reset(); }
};

TEST_F(BinSortedArrayTest, MovingUpSwapsIntoTheFrontAndBackDropsTheBin) {
	for (char value : {'p', 'q', 'r'}) {
		bins.insert(value, 0);
	}
	bins.calls.clear();
	EXPECT_EQ(bins.move(2, 1), 0u);
	EXPECT_EQ(bins.contents(), "rqp");
	EXPECT_EQ(bins.calls, (std::vector<std::pair<char, uint64_t>>{{'p', 2}, {'r', 0}}));
	EXPECT_EQ(bins.get_bin_count(), 2u);
	EXPECT_EQ(bins.get_bin_start(0), 1u);
	EXPECT_EQ(bins.get_bin_size(0), 2u);
	EXPECT_EQ(bins.get_bin_start(1), 0u);
	EXPECT_EQ(bins.get_bin_size(1), 1u);

	EXPECT_EQ(bins.move(0, 0), 0u);
	EXPECT_EQ(bins.get_bin_count(), 1u);
	EXPECT_EQ(bins.get_bin_size(0), 3u);
}

// Each step: insert or move, then the bins (highest first) that must result.
TEST_F(BinSortedArrayTest, BinsStayContiguousThroughInsertsMovesAndRemovals) {
	struct Step {
		char op;
		char value;
		uint64_t bin;
		const char *expected;
	};
	const Step steps[] = {
			{'i', 'a', 2, "a||"},	  {'i', 'b', 0, "a||b"},	{'i', 'c', 1, "a|c|b"},	 {'i', 'd', 2, "ad|c|b"},
			{'m', 'b', 3, "b|ad|c|"}, {'m', 'c', 0, "b|ad||c"}, {'r', 'a', 0, "b|d||c"}, {'m', 'b', 0, "d||cb"},
			{'r', 'd', 0, "cb"},	  {'r', 'c', 0, "b"},		{'r', 'b', 0, ""},
	};
	for (const Step &s : steps) {
		const uint64_t index = bins.index_of[uint8_t(s.value)];
		if (s.op == 'i') {
			bins.insert(s.value, s.bin);
		} else if (s.op == 'm') {
			bins.move(index, s.bin);
		} else {
			bins.remove_at(index);
		}
		std::string sorted_bins = bins.bins();
		EXPECT_EQ(sorted_bins.size(), std::string(s.expected).size()) << s.op << s.value;
		// Order inside a bin is not kept: compare each bin as a set.
		std::string expected = s.expected;
		size_t from = 0;
		while (from <= expected.size()) {
			size_t to = expected.find('|', from);
			to = to == std::string::npos ? expected.size() : to;
			std::sort(expected.begin() + from, expected.begin() + to);
			std::sort(sorted_bins.begin() + from, sorted_bins.begin() + std::min(to, sorted_bins.size()));
			from = to + 1;
		}
		EXPECT_EQ(sorted_bins, expected) << s.op << s.value;
		for (uint64_t i = 0; i < bins.get_array().size(); i++) {
			EXPECT_EQ(bins.index_of[uint8_t(bins.get_array()[i])], i) << s.op << s.value;
		}
	}
	EXPECT_EQ(bins.get_bin_count(), 0u);
}

TEST_F(BinSortedArrayTest, ReportsBadIndexesAndBins) {
	ErrorCapture capture;
	EXPECT_EQ(bins.get_bin_count(), 0u);
	EXPECT_EQ(bins.get_bin_size(0), 0u);
	EXPECT_EQ(bins.get_bin_start(0), ~0U);
	bins.insert('x', 0);
	EXPECT_EQ(bins.move(1, 1), ~uint64_t(0));
	bins.remove_at(5);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"p_bin >= get_bin_count()\" is true. Returning: 0",
										"Condition \"p_bin >= get_bin_count()\" is true. Returning: ~0U",
										"Index p_idx = 1 is out of bounds (array.size() = 1).",
										"Index p_idx = 5 is out of bounds (array.size() = 1)."}));
	EXPECT_EQ(bins.get_array().size(), 1u);
}

TEST(BinSortedArray, InsertWithoutAPagePoolAddsNothing) {
	TrackedBins bins;
	ErrorCapture capture;
	bins.insert('a', 1);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Parameter \"page_pool\" is null."});
	EXPECT_EQ(bins.get_bin_count(), 0u);
	EXPECT_TRUE(bins.calls.empty());
}

} // namespace test_bin_sorted_array_local
