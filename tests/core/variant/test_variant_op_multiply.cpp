#include "core/variant/variant.h"

#include "tests/core/variant/test_variant_op_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace test_variant_op_multiply_local {

constexpr Variant::Operator MUL = Variant::OP_MULTIPLY;
constexpr int64_t INT64_LOWEST = std::numeric_limits<int64_t>::min();
constexpr int64_t INT64_HIGHEST = std::numeric_limits<int64_t>::max();
const float INF32 = std::numeric_limits<float>::infinity();

struct ProductCase {
	Variant a;
	Variant b;
	Variant expected;
};

void expect_products(const ProductCase *p_cases, size_t p_count) {
	for (size_t i = 0; i < p_count; i++) {
		const ProductCase &c = p_cases[i];
		const OpOutcome outcome = apply_op(MUL, c.a, c.b);
		EXPECT_TRUE(outcome.valid) << i;
		EXPECT_EQ(outcome.value.get_type(), c.expected.get_type()) << i;
		EXPECT_TRUE(outcome.value.hash_compare(c.expected)) << i << ": " << outcome.value.stringify().utf8().get_data();
	}
}

TEST(VariantOpMultiply, NumbersAndScalings) {
	const ProductCase cases[] = {
			{Variant(INT64_HIGHEST), Variant(2), Variant(-2)},
			{Variant(int64_t(1) << 62), Variant(4), Variant(0)},
			{Variant(INT64_LOWEST), Variant(-1), Variant(INT64_LOWEST)},
			{Variant(int64_t(9007199254740993)), Variant(1.0), Variant(9007199254740992.0)},
			{Variant(1.0), Variant(int64_t(9007199254740993)), Variant(9007199254740992.0)},
			{Variant(0.1), Variant(3.0), Variant(0.1 * 3.0)},
			{Variant(1e308), Variant(10.0), Variant(std::numeric_limits<double>::infinity())},
			// Only the low 32 bits of an int meet an integer vector, and products wrap.
			{Variant(Vector2i(2, 3)), Variant(int64_t(4294967298)), Variant(Vector2i(4, 6))},
			{Variant(Vector2i(65536, 3)), Variant(65536), Variant(Vector2i(0, 196608))},
			{Variant(-1), Variant(Vector3i(1, -2, std::numeric_limits<int32_t>::min())),
			 Variant(Vector3i(-1, 2, std::numeric_limits<int32_t>::min()))},
			{Variant(Vector4i(65536, 2, 3, 4)), Variant(Vector4i(65536, -2, 0, 1)), Variant(Vector4i(0, -4, 0, 4))},
			// An integer vector with a float gives the float vector of its size.
			{Variant(Vector2i(16777217, 0)), Variant(1.0), Variant(Vector2(16777216, 0))},
			{Variant(0.5), Variant(Vector3i(3, 4, -1)), Variant(Vector3(1.5, 2, -0.5))},
			{Variant(Vector4i(1, 2, 3, 4)), Variant(0.5), Variant(Vector4(0.5, 1, 1.5, 2))},
			// An int becomes the nearest 32-bit float directly, never through a double.
			{Variant(Vector2(1, 1)), Variant(16777217), Variant(Vector2(16777216, 16777216))},
			{Variant(Vector2(1, 1)), Variant(int64_t(9007199791611905)),
			 Variant(Vector2(9007200328482816.0f, 9007200328482816.0f))},
			{Variant(Vector3(1, 1, 1)), Variant(1e39), Variant(Vector3(INF32, INF32, INF32))},
			{Variant(2), Variant(Vector4(1, 2, 3, 4)), Variant(Vector4(2, 4, 6, 8))},
			{Variant(Vector2(1, 2)), Variant(Vector2(3, 4)), Variant(Vector2(3, 8))},
			{Variant(Vector3(1, 2, 3)), Variant(Vector3(-1, 0.5, 2)), Variant(Vector3(-1, 1, 6))},
			{Variant(Color(0.2, 0.4, 0.6, 1.0)), Variant(0.5), Variant(Color(0.1, 0.2, 0.3, 0.5))},
			{Variant(2), Variant(Color(0.25, 0.5, 1, 1)), Variant(Color(0.5, 1, 2, 2))},
			{Variant(Color(1, 2, 3, 4)), Variant(Color(0.5, 0.5, 2, 0)), Variant(Color(0.5, 1, 6, 0))},
			// A quaternion times a number is a plain scaling.
			{Variant(Quaternion(0, 0, 0, 1)), Variant(2.0), Variant(Quaternion(0, 0, 0, 2))},
			{Variant(3), Variant(Quaternion(1, 2, 3, 4)), Variant(Quaternion(3, 6, 9, 12))},
			{Variant(Basis()), Variant(3), Variant(Basis(3, 0, 0, 0, 3, 0, 0, 0, 3))},
			{Variant(Transform3D(Basis(), Vector3(1, 2, 3))), Variant(2.0),
			 Variant(Transform3D(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), Vector3(2, 4, 6)))},
			{Variant(Transform2D(1, 2, 3, 4, 5, 6)), Variant(2), Variant(Transform2D(2, 4, 6, 8, 10, 12))},
	};
	expect_products(cases, std::size(cases));
}

