#include "core/variant/array.h"

#include "tests/core/variant/test_function_callable.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_array_functional_local {

Array int_array(std::initializer_list<int> p_values) {
	Array array;
	for (int value : p_values) {
		array.push_back(Variant(value));
	}
	return array;
}

std::vector<int> ints_of(const Array &p_array) {
	std::vector<int> values;
	for (const Variant &value : p_array) {
		values.push_back(int(value));
	}
	return values;
}

// Answers p_answer(element) for a one-argument call.
Callable unary(std::function<Variant(int)> p_answer, std::shared_ptr<int> p_calls = std::make_shared<int>(0)) {
	return make_callable([p_answer](const Variant **p_args, int) { return p_answer(int(*p_args[0])); }, p_calls);
}

TEST(ArrayFunctional, FilterKeepsTrueValuesAndType) {
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	typed.append_array(int_array({1, 2, 3, 4}));
	// Any value other than its type's zero counts as true, not only bool.
	const Array kept = typed.filter(unary([](int p_value) { return Variant(p_value % 2); }));
	EXPECT_EQ(ints_of(kept), (std::vector<int>{1, 3}));
	EXPECT_TRUE(kept.is_same_typed(typed));
	EXPECT_TRUE(typed.filter(unary([](int) { return Variant(false); })).is_empty());
	EXPECT_TRUE(Array().filter(unary([](int) { return Variant(true); })).is_empty());
}

TEST(ArrayFunctional, MapGivesUntypedResults) {
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	typed.append_array(int_array({1, 2}));
	const Array mapped = typed.map(unary([](int p_value) { return Variant(String::num_int64(p_value * 10)); }));
	EXPECT_FALSE(mapped.is_typed());
	ASSERT_EQ(mapped.size(), 2);
	EXPECT_EQ(mapped[0].get_type(), Variant::STRING);
	EXPECT_EQ(String(mapped[0]), "10");
	EXPECT_EQ(String(mapped[1]), "20");
}

TEST(ArrayFunctional, ReduceSeedsFromFirstElementOnNil) {
	struct Case {
		Array array;
		Variant accumulator;
		Variant expected;
		int calls;
	};
	const Case cases[] = {
			{int_array({1, 2, 3}), Variant(), Variant(6), 2},
			{int_array({1, 2, 3}), Variant(0), Variant(6), 3},
			{int_array({1, 2, 3}), Variant(10), Variant(16), 3},
			{int_array({7}), Variant(), Variant(7), 0},
			{Array(), Variant(5), Variant(5), 0},
			{Array(), Variant(), Variant(), 0},
	};
	for (const Case &c : cases) {
		const std::shared_ptr<int> calls = std::make_shared<int>(0);
		const Callable sum = make_callable(
				[](const Variant **p_args, int) { return Variant(int64_t(*p_args[0]) + int64_t(*p_args[1])); }, calls);
		const Variant folded = c.array.reduce(sum, c.accumulator);
		EXPECT_EQ(folded.get_type(), c.expected.get_type());
		EXPECT_TRUE(folded.hash_compare(c.expected)) << c.array.size();
		EXPECT_EQ(*calls, c.calls) << c.array.size();
	}
}

TEST(ArrayFunctional, AnyAndAllStopEarly) {
	struct Case {
		Array array;
		bool any;
		int any_calls;
		bool all;
		int all_calls;
	};
	// The predicate: the element is above 2.
	const Case cases[] = {
			{int_array({1, 3, 4}), true, 2, false, 1},
			{int_array({3, 4}), true, 1, true, 2},
			{int_array({1, 2}), false, 2, false, 1},
			{Array(), false, 0, true, 0},
	};
	for (const Case &c : cases) {
		const std::shared_ptr<int> any_calls = std::make_shared<int>(0);
		const std::shared_ptr<int> all_calls = std::make_shared<int>(0);
		EXPECT_EQ(c.array.any(unary([](int p_value) { return Variant(p_value > 2); }, any_calls)), c.any);
		EXPECT_EQ(c.array.all(unary([](int p_value) { return Variant(p_value > 2); }, all_calls)), c.all);
		EXPECT_EQ(*any_calls, c.any_calls);
		EXPECT_EQ(*all_calls, c.all_calls);
	}
}

TEST(ArrayFunctional, FailedCallsReportAndGiveNeutralResults) {
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	typed.append_array(int_array({1, 2}));
	const Callable null_callable;
	ErrorCapture capture;
	const Array filtered = typed.filter(null_callable);
	EXPECT_TRUE(filtered.is_empty());
	EXPECT_FALSE(filtered.is_typed());
	EXPECT_TRUE(typed.map(null_callable).is_empty());
	EXPECT_EQ(typed.reduce(null_callable, Variant(3)).get_type(), Variant::NIL);
	EXPECT_FALSE(typed.any(null_callable));
	EXPECT_FALSE(typed.all(null_callable));
	const std::vector<CapturedError> errors = capture.get_errors();
	const std::pair<std::string, std::string> expected[] = {
			{"Method/function failed. Returning: Array()", "filter"},
			{"Method/function failed. Returning: Array()", "map"},
			{"Method/function failed. Returning: Variant()", "reduce"},
			{"Method/function failed. Returning: false", "any"},
			{"Method/function failed. Returning: false", "all"},
	};
	ASSERT_EQ(errors.size(), std::size(expected));
	for (size_t i = 0; i < errors.size(); i++) {
		EXPECT_EQ(errors[i].error, expected[i].first);
		EXPECT_EQ(errors[i].message, "Error calling method from '" + expected[i].second + "': '': Instance is null.");
	}
}

// A callable that grows the array it works on must not move the walk off its
// buffer; the walk covers the elements there were at the start.
TEST(ArrayFunctional, CallableGrowingTheArrayIsSafe) {
	for (const bool mapping : {true, false}) {
		Array array = int_array({1, 2, 3});
		const Callable grow = unary([array](int p_value) mutable {
			for (int i = 0; i < 64; i++) {
				array.push_back(Variant(i));
			}
			return Variant(p_value * 2);
		});
		const Array result = mapping ? array.map(grow) : array.filter(grow);
		const std::vector<int> expected = mapping ? std::vector<int>{2, 4, 6} : std::vector<int>{1, 2, 3};
		EXPECT_EQ(ints_of(result), expected);
		EXPECT_EQ(array.size(), 3 + 3 * 64);
	}
}

} // namespace test_array_functional_local
