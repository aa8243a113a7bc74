#include "core/variant/array.h"

#include "tests/core/variant/test_function_callable.h"
#include "tests/core/variant/test_variant_op_helpers.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_array_sort_local {

Array int_array(std::initializer_list<int> p_values) {
	Array array;
	for (int value : p_values) {
		array.push_back(Variant(value));
	}
	return array;
}

TEST(ArraySearch, FindAndRfindStarts) {
	const Array array = int_array({1, 2, 3, 2, 5});
	struct Case {
		bool reverse;
		int value;
		int from;
		int expected;
	};
	const Case cases[] = {
			{false, 2, 0, 1}, {false, 2, 2, 3}, {false, 2, -1, -1}, {false, 7, 0, -1},	{false, 2, 9, -1},
			{true, 2, -1, 3}, {true, 2, 2, 1},	{true, 5, 100, 4},	{true, 5, -100, 4}, {true, 1, 0, 0},
	};
	for (const Case &c : cases) {
		const int found = c.reverse ? array.rfind(Variant(c.value), c.from) : array.find(Variant(c.value), c.from);
		EXPECT_EQ(found, c.expected) << c.reverse << " " << c.value << " " << c.from;
	}
	EXPECT_EQ(array.count(Variant(2)), 2);
	EXPECT_TRUE(array.has(Variant(5)));
	EXPECT_FALSE(array.has(Variant(6)));
}

TEST(ArraySearch, StringAndNameMatch) {
	const Array array{Variant("a"), Variant("b"), Variant("a")};
	EXPECT_EQ(array.find(Variant(StringName("a"))), 0);
	EXPECT_EQ(array.rfind(Variant(StringName("a"))), 2);
	EXPECT_EQ(array.count(Variant(StringName("a"))), 2);
}

TEST(ArraySearch, TypedSearchConvertsOrRefuses) {
	Array array;
	array.set_typed(Variant::INT, StringName());
	ErrorCapture capture;
	EXPECT_EQ(array.find(Variant("x")), -1);
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_EQ(array.count(Variant("x")), 0);
	EXPECT_EQ(capture.get_errors().back().error,
			  "Condition \"!_p->typed.validate(value, \"count\")\" is true. Returning: 0");

	array.push_back(Variant(1));
	array.push_back(Variant(2));
	EXPECT_EQ(array.find(Variant(2.0)), 1);
	capture.clear();
	EXPECT_EQ(array.find(Variant("x")), -1);
	EXPECT_FALSE(array.has(Variant("x")));
	EXPECT_EQ(array.bsearch(Variant("x")), -1);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 6u);
	EXPECT_EQ(errors[1].error, "Condition \"!_p->typed.validate(value, \"find\")\" is true. Returning: -1");
	EXPECT_EQ(errors[2].message, "Attempted to use 'has' a variable of type 'String' into a TypedArray of type 'int'.");
	EXPECT_EQ(errors[5].error, "Condition \"!_p->typed.validate(value, \"binary search\")\" is true. Returning: -1");
}

TEST(ArraySearch, Bsearch) {
	const Array array = int_array({1, 3, 3, 5});
	EXPECT_EQ(array.bsearch(Variant(3), true), 1);
	EXPECT_EQ(array.bsearch(Variant(3), false), 3);
	EXPECT_EQ(array.bsearch(Variant(0), true), 0);
	EXPECT_EQ(array.bsearch(Variant(9), false), 4);
	EXPECT_EQ(Array().bsearch(Variant(3)), 0);
}

TEST(ArraySort, SortsAscendingAtEverySize) {
	for (int n : {0, 1, 2, 16, 17, 40, 200}) {
		Array array;
		for (int i = 0; i < n; i++) {
			array.push_back(Variant((i * 7919) % 101));
		}
		Array copy = array;
		array.sort();
		for (int i = 1; i < n; i++) {
			ASSERT_LE(int(array[i - 1]), int(array[i])) << n;
		}
		EXPECT_TRUE(copy.is_same_instance(array));
	}
}