TEST(VariantOpMultiply, RotationsAndMatrices) {
	const Basis stretch(2, 0, 0, 0, 1, 0, 0, 0, 1);
	const Transform3D shifted(Basis(), Vector3(1, 0, 0));
	// Rotates a quarter turn about z: (x, y) to (-y, x).
	const Basis quarter(0, -1, 0, 1, 0, 0, 0, 0, 1);
	const Projection projection(Vector4(2, 0, 0, 0), Vector4(0, 3, 0, 0), Vector4(0, 0, 4, 0), Vector4(1, 2, 3, 1));
	const Projection translation(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(5, 6, 7, 1));
	const ProductCase cases[] = {
			{Variant(Quaternion(1, 0, 0, 0)), Variant(Quaternion(0, 1, 0, 0)), Variant(Quaternion(0, 0, 1, 0))},
			{Variant(Quaternion(0, 1, 0, 0)), Variant(Quaternion(1, 0, 0, 0)), Variant(Quaternion(0, 0, -1, 0))},
			{Variant(Quaternion(0, 0, 1, 0)), Variant(Vector3(1, 0, 0)), Variant(Vector3(-1, 0, 0))},
			// Not normalised; the reversed order uses the conjugate.
			{Variant(Quaternion(0, 0, 1, 1)), Variant(Vector3(1, 0, 0)), Variant(Vector3(-1, 2, 0))},
			{Variant(Vector3(1, 0, 0)), Variant(Quaternion(0, 0, 1, 1)), Variant(Vector3(-1, -2, 0))},
			{Variant(stretch), Variant(Vector3(1, 0, 0)), Variant(Vector3(2, 0, 0))},
			{Variant(Vector3(2, 0, 0)), Variant(stretch), Variant(Vector3(4, 0, 0))},
			{Variant(quarter), Variant(Vector3(1, 2, 3)), Variant(Vector3(-2, 1, 3))},
			{Variant(Vector3(-2, 1, 3)), Variant(quarter), Variant(Vector3(1, 2, 3))},
			{Variant(Basis(1, 2, 0, 0, 1, 0, 0, 0, 1)), Variant(Basis(1, 0, 0, 3, 1, 0, 0, 0, 1)),
			 Variant(Basis(7, 2, 0, 3, 1, 0, 0, 0, 1))},
			{Variant(shifted), Variant(Vector3()), Variant(Vector3(1, 0, 0))},
			{Variant(Vector3(1, 0, 0)), Variant(shifted), Variant(Vector3())},
			// The right operand applies first.
			{Variant(Transform3D(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), Vector3(1, 0, 0))),
			 Variant(Transform3D(Basis(), Vector3(0, 1, 0))),
			 Variant(Transform3D(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), Vector3(1, 2, 0)))},
			{Variant(Transform2D(0, 1, -1, 0, 5, 0)), Variant(Vector2(1, 2)), Variant(Vector2(3, 1))},
			{Variant(Vector2(3, 1)), Variant(Transform2D(0, 1, -1, 0, 5, 0)), Variant(Vector2(1, 2))},
			{Variant(Transform2D(2, 0, 0, 2, 1, 1)), Variant(Transform2D(1, 0, 0, 1, 3, 4)),
			 Variant(Transform2D(2, 0, 0, 2, 7, 9))},
			{Variant(Transform2D(0, 1, -1, 0, 0, 0)), Variant(Transform2D(1, 2, 3, 4, 5, 6)),
			 Variant(Transform2D(-2, 1, -4, 3, -6, 5))},
			{Variant(projection), Variant(translation),
			 Variant(Projection(Vector4(2, 0, 0, 0), Vector4(0, 3, 0, 0), Vector4(0, 0, 4, 0),
								Vector4(11, 20, 31, 1)))},
			// No division by w in either order.
			{Variant(projection), Variant(Vector4(1, 0, 0, 2)), Variant(Vector4(4, 4, 6, 2))},
			{Variant(Vector4(1, 0, 0, 2)), Variant(projection), Variant(Vector4(2, 0, 0, 3))},
	};
	expect_products(cases, std::size(cases));
}

