#include "core/templates/sort_array.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace test_sort_array_local {

// Deterministic generator, so every run sorts the same inputs.
struct Lcg {
	uint32_t state;
	uint32_t next() {
		state = state * 1664525u + 1013904223u;
		return state >> 8;
	}
};

std::vector<int> make_random(int p_len) {
	Lcg lcg{12345};
	std::vector<int> values(p_len);
	for (int &v : values) {
		v = static_cast<int>(lcg.next() % 100);
	}
	return values;
}

struct OrderCase {
	const char *name;
	int (*value_at)(int p_index, int p_len);
};

TEST(SortArray, SortsEveryShapeOfInputAscending) {
	const OrderCase cases[] = {
			{"sorted", [](int i, int) { return i; }},
			{"reversed", [](int i, int n) { return n - i; }},
			{"scrambled", [](int i, int) { return (i * 7919 + 13) % 101; }},
			{"equal", [](int, int) { return 7; }},
			{"organ pipe", [](int i, int n) { return std::min(i, n - i); }},
	};
	for (const OrderCase &c : cases) {
		for (int len : {0, 1, 2, 15, 16, 17, 100, 1000}) {
			std::vector<int> values(len);
			for (int i = 0; i < len; i++) {
				values[i] = c.value_at(i, len);
			}
			std::vector<int> expected = values;
			std::sort(expected.begin(), expected.end());
			SortArray<int>().sort(values.data(), len);
			EXPECT_EQ(values, expected) << c.name << " of " << len;
		}
	}
}

TEST(SortArray, CustomComparatorOrdersDescending) {
	std::vector<int> values = make_random(300);
	std::vector<int> expected = values;
	std::sort(expected.begin(), expected.end(), std::greater<int>());
	SortArray<int, std::greater<int>>().sort(values.data(), 300);
	EXPECT_EQ(values, expected);
}

TEST(SortArray, PartialSortPlacesTheSmallestFirst) {
	int values[] = {5, 9, 1, 7, 3, 8, 2, 6, 4, 0};
	SortArray<int>().partial_sort(0, 10, 3, values);
	EXPECT_EQ(values[0], 0);
	EXPECT_EQ(values[1], 1);
	EXPECT_EQ(values[2], 2);
	std::vector<int> rest(values + 3, values + 10);
	std::sort(rest.begin(), rest.end());
	EXPECT_EQ(rest, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));

	std::vector<int> random = make_random(500);
	std::vector<int> expected = random;
	std::sort(expected.begin(), expected.end());
	SortArray<int>().partial_sort(0, 500, 40, random.data());
	EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 40, random.begin()));
}

// An element of the bounded-sort tests. Guards sit just outside the sorted
// range; touching one means a scan left the range.
struct Item {
	float key = 0.0f;
	int kind = 0;
	int id = 0;
};

constexpr int GUARD_KIND = -1;
constexpr int GUARDS = 4;

enum class Order {
	FLOAT_LESS,
	ALWAYS_TRUE,
	MIXED_KINDS,
	RANDOM_ANSWERS,
};

struct ProbeState {
	Order order = Order::FLOAT_LESS;
	bool touched_guard = false;
	Lcg lcg{99};
};

// Inconsistent on purpose: NaN keys, unrelated kinds, arbitrary answers.
struct ProbingComparator {
	ProbeState *state = nullptr;
	bool operator()(const Item &p_a, const Item &p_b) const {
		if (p_a.kind == GUARD_KIND || p_b.kind == GUARD_KIND) {
			state->touched_guard = true;
		}
		switch (state->order) {
			case Order::FLOAT_LESS:
				return p_a.key < p_b.key;
			case Order::ALWAYS_TRUE:
				return true;
			case Order::MIXED_KINDS:
				return p_a.kind == p_b.kind && p_a.key < p_b.key;
			case Order::RANDOM_ANSWERS:
				return (state->lcg.next() & 1) != 0;
		}
		return false;
	}
};

enum class Shape {
	RANDOM,
	ASCENDING,
	DESCENDING,
};

struct BoundedCase {
	const char *name;
	Order order;
	Shape shape;
	float nan_share; // Fraction of keys replaced by NaN.
};

float make_key(Shape p_shape, int p_index, int p_len, Lcg &r_lcg) {
	switch (p_shape) {
		case Shape::RANDOM:
			return static_cast<float>(r_lcg.next() % 1000);
		case Shape::ASCENDING:
			return static_cast<float>(p_index);
		case Shape::DESCENDING:
			return static_cast<float>(p_len - p_index);
	}
	return 0.0f;
}

std::vector<Item> make_items(const BoundedCase &p_case, int p_len, uint32_t p_seed) {
	Lcg lcg{p_seed};
	std::vector<Item> items(p_len + 2 * GUARDS, Item{0.0f, GUARD_KIND, -1});
	for (int i = 0; i < p_len; i++) {
		Item &item = items[GUARDS + i];
		item.id = i;
		item.kind = static_cast<int>(lcg.next() % 3);
		item.key = make_key(p_case.shape, i, p_len, lcg);
		if (static_cast<float>(lcg.next() % 1000) < p_case.nan_share * 1000.0f) {
			item.key = std::numeric_limits<float>::quiet_NaN();
		}
	}
	return items;
}

