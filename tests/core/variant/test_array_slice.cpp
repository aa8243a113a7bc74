#include "core/variant/array.h"

#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_array_slice_local {

Array range_array(int p_count) {
	Array array;
	for (int i = 0; i < p_count; i++) {
		array.push_back(Variant(i));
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

TEST(ArraySlice, BoundsAndSteps) {
	const Array source = range_array(5);
	struct Case {
		int begin;
		int end;
		int step;
		std::vector<int> expected;
		std::string error;
	};
	const Case cases[] = {
			{1, 3, 1, {1, 2}, ""},
			{0, 5, 2, {0, 2, 4}, ""},
			{0, 4, 3, {0, 3}, ""},
			{4, -6, -1, {4, 3, 2, 1, 0}, ""},
			{4, 0, -2, {4, 2}, ""},
			{-2, INT32_MAX, 1, {3, 4}, ""},
			{-10, 2, 1, {0, 1}, ""},
			{1, 5, INT32_MAX, {1}, ""},
			{3, -6, INT32_MIN, {3}, ""},
			{2, 2, 1, {}, ""},
			{5, 0, 1, {}, ""},
			{-10, 2, -1, {}, ""},
			{3, 1, 1, {}, "Slice step is positive, but bounds are decreasing."},
			{1, 3, -1, {}, "Slice step is negative, but bounds are increasing."},
			{0, 5, 0, {}, "Slice step cannot be zero."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		const Array result = source.slice(c.begin, c.end, c.step);
		EXPECT_EQ(ints_of(result), c.expected) << c.begin << " " << c.end << " " << c.step;
		const std::vector<std::string> errors = capture.get_shown_errors();
		if (c.error.empty()) {
			EXPECT_TRUE(errors.empty()) << c.begin << " " << c.end << " " << c.step;
		} else {
			ASSERT_EQ(errors.size(), 1u);
			EXPECT_EQ(errors[0], c.error);
		}
	}
	EXPECT_TRUE(Array().slice(0, 5, 1).is_empty());
}

TEST(ArraySlice, CheckTextsOfRefusals) {
	const Array source = range_array(3);
	ErrorCapture capture;
	source.slice(0, 2, 0);
	source.slice(2, 0, 1);
	source.slice(0, 2, -1);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Condition \"p_step == 0\" is true. Returning: result");
	EXPECT_EQ(errors[1].error, "Condition \"p_step > 0 && begin > end\" is true. Returning: result");
	EXPECT_EQ(errors[2].error, "Condition \"p_step < 0 && begin < end\" is true. Returning: result");
}

TEST(ArraySlice, KeepsTypeButNotReadOnly) {
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	typed.push_back(Variant(1));
	typed.push_back(Variant(2));
	typed.make_read_only();
	ErrorCapture capture;
	const Array copies[] = {typed.slice(0, 1), typed.slice(0, 0, 0), typed.duplicate(), typed.duplicate(true)};
	for (const Array &copy : copies) {
		EXPECT_TRUE(typed.is_same_typed(copy));
		EXPECT_FALSE(copy.is_read_only());
	}
}

TEST(ArraySlice, DeepFlagCopiesNestedContainers) {
	const Array nested{Variant(1)};
	const Array source{Variant(nested), Variant(2)};
	Array shallow = source.slice(0, 1);
	Array deep = source.slice(0, 1, 1, true);
	Array deep_nested = deep[0];
	deep_nested.push_back(Variant(9));
	EXPECT_EQ(nested.size(), 1);
	Array shallow_nested = shallow[0];
	EXPECT_TRUE(shallow_nested.is_same_instance(nested));
}

TEST(ArrayDuplicate, ShallowSharesNestedDeepCopiesThem) {
	Dictionary dictionary;
	dictionary[Variant("k")] = Variant(Array{Variant(1)});
	const Array nested{Variant(1)};
	Array source{Variant(nested), Variant(dictionary), Variant("text")};

	Array shallow = source.duplicate();
	shallow.push_back(Variant(4));
	EXPECT_EQ(source.size(), 3);
	EXPECT_TRUE(Array(shallow[0]).is_same_instance(nested));

	const Array deeps[] = {source.duplicate(true), source.duplicate_deep(DEEP_DUPLICATE_ALL)};
	for (const Array &deep : deeps) {
		EXPECT_EQ(deep, source);
		Array(deep[0]).push_back(Variant(2));
		Array(Dictionary(deep[1])[Variant("k")]).push_back(Variant(2));
		EXPECT_EQ(nested.size(), 1);
		EXPECT_EQ(Array(dictionary[Variant("k")]).size(), 1);
	}
}

TEST(ArrayDuplicate, SelfContainingStopsPastHundredLevels) {
	Array self;
	self.push_back(Variant(self));
	ErrorCapture capture;
	const Array copy = self.duplicate(true);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Max recursion reached"});
	Array level = copy;
	int depth = 1;
	while (!level.is_empty()) {
		EXPECT_FALSE(level.is_same_instance(self));
		level = level[0];
		depth++;
	}
	EXPECT_EQ(depth, 102);
	self.clear();
}

} // namespace test_array_slice_local