// NaN and mixed types give an ordering that is not a strict weak order; the
// sort must stay in bounds and keep every element.
TEST(ArraySort, InconsistentValuesKeepEveryElement) {
	Array array;
	for (int i = 0; i < 300; i++) {
		switch (i % 4) {
			case 0:
				array.push_back(Variant(std::nan("")));
				break;
			case 1:
				array.push_back(Variant(double(300 - i)));
				break;
			case 2:
				array.push_back(Variant(String::num_int64(i % 13)));
				break;
			default:
				array.push_back(Variant(i % 7));
				break;
		}
	}
	Array expected = array;
	expected = Array();
	for (int i = 0; i < array.size(); i++) {
		expected.push_back(array[i]);
	}
	array.sort();
	ASSERT_EQ(array.size(), expected.size());
	for (int i = 0; i < expected.size(); i++) {
		int nan_or_equal = 0;
		for (int k = 0; k < array.size(); k++) {
			nan_or_equal += array[k].hash_compare(expected[i]) ? 1 : 0;
		}
		EXPECT_EQ(nan_or_equal, expected.count(expected[i])) << i;
	}
}

TEST(ArraySearch, MinAndMax) {
	ErrorCapture capture;
	EXPECT_EQ(Array().min().get_type(), Variant::NIL);
	EXPECT_EQ(int(int_array({3, 1, 2}).min()), 1);
	EXPECT_EQ(int(int_array({3, 1, 5}).max()), 5);
	const Variant widest = Array{Variant(1), Variant(1.5)}.max();
	EXPECT_EQ(widest.get_type(), Variant::FLOAT);
	EXPECT_EQ((Array{Variant(3), Variant("a")}.min().get_type()), Variant::NIL);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(ArraySort, NumbersOfBothKindsSortTogether) {
	Array array{Variant(3), Variant(0.5), Variant(2), Variant(-1.5)};
	array.sort();
	EXPECT_EQ(array, (Array{Variant(-1.5), Variant(0.5), Variant(2), Variant(3)}));
}

TEST(ArraySort, ShuffleKeepsEveryElement) {
	Array array;
	for (int i = 0; i < 50; i++) {
		array.push_back(Variant(i));
	}
	array.shuffle();
	bool moved = false;
	for (int i = 0; i < 50; i++) {
		EXPECT_EQ(array.count(Variant(i)), 1);
		moved = moved || int(array[i]) != i;
	}
	EXPECT_TRUE(moved);
	EXPECT_TRUE(array.has(array.pick_random()));

	Array one{Variant(1)};
	one.shuffle();
	EXPECT_EQ(one, Array{Variant(1)});
}

TEST(ArraySort, ReverseAndReadOnly) {
	Array array = int_array({1, 2, 3});
	array.reverse();
	EXPECT_EQ(array, int_array({3, 2, 1}));
	Array empty;
	empty.reverse();
	EXPECT_TRUE(empty.is_empty());

	array.make_read_only();
	ErrorCapture capture;
	array.sort();
	array.shuffle();
	array.reverse();
	EXPECT_EQ(array, int_array({3, 2, 1}));
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Array is in read-only state.", "Array is in read-only state.",
										"Array is in read-only state."}));
}

TEST(ArrayOrdering, ElementWiseThenSize) {
	struct Case {
		Array a;
		Array b;
		bool less;
	};
	const Case cases[] = {
			{int_array({1, 2}), int_array({1, 2, 0}), true},
			{int_array({2}), int_array({1, 5}), false},
			{int_array({1}), Array{Variant("a")}, true},
			{int_array({1, 2}), int_array({1, 2}), false},
			{Array{Variant(int_array({1}))}, Array{Variant(int_array({2}))}, true},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.a < c.b, c.less);
		EXPECT_EQ(c.b > c.a, c.less);
		EXPECT_EQ(c.a >= c.b, !c.less);
	}
	EXPECT_TRUE(int_array({1}) <= int_array({1}));
}

