#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

namespace test_variant_iterate_local {

// Runs the for-loop protocol and joins what it yields; a false validity ends the
// text with "!".
String iterate(const Variant &p_container) {
	String out;
	Variant iter;
	bool valid = true;
	bool more = p_container.iter_init(iter, valid);
	int guard = 0;
	while (valid && more && guard++ < 100) {
		const Variant element = p_container.iter_get(iter, valid);
		out += (out.is_empty() ? "" : " ") + element.stringify();
		more = p_container.iter_next(iter, valid);
	}
	return valid ? out : out + "!";
}

TEST(VariantIterate, YieldsRangesCharactersElementsAndKeys) {
	Dictionary dictionary;
	dictionary["b"] = 1;
	dictionary["a"] = 2;
	struct Case {
		Variant container;
		const char *expected;
	};
	const Case cases[] = {
			{3, "0 1 2"},
			{0, ""},
			{-2, ""},
			{2.5, "0.0 1.0 2.0"},
			{Vector2(0.5f, 2), "0.5 1.5"},
			{Vector2i(2, 4), "2 3"},
			{Vector3(10, 0, -3), "10.0 7.0 4.0 1.0"},
			{Vector3(0, 10, 0), ""},
			{Vector3(5, 5, 1), ""},
			{Vector3i(0, 5, 2), "0 2 4"},
			{"abc", "a b c"},
			{"", ""},
			{Array{1, "x"}, "1 x"},
			{PackedByteArray{7, 8}, "7 8"},
			{PackedInt64Array{int64_t(1) << 40}, "1099511627776"},
			{PackedColorArray{Color(1, 0, 0)}, "(1.0, 0.0, 0.0, 1.0)"},
			{dictionary, "b a"},
			{AABB(), "!"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(iterate(c.container), String(c.expected)) << c.container.stringify().utf8().get_data();
	}
}

TEST(VariantIterate, EmptyContainersLeaveTheIterator) {
	Variant iter = "untouched";
	bool valid = false;
	EXPECT_FALSE(Variant("").iter_init(iter, valid));
	EXPECT_TRUE(valid);
	EXPECT_EQ(String(iter), "untouched");
	EXPECT_FALSE(Variant(-1).iter_init(iter, valid));
	EXPECT_EQ(int(iter), 0);
}

TEST(VariantIterate, ErasingTheCurrentKeyEndsTheLoop) {
	Dictionary dictionary;
	dictionary["a"] = 1;
	dictionary["b"] = 2;
	const Variant container = dictionary;
	Variant iter;
	bool valid = false;
	ASSERT_TRUE(container.iter_init(iter, valid));
	dictionary.erase(iter);
	EXPECT_FALSE(container.iter_next(iter, valid));
	EXPECT_TRUE(valid);
}

} // namespace test_variant_iterate_local