TEST(VariantOpMultiply, BoxesRectanglesAndPlanes) {
	const Transform3D quarter(Basis(0, -1, 0, 1, 0, 0, 0, 0, 1), Vector3());
	const Transform3D doubling(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), Vector3());
	const Transform2D quarter_2d(0, 1, -1, 0, 0, 0);
	const ProductCase cases[] = {
			{Variant(Transform3D(Basis(), Vector3(1, 2, 3))), Variant(AABB(Vector3(), Vector3(-1, -1, -1))),
			 Variant(AABB(Vector3(0, 1, 2), Vector3(1, 1, 1)))},
			{Variant(quarter), Variant(AABB(Vector3(1, 2, 3), Vector3(1, 1, 1))),
			 Variant(AABB(Vector3(-3, 1, 3), Vector3(1, 1, 1)))},
			{Variant(AABB(Vector3(1, 2, 3), Vector3(1, 1, 1))), Variant(quarter),
			 Variant(AABB(Vector3(2, -2, 3), Vector3(1, 1, 1)))},
			// A box of negative size still gives a non-negative size.
			{Variant(AABB(Vector3(), Vector3(-1, -1, -1))), Variant(Transform3D(Basis(), Vector3(1, 2, 3))),
			 Variant(AABB(Vector3(-2, -3, -4), Vector3(1, 1, 1)))},
			{Variant(quarter_2d), Variant(Rect2(1, 2, 3, 4)), Variant(Rect2(-6, 1, 4, 3))},
			{Variant(Rect2(1, 2, 3, 4)), Variant(quarter_2d), Variant(Rect2(2, -4, 4, 3))},
			{Variant(Transform2D(1, 0, 0, 1, 1, 1)), Variant(Rect2(0, 0, -2, -2)), Variant(Rect2(-1, -1, 2, 2))},
			{Variant(Transform3D(Basis(), Vector3(0, 0, 5))), Variant(Plane(0, 0, 1, 1)), Variant(Plane(0, 0, 1, 6))},
			{Variant(doubling), Variant(Plane(1, 0, 0, 1)), Variant(Plane(1, 0, 0, 2))},
			{Variant(Plane(1, 0, 0, 1)), Variant(doubling), Variant(Plane(1, 0, 0, 0.5))},
			{Variant(Plane(0, 0, 1, 6)), Variant(Transform3D(Basis(), Vector3(0, 0, 5))), Variant(Plane(0, 0, 1, 1))},
			// A singular basis is not detected: the normal turns to zero, and so does the distance.
			{Variant(Transform3D(Basis(0, 0, 0, 0, 0, 0, 0, 0, 0), Vector3(1, 2, 3))), Variant(Plane(0, 1, 0, 1)),
			 Variant(Plane(0, 0, 0, 0))},
	};
	expect_products(cases, std::size(cases));
}