// Ordering two arrays that each hold themselves stops at the depth limit,
// reports as equality does and counts them as tied.
TEST(ArrayOrdering, SelfContainingArraysStopAtTheDepthLimit) {
	Array a;
	a.push_back(Variant(a));
	Array b;
	b.push_back(Variant(b));
	ErrorCapture capture;
	EXPECT_FALSE(a < b);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Max recursion reached"});
	EXPECT_FALSE(a < a);
	a.clear();
	b.clear();
}

Callable equals_callable(int p_wanted, Variant p_answer_when_equal = Variant(true)) {
	return make_callable([p_wanted, p_answer_when_equal](const Variant **p_args, int) {
		return int(*p_args[0]) == p_wanted ? p_answer_when_equal : Variant(false);
	});
}

// Orders a before b when a is greater: a descending order.
Callable descending(std::shared_ptr<int> p_calls = std::make_shared<int>(0)) {
	return make_callable([](const Variant **p_args, int) { return Variant(int(*p_args[0]) > int(*p_args[1]) ? 1 : 0); },
						 p_calls);
}

TEST(ArraySearch, FindCustomAndRfindCustomStarts) {
	const Array array = int_array({1, 2, 3, 2, 5});
	struct Case {
		bool reverse;
		int wanted;
		int from;
		int expected;
	};
	const Case cases[] = {
			{false, 2, 0, 1},	{false, 2, 2, 3}, {false, 2, -1, -1}, {false, 7, 0, -1},
			{false, 2, 9, -1},	{true, 2, -1, 3}, {true, 2, 2, 1},	  {true, 5, 100, 4},
			{true, 5, -100, 4}, {true, 1, 0, 0},  {true, 5, 3, -1},	  {false, 1, 0, 0},
	};
	for (const Case &c : cases) {
		const Callable callable = equals_callable(c.wanted);
		const int found = c.reverse ? array.rfind_custom(callable, c.from) : array.find_custom(callable, c.from);
		EXPECT_EQ(found, c.expected) << c.reverse << " " << c.wanted << " " << c.from;
	}
	EXPECT_EQ(Array().find_custom(equals_callable(1)), -1);
	EXPECT_EQ(Array().rfind_custom(equals_callable(1)), -1);
}

TEST(ArraySearch, CustomSearchesRefuseFailuresAndNonBool) {
	const Array array = int_array({1, 2});
	ErrorCapture capture;
	EXPECT_EQ(array.find_custom(equals_callable(2, Variant(1))), -1);
	EXPECT_EQ(array.rfind_custom(equals_callable(2, Variant(1))), -1);
	EXPECT_EQ(array.find_custom(Callable()), -1);
	EXPECT_EQ(array.rfind_custom(Callable()), -1);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 4u);
	EXPECT_EQ(errors[0].error, "Condition \"res.get_type() != Variant::Type::BOOL\" is true. Returning: ret");
	EXPECT_EQ(errors[0].message, "Error on method from 'find_custom': Return type of callable must be boolean.");
	EXPECT_EQ(errors[1].error, "Condition \"res.get_type() != Variant::Type::BOOL\" is true. Returning: -1");
	EXPECT_EQ(errors[1].message, "Error on method from 'rfind_custom': Return type of callable must be boolean.");
	EXPECT_EQ(errors[2].error, "Method/function failed. Returning: ret");
	EXPECT_EQ(errors[2].message, "Error calling method from 'find_custom': '': Instance is null.");
	EXPECT_EQ(errors[3].error, "Method/function failed. Returning: -1");
	EXPECT_EQ(errors[3].message, "Error calling method from 'rfind_custom': '': Instance is null.");
}

