#include "core/variant/variant_callable.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_variant_callable_local {

// Two different integers whose value hashes collide (found once by a birthday
// search over 0 to 400000).
constexpr int64_t COLLIDING_A = 27006;
constexpr int64_t COLLIDING_B = 122826;

TEST(VariantCallable, EqualOnlyForTheSameValueAndMethod) {
	const Callable length = Callable::create(Variant("abc"), StringName("length"));
	EXPECT_EQ(length.get_method(), StringName("length"));
	EXPECT_FALSE(length.get_object_id().is_valid());
	EXPECT_EQ(int64_t(length.call()), 3);
	EXPECT_EQ(length, Callable::create(Variant("abc"), StringName("length")));
	EXPECT_NE(length, Callable::create(Variant("abd"), StringName("length")));

	ASSERT_EQ(Variant(COLLIDING_A).hash(), Variant(COLLIDING_B).hash());
	ErrorCapture capture;
	const Callable first = Callable::create(Variant(COLLIDING_A), StringName("length"));
	const Callable second = Callable::create(Variant(COLLIDING_B), StringName("length"));
	ASSERT_EQ(first.hash(), second.hash());
	EXPECT_NE(first, second);
	EXPECT_NE(first < second, second < first);
}

} // namespace test_variant_callable_local
