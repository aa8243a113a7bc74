#include "core/variant/array.h"

#include "core/variant/variant.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
