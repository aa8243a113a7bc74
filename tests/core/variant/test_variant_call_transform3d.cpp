// Transform3D methods called by name: parent and local changes, inverses and
// the defaults of looking_at.

#include "core/math/transform_3d.h"
#include "tests/core/variant/test_variant_call_cases.h"

#include <cmath>

namespace test_variant_call_transform3d_local {

TEST(VariantCallTransform3D, ParentAndLocalChanges) {
	const Transform3D scaled(Basis::from_scale(Vector3(2, 3, 4)), Vector3(1, 1, 1));
	run_method_cases({
			{scaled, "translated", {Vector3(1, 2, 3)}, Transform3D(scaled.basis, Vector3(2, 3, 4))},
			{scaled, "translated_local", {Vector3(1, 1, 1)}, Transform3D(scaled.basis, Vector3(3, 4, 5))},
			{scaled, "scaled", {Vector3(2, 2, 2)}, Transform3D(Basis::from_scale(Vector3(4, 6, 8)), Vector3(2, 2, 2))},
			{scaled,
			 "scaled_local",
			 {Vector3(2, 2, 2)},
			 Transform3D(Basis::from_scale(Vector3(4, 6, 8)), Vector3(1, 1, 1))},
			{scaled, "orthonormalized", {}, Transform3D(Basis(), Vector3(1, 1, 1))},
			{Transform3D(Basis(), Vector3(NAN, 0, 0)), "is_finite", {}, false},
			{Transform3D(),
			 "interpolate_with",
			 {Transform3D(Basis(), Vector3(2, 0, 0)), 0.5},
			 Transform3D(Basis(), Vector3(1, 0, 0))},
	});
	const Transform3D moved(Basis(Vector3(0, 0, 1), 1.0f), Vector3(1, 2, 3));
	const Transform3D inverse = call_method_case({moved, "inverse", {}, Variant()});
	EXPECT_TRUE((inverse * moved).is_equal_approx(Transform3D()));
	const Transform3D affine = call_method_case({scaled, "affine_inverse", {}, Variant()});
	EXPECT_TRUE((affine * scaled).is_equal_approx(Transform3D()));
}

TEST(VariantCallTransform3D, LookingAtKeepsTheOrigin) {
	const Transform3D at(Basis(), Vector3(0, 0, 5));
	const Transform3D looking = call_method_case({at, "looking_at", {Vector3(0, 0, 0)}, Variant()});
	EXPECT_TRUE(looking.is_equal_approx(at));
	const Transform3D front = call_method_case({at, "looking_at", {Vector3(), Vector3(0, 1, 0), true}, Variant()});
	EXPECT_TRUE(front.basis.get_column(2).is_equal_approx(Vector3(0, 0, -1)));
	EXPECT_EQ(front.origin, at.origin);
}

} // namespace test_variant_call_transform3d_local
