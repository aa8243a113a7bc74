#include "core/variant/array.h"

#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace test_array_local {

TEST(Array, CopiesShareOneRecord) {
	Array first;
	Array second = first;
	second.push_back(Variant(1));
	EXPECT_EQ(first.size(), 1);
	EXPECT_TRUE(first.is_same_instance(second));

	Array third;
	third = first;
	third[0] = Variant("changed");
	EXPECT_EQ(first.get(0).get_type(), Variant::STRING);

	EXPECT_FALSE(Array().is_same_instance(Array()));
}

TEST(Array, ResizeSetAndClear) {
	Array array{Variant(1)};
	EXPECT_EQ(array.resize(3), OK);
	EXPECT_EQ(array.size(), 3);
	EXPECT_EQ(array[2].get_type(), Variant::NIL);
	array.set(1, Variant(2.5));
	EXPECT_EQ(double(array[1]), 2.5);
	{
		ErrorCapture capture;
		array.set(3, Variant(1));
		EXPECT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(array.resize(-1), ERR_INVALID_PARAMETER);
		EXPECT_EQ(array.reserve(-1), ERR_INVALID_PARAMETER);
		EXPECT_EQ(array.size(), 3);
	}
	array.clear();
	EXPECT_TRUE(array.is_empty());
}

TEST(Array, IndexOutOfRangeIsFatal) {
	const Array array{Variant(1)};
	EXPECT_DEATH(array[1], "");
}

TEST(Array, EqualityAndHash) {
	const Array a{Variant(1), Variant("x")};
	const Array b{Variant(1), Variant("x")};
	EXPECT_TRUE(a.recursive_equal(b, 0));
	EXPECT_EQ(a.hash(), b.hash());
	EXPECT_FALSE(a.recursive_equal(Array{Variant(1)}, 0));
	EXPECT_FALSE(a.recursive_equal(Array{Variant(1), Variant("y")}, 0));

	ErrorCapture capture;
	EXPECT_EQ(a.recursive_hash(101), 0u);
	EXPECT_TRUE(a.recursive_equal(Array{Variant(2), Variant(3)}, 101));
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Max recursion reached", "Max recursion reached"}));
}