TEST(VariantOpMultiply, PackedVectorArrays) {
	const Transform3D shifted(Basis(), Vector3(1, 0, 0));
	const Transform2D shifted_2d(1, 0, 0, 1, 0, 2);
	const PackedVector3Array points{Vector3(), Vector3(1, 1, 1)};
	const PackedVector2Array points_2d{Vector2(), Vector2(3, 4)};
	const ProductCase cases[] = {
			{Variant(shifted), Variant(points), Variant(PackedVector3Array{Vector3(1, 0, 0), Vector3(2, 1, 1)})},
			{Variant(points), Variant(shifted), Variant(PackedVector3Array{Vector3(-1, 0, 0), Vector3(0, 1, 1)})},
			{Variant(shifted_2d), Variant(points_2d), Variant(PackedVector2Array{Vector2(0, 2), Vector2(3, 6)})},
			{Variant(points_2d), Variant(shifted_2d), Variant(PackedVector2Array{Vector2(0, -2), Vector2(3, 2)})},
			{Variant(shifted), Variant(PackedVector3Array()), Variant(PackedVector3Array())},
			{Variant(PackedVector3Array()), Variant(shifted), Variant(PackedVector3Array())},
			{Variant(shifted_2d), Variant(PackedVector2Array()), Variant(PackedVector2Array())},
			{Variant(PackedVector2Array()), Variant(shifted_2d), Variant(PackedVector2Array())},
	};
	expect_products(cases, std::size(cases));
}

TEST(VariantOpMultiply, PlainFormRetypesItsResult) {
	Variant result("held before");
	bool valid = false;
	Variant::evaluate(MUL, Variant(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2)), Variant(Vector3(1, 2, 3)), result, valid);
	EXPECT_TRUE(valid);
	ASSERT_EQ(result.get_type(), Variant::VECTOR3);
	EXPECT_EQ(Vector3(result), Vector3(2, 4, 6));

	// A packed result already of the right kind still gets a holder of its own.
	const PackedVector3Array before{Vector3(9, 9, 9)};
	result = Variant(before);
	const Variant earlier = result;
	Variant::evaluate(MUL, Variant(Transform3D()), Variant(PackedVector3Array{Vector3(1, 2, 3)}), result, valid);
	EXPECT_EQ(PackedVector3Array(result), PackedVector3Array{Vector3(1, 2, 3)});
	EXPECT_EQ(PackedVector3Array(earlier), before);
}

// The validated and pointer forms read both operands before writing, so the
// result may be one of them.
TEST(VariantOpMultiply, ResultMayBeAnOperand) {
	const Transform3D transform(Basis(0, -1, 0, 1, 0, 0, 0, 0, 2), Vector3(1, 2, 3));
	const Transform3D squared = Transform3D(transform) * transform;
	Variant value(transform);
	Variant::get_validated_operator_evaluator(MUL, Variant::TRANSFORM3D, Variant::TRANSFORM3D)(&value, &value, &value);
	EXPECT_EQ(Transform3D(value), squared);

	Transform2D raw(0, 1, -1, 0, 5, 6);
	const Transform2D raw_squared = Transform2D(apply_op(MUL, Variant(raw), Variant(raw)).value);
	Variant::get_ptr_operator_evaluator(MUL, Variant::TRANSFORM2D, Variant::TRANSFORM2D)(&raw, &raw, &raw);
	EXPECT_EQ(raw, raw_squared);

	Quaternion q(1, 2, 3, 4);
	const Quaternion q_squared = Quaternion(1, 2, 3, 4) * Quaternion(1, 2, 3, 4);
	Variant::get_ptr_operator_evaluator(MUL, Variant::QUATERNION, Variant::QUATERNION)(&q, &q, &q);
	EXPECT_EQ(q, q_squared);
}

TEST(VariantOpMultiply, UnregisteredPairs) {
	const struct {
		Variant a;
		Variant b;
	} cases[] = {
			{Variant(Vector2(1, 1)), Variant(Vector2i(1, 1))},
			{Variant(Vector3i(1, 1, 1)), Variant(Vector3(1, 1, 1))},
			{Variant(2.0), Variant(Basis())},
			{Variant(2), Variant(Transform2D())},
			{Variant(Projection()), Variant(2.0)},
			{Variant(Plane()), Variant(2.0)},
			{Variant(Rect2()), Variant(2)},
			{Variant(AABB()), Variant(AABB())},
			{Variant(Basis()), Variant(Vector3i())},
			{Variant(Transform2D()), Variant(PackedVector3Array())},
			{Variant("a"), Variant(3)},
	};
	for (const auto &c : cases) {
		const OpOutcome outcome = apply_op(MUL, c.a, c.b);
		EXPECT_FALSE(outcome.valid);
		EXPECT_EQ(outcome.value.get_type(), Variant::NIL);
	}
}

} // namespace test_variant_op_multiply_local
