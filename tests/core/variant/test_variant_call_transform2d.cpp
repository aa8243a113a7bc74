// Transform2D methods called by name: inverses, parent and local changes, the
// default of looking_at and the conversions of transform arguments.

#include "core/math/math_defs.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "tests/core/variant/test_variant_call_cases.h"

#include <cmath>

namespace test_variant_call_transform2d_local {

bool transform2d_case_approx(const Variant &p_actual, const Transform2D &p_expected) {
	return Transform2D(p_actual).is_equal_approx(p_expected);
}

TEST(VariantCallTransform2D, ParentAndLocalChanges) {
	const Transform2D moved(Vector2(1, 0), Vector2(0, 1), Vector2(1, 0));
	const Transform2D scaled(Vector2(2, 0), Vector2(0, 3), Vector2(1, 1));
	run_method_cases({
			{moved, "get_origin", {}, Vector2(1, 0)},
			{scaled, "scaled", {Vector2(2, 2)}, Transform2D(Vector2(4, 0), Vector2(0, 6), Vector2(2, 2))},
			{scaled, "scaled_local", {Vector2(2, 2)}, Transform2D(Vector2(4, 0), Vector2(0, 6), Vector2(1, 1))},
			{scaled, "translated", {Vector2(1, 1)}, Transform2D(Vector2(2, 0), Vector2(0, 3), Vector2(2, 2))},
			{scaled, "translated_local", {Vector2(1, 1)}, Transform2D(Vector2(2, 0), Vector2(0, 3), Vector2(3, 4))},
			{scaled, "basis_xform", {Vector2(1, 1)}, Vector2(2, 3)},
			{scaled, "basis_xform_inv", {Vector2(1, 1)}, Vector2(2, 3)},
			{scaled, "determinant", {}, 6.0},
			{Transform2D(Vector2(1, 0), Vector2(0, -2), Vector2()), "get_scale", {}, Vector2(1, -2)},
			{scaled, "is_conformal", {}, false},
			{Transform2D(Vector2(1, 0), Vector2(0, NAN), Vector2()), "is_finite", {}, false},
	});
	const Variant rotated = call_method_case({moved, "rotated", {MATH_PI / 2}, Variant()});
	EXPECT_TRUE(Transform2D(rotated).get_origin().is_equal_approx(Vector2(0, 1)));
	const Variant rotated_local = call_method_case({moved, "rotated_local", {MATH_PI / 2}, Variant()});
	EXPECT_EQ(Transform2D(rotated_local).get_origin(), Vector2(1, 0));
}

TEST(VariantCallTransform2D, InversesAndLookingAt) {
	const Transform2D turned(MATH_PI / 2, Vector2(3, 0));
	const Variant inverse = call_method_case({turned, "inverse", {}, Variant()});
	EXPECT_TRUE(transform2d_case_approx(Transform2D(inverse) * turned, Transform2D()));
	// A zero column: the general inverse divides by zero, the transposed one does not.
	const Transform2D flat(Vector2(1, 0), Vector2(), Vector2(1, 1));
	EXPECT_FALSE(Transform2D(call_method_case({flat, "affine_inverse", {}, Variant()})).is_finite());
	EXPECT_TRUE(Transform2D(call_method_case({flat, "inverse", {}, Variant()})).is_finite());
	const Transform2D at(0, Vector2(1, 1));
	const Variant looking = call_method_case({at, "looking_at", {}, Variant()});
	EXPECT_NEAR(Transform2D(looking).get_rotation(), -3 * MATH_PI / 4, 1e-5);
	EXPECT_EQ(Transform2D(looking).get_origin(), Vector2(1, 1));
}

TEST(VariantCallTransform2D, TransformArgumentsConvert) {
	const Transform3D three(Basis(), Vector3(4, 5, 6));
	run_method_cases({
			{Transform2D(0, Vector2(4, 5)), "is_equal_approx", {three}, true},
			{Transform2D(), "is_equal_approx", {7}, true},
			{Transform2D(), "interpolate_with", {Transform2D(0, Vector2(2, 0)), 0.5}, Transform2D(0, Vector2(1, 0))},
	});
}

} // namespace test_variant_call_transform2d_local