TEST(ArraySearch, BsearchCustom) {
	const Array array = int_array({5, 3, 3, 1});
	EXPECT_EQ(array.bsearch_custom(Variant(3), descending(), true), 1);
	EXPECT_EQ(array.bsearch_custom(Variant(3), descending(), false), 3);
	EXPECT_EQ(array.bsearch_custom(Variant(9), descending(), true), 0);
	EXPECT_EQ(array.bsearch_custom(Variant(0), descending(), false), 4);
	EXPECT_EQ(Array().bsearch_custom(Variant(3), descending()), 0);

	Array typed;
	typed.set_typed(Variant::INT, StringName());
	ErrorCapture capture;
	EXPECT_EQ(typed.bsearch_custom(Variant("x"), descending()), -1);
	EXPECT_EQ(capture.get_errors().back().error,
			  "Condition \"!_p->typed.validate(value, \"custom binary search\")\" is true. Returning: -1");
}

TEST(ArraySort, SortCustomOrdersByTheCallable) {
	for (int n : {0, 1, 2, 16, 17, 40, 200}) {
		Array array;
		for (int i = 0; i < n; i++) {
			array.push_back(Variant((i * 7919) % 101));
		}
		ErrorCapture capture;
		array.sort_custom(descending());
		for (int i = 1; i < n; i++) {
			ASSERT_GE(int(array[i - 1]), int(array[i])) << n;
		}
		EXPECT_TRUE(capture.get_errors().empty()) << n;
	}
}

// The elements are a permutation of 0..n-1; a lost or duplicated one shows.
TEST(ArraySort, SortCustomInconsistentOrFailingKeepsElements) {
	const Callable always = make_callable([](const Variant **, int) { return Variant(true); });
	struct Case {
		int count;
		Callable comparator;
		std::string first_error;
	};
	const Case cases[] = {
			{16, always, ""},
			{17, always, "bad comparison function; sorting will be broken"},
			{200, always, "bad comparison function; sorting will be broken"},
			{20, Callable(), "Error calling compare method: '': Instance is null"},
	};
	for (const Case &c : cases) {
		Array array;
		for (int i = 0; i < c.count; i++) {
			array.push_back(Variant(i * 3 % c.count));
		}
		ErrorCapture capture;
		array.sort_custom(c.comparator);
		const std::vector<CapturedError> errors = capture.get_errors();
		if (c.first_error.empty()) {
			EXPECT_TRUE(errors.empty()) << c.count;
		} else {
			ASSERT_FALSE(errors.empty()) << c.count;
			EXPECT_EQ(errors[0].shown(), c.first_error);
		}
		array.sort();
		ASSERT_EQ(array.size(), c.count);
		for (int i = 0; i < c.count; i++) {
			ASSERT_EQ(int(array[i]), i) << c.count;
		}
	}
}

TEST(ArraySort, FailedCompareCallCountsAsFalse) {
	Array array = int_array({2, 1});
	ErrorCapture capture;
	array.sort_custom(Callable());
	EXPECT_EQ(array, int_array({2, 1}));
	EXPECT_EQ(int_array({1, 3}).bsearch_custom(Variant(2), Callable()), 0);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors[0].error, "Condition \"err.error != Callable::CallError::CALL_OK\" is true. Returning: false");
}

TEST(ArraySort, SortCustomOnReadOnlyAndGrowingArray) {
	Array frozen = int_array({1, 2});
	frozen.make_read_only();
	{
		ErrorCapture capture;
		frozen.sort_custom(descending());
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Array is in read-only state."});
	}
	EXPECT_EQ(frozen, int_array({1, 2}));

	// A comparator that writes to the array being sorted must not break the sort.
	Array array;
	for (int i = 0; i < 40; i++) {
		array.push_back(Variant(i));
	}
	const Callable growing = make_callable([array](const Variant **p_args, int) mutable {
		array.push_back(Variant(-1));
		return Variant(int(*p_args[0]) > int(*p_args[1]));
	});
	array.sort_custom(growing);
	ASSERT_EQ(array.size(), 40);
	for (int i = 0; i < 40; i++) {
		EXPECT_EQ(int(array[i]), 39 - i);
	}
}

} // namespace test_array_sort_local