// Sorts the unguarded middle of p_items and checks that no guard was read or
// moved and that the middle holds a permutation of its ids.
template <bool V>
void expect_bounded_sort(std::vector<Item> p_items, Order p_order, const std::string &p_label) {
	const int len = static_cast<int>(p_items.size()) - 2 * GUARDS;
	ProbeState state;
	state.order = p_order;
	SortArray<Item, ProbingComparator, V> sorter;
	sorter.compare.state = &state;
	sorter.sort(p_items.data() + GUARDS, len);

	EXPECT_FALSE(state.touched_guard) << p_label;
	std::vector<int> ids;
	for (int i = 0; i < static_cast<int>(p_items.size()); i++) {
		const bool guard = i < GUARDS || i >= GUARDS + len;
		EXPECT_EQ(p_items[i].kind == GUARD_KIND, guard) << p_label << " slot " << i;
		if (!guard) {
			ids.push_back(p_items[i].id);
		}
	}
	std::sort(ids.begin(), ids.end());
	for (int i = 0; i < len; i++) {
		ASSERT_EQ(ids[i], i) << p_label << ": the result is not a permutation of the input";
	}
}

template <bool V>
void expect_bounded_sort(const BoundedCase &p_case, int p_len, uint32_t p_seed) {
	expect_bounded_sort<V>(make_items(p_case, p_len, p_seed), p_case.order,
						   std::string(p_case.name) + " of " + std::to_string(p_len) + " seed " +
								   std::to_string(p_seed));
}

TEST(SortArray, InconsistentOrdersStayInsideTheRange) {
	const BoundedCase cases[] = {
			{"NaN among ascending keys", Order::FLOAT_LESS, Shape::ASCENDING, 0.2f},
			{"NaN among descending keys", Order::FLOAT_LESS, Shape::DESCENDING, 0.3f},
			{"NaN among random keys", Order::FLOAT_LESS, Shape::RANDOM, 0.3f},
			{"mostly NaN keys", Order::FLOAT_LESS, Shape::RANDOM, 0.8f},
			{"always true", Order::ALWAYS_TRUE, Shape::RANDOM, 0.0f},
			{"mixed kinds", Order::MIXED_KINDS, Shape::RANDOM, 0.0f},
			{"random answers", Order::RANDOM_ANSWERS, Shape::RANDOM, 0.0f},
	};
	ErrorCapture capture;
	for (const BoundedCase &c : cases) {
		for (int len : {2, 16, 17, 40, 150, 300}) {
			for (uint32_t seed = 1; seed <= 20; seed++) {
				expect_bounded_sort<false>(c, len, seed);
			}
		}
		// The validated sort takes the same bounded paths and reports each stop; a
		// few runs keep the output short.
		for (int len : {17, 40}) {
			expect_bounded_sort<true>(c, len, 1);
		}
	}
}

TEST(SortArray, OneNaNKeyCannotPushAScanOffTheFront) {
	// Found by search: with this single NaN the quicksort phase leaves a small
	// key behind larger ones only, and an unbounded final pass runs past index 0.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float keys[] = {6, 0, 6, 8, 5, 9, 8, 0, 9, 0, 8, 6, 2, 9, 4, 7, nan,
						  4, 3, 3, 9, 5, 6, 7, 3, 6, 7, 4, 4, 2, 4, 6, 5};
	std::vector<Item> items(std::size(keys) + 2 * GUARDS, Item{0.0f, GUARD_KIND, -1});
	for (int i = 0; i < static_cast<int>(std::size(keys)); i++) {
		items[GUARDS + i] = Item{keys[i], 0, i};
	}
	ErrorCapture capture;
	expect_bounded_sort<false>(items, Order::FLOAT_LESS, "one NaN");
	expect_bounded_sort<true>(items, Order::FLOAT_LESS, "one NaN, validated");
}

TEST(SortArray, ValidationReportsABadComparison) {
	const BoundedCase always_true{"always true", Order::ALWAYS_TRUE, Shape::RANDOM, 0.0f};
	{
		ErrorCapture capture;
		expect_bounded_sort<true>(always_true, 40, 1);
		ASSERT_FALSE(capture.get_errors().empty());
		EXPECT_EQ(capture.get_errors()[0].error, "bad comparison function; sorting will be broken");
	}
	{
		ErrorCapture capture;
		expect_bounded_sort<false>(always_true, 40, 1);
		EXPECT_TRUE(capture.get_errors().empty());
	}
}

TEST(SortArray, ConsistentOrderWithValidationReportsNothing) {
	ErrorCapture capture;
	std::vector<int> values = make_random(1000);
	SortArray<int, Comparator<int>, true>().sort(values.data(), 1000);
	EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
	EXPECT_TRUE(capture.get_errors().empty());
}

} // namespace test_sort_array_local