TEST(Array, ReleasesItsRecord) {
	const int64_t blocks = Memory::get_blocks_in_use();
	{
		Array array{Variant("text"), Variant(Array{Variant(1)})};
		Array copy = array;
		copy.push_back(Variant(2));
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST(Array, ReadOnlyIsSharedAndRefusesMutation) {
	Array array{Variant(1), Variant(2)};
	Array other = array;
	other.make_read_only();
	other.make_read_only();
	EXPECT_TRUE(array.is_read_only());

	ErrorCapture capture;
	const std::vector<std::function<void()>> mutations = {
			[&] { array.set(0, Variant(5)); },
			[&] { array.push_back(Variant(5)); },
			[&] { array.push_front(Variant(5)); },
			[&] { array.append_array(Array{Variant(5)}); },
			[&] { array.clear(); },
			[&] { array.fill(Variant(5)); },
			[&] { array.erase(Variant(1)); },
			[&] { array.remove_at(0); },
			[&] { EXPECT_EQ(array.insert(0, Variant(5)), ERR_LOCKED); },
			[&] { EXPECT_EQ(array.resize(5), ERR_LOCKED); },
			[&] { EXPECT_EQ(array.reserve(5), ERR_LOCKED); },
			[&] { EXPECT_EQ(array.pop_back().get_type(), Variant::NIL); },
			[&] { EXPECT_EQ(array.pop_front().get_type(), Variant::NIL); },
			[&] { EXPECT_EQ(array.pop_at(0).get_type(), Variant::NIL); },
	};
	for (const std::function<void()> &mutate : mutations) {
		capture.clear();
		mutate();
		ASSERT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Array is in read-only state."});
		EXPECT_EQ(capture.get_errors()[0].error.rfind("Condition \"_p->read_only\" is true.", 0), 0u);
	}
	array[0] = Variant(9);
	EXPECT_EQ(array, (Array{Variant(1), Variant(2)}));
}

TEST(Array, IterationWritesUnlessReadOnly) {
	Array array{Variant(1), Variant(2)};
	for (Variant &value : array) {
		value = Variant(int(value) * 10);
	}
	EXPECT_EQ(array, (Array{Variant(10), Variant(20)}));
	array.make_read_only();
	int sum = 0;
	for (Variant &value : array) {
		sum += int(value);
		value = Variant(0);
	}
	EXPECT_EQ(sum, 30);
	const Array &view = array;
	EXPECT_EQ(int(*view.begin()), 10);
	EXPECT_EQ(view.end() - view.begin(), 2);
}

TEST(Array, PositionsCountFromTheEnd) {
	struct Case {
		int pos;
		std::vector<int> inserted;
		Error err;
	};
	const Case cases[] = {
			{3, {1, 2, 3, 9}, OK},
			{-1, {1, 2, 9, 3}, OK},
			{0, {9, 1, 2, 3}, OK},
			{4, {1, 2, 3}, ERR_INVALID_PARAMETER},
			{-4, {1, 2, 3}, ERR_INVALID_PARAMETER},
	};
	for (const Case &c : cases) {
		Array array{Variant(1), Variant(2), Variant(3)};
		ErrorCapture capture;
		EXPECT_EQ(array.insert(c.pos, Variant(9)), c.err) << c.pos;
		Array expected;
		for (int value : c.inserted) {
			expected.push_back(Variant(value));
		}
		EXPECT_EQ(array, expected) << c.pos;
		EXPECT_EQ(capture.get_errors().size(), c.err == OK ? 0u : 1u);
	}
	Array array{Variant(1), Variant(2), Variant(3)};
	ErrorCapture capture;
	EXPECT_EQ(array.insert(4, Variant(9)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(array.insert(-4, Variant(9)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(
			capture.get_shown_errors(),
			(std::vector<std::string>{
					"The calculated index 4 is out of bounds (the array has 3 elements). Leaving the array untouched.",
					"The calculated index -1 is out of bounds (the array has 3 elements). Leaving the array "
					"untouched."}));
}

TEST(Array, RemoveAndPop) {
	Array array{Variant(1), Variant(2), Variant(3), Variant(4)};
	array.remove_at(-1);
	EXPECT_EQ(int(array.pop_at(-3)), 1);
	EXPECT_EQ(int(array.pop_front()), 2);
	EXPECT_EQ(int(array.pop_back()), 3);
	EXPECT_TRUE(array.is_empty());
	{
		ErrorCapture capture;
		EXPECT_EQ(array.pop_back().get_type(), Variant::NIL);
		EXPECT_EQ(array.pop_front().get_type(), Variant::NIL);
		EXPECT_EQ(array.pop_at(0).get_type(), Variant::NIL);
		EXPECT_TRUE(capture.get_errors().empty());
	}
	array = Array{Variant(1), Variant(2), Variant(3)};
	ErrorCapture capture;
	array.remove_at(-4);
	EXPECT_EQ(array.pop_at(5).get_type(), Variant::NIL);
	EXPECT_EQ(array.size(), 3);
	EXPECT_EQ(
			capture.get_shown_errors(),
			(std::vector<std::string>{
					"The calculated index -1 is out of bounds (the array has 3 elements). Leaving the array untouched.",
					"The calculated index 5 is out of bounds (the array has 3 elements). Leaving the array untouched "
					"and returning `null`."}));
}

TEST(Array, FrontBackAndFill) {
	Array array{Variant(1), Variant(2)};
	EXPECT_EQ(int(array.front()), 1);
	EXPECT_EQ(int(array.back()), 2);
	array.fill(Variant("x"));
	EXPECT_EQ(array, (Array{Variant("x"), Variant("x")}));

	ErrorCapture capture;
	EXPECT_EQ(Array().front().get_type(), Variant::NIL);
	EXPECT_EQ(Array().back().get_type(), Variant::NIL);
	EXPECT_EQ(Array().pick_random().get_type(), Variant::NIL);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Can't take value from empty array.", "Can't take value from empty array.",
										"Can't take value from empty array."}));
}

TEST(Array, AppendAndErase) {
	Array array{Variant(1), Variant(2)};
	array.append_array(array);
	EXPECT_EQ(array, (Array{Variant(1), Variant(2), Variant(1), Variant(2)}));
	array.erase(Variant(2));
	EXPECT_EQ(array, (Array{Variant(1), Variant(1), Variant(2)}));
	array.erase(Variant(7));
	EXPECT_EQ(array.size(), 3);

	Array names{Variant(StringName("a"))};
	names.erase(Variant("a"));
	EXPECT_EQ(names.size(), 1);
}

// Each nesting level under == costs two recursion counts, so the limit of 100
// is crossed 51 levels down.
// The source is an element of the receiver, kept alive only by it: appending or
// assigning must take its elements before the receiver's storage is released.
TEST(Array, AppendAndAssignFromOneOfItsOwnElements) {
	const auto inner_of = [](const Array &p_outer) -> const Array & { return VariantInternal::get<Array>(p_outer[0]); };
	Array assigning{Variant(Array{1, 2})};
	assigning.assign(inner_of(assigning));
	EXPECT_EQ(assigning, (Array{1, 2}));

	Array appending{Variant(Array{3})};
	appending.append_array(inner_of(appending));
	EXPECT_EQ(appending, (Array{Array{3}, 3}));
	appending.append_array(appending);
	EXPECT_EQ(appending.size(), 4);
}

TEST(Array, EqualityStopsFiftyOneLevelsDown) {
	const auto nested = [](int p_levels) {
		Array array{Variant(1)};
		for (int i = 0; i < p_levels; i++) {
			array = Array{Variant(array)};
		}
		return array;
	};
	for (const int levels : {50, 51}) {
		ErrorCapture capture;
		EXPECT_TRUE(nested(levels) == nested(levels));
		EXPECT_EQ(capture.get_errors().size(), levels == 51 ? 1u : 0u) << levels;
	}
}

TEST(Array, EqualityWithNaNAndEmptyHash) {
	Array array{Variant(std::nan(""))};
	Array same = array;
	EXPECT_TRUE(array == same);
	EXPECT_TRUE(array != Array{Variant(std::nan(""))});
	EXPECT_EQ(Array().hash(), 0xF4627479u);
}

} // namespace test_array_local
