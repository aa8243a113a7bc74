#include "core/math/transform_3d.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include "core/math/plane.h"
#include <gtest/gtest.h>

#include <limits>

namespace test_transform_3d_local {

// Determinant 1, so its inverse is exact in single precision.
const Basis UNIMODULAR(1, 2, 3, 0, 1, 4, 5, 6, 0);

TEST(Transform3D, DefaultTextFormAndEquality) {
	EXPECT_EQ(Transform3D(), Transform3D(Basis(), Vector3()));
	EXPECT_EQ(String(Transform3D()),
			  String("[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]"));
	const Transform3D columns(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9.5f), Vector3(0.25f, -1, 0));
	EXPECT_EQ(String(columns),
			  String("[X: (1.0, 2.0, 3.0), Y: (4.0, 5.0, 6.0), Z: (7.0, 8.0, 9.5), O: (0.25, -1.0, 0.0)]"));
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_NE(Transform3D(Basis(), Vector3(nan, 0, 0)), Transform3D(Basis(), Vector3(nan, 0, 0)));
	EXPECT_EQ(Transform3D(Basis(), Vector3(-0.0f, 0, 0)), Transform3D());
}

TEST(Transform3D, AffineInverse) {
	const Transform3D transform(UNIMODULAR, Vector3(1, 2, 3));
	const Transform3D inverse = transform.affine_inverse();
	EXPECT_EQ(inverse, Transform3D(Basis(-24, 18, 5, 20, -15, -4, -5, 4, 1), Vector3(-27, 22, -6)));
	EXPECT_EQ(transform * inverse, Transform3D());
}

TEST(Transform3D, CompositionReplacesOriginThenBasis) {
	Transform3D transform(UNIMODULAR, Vector3(1, 2, 3));
	transform *= Transform3D(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), Vector3(1, 1, 1));
	EXPECT_EQ(transform, Transform3D(UNIMODULAR * Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), Vector3(7, 7, 14)));
	// Composing with itself reads the old basis for the origin.
	Transform3D self(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), Vector3(1, 0, 0));
	self *= self;
	EXPECT_EQ(self, Transform3D(Basis(4, 0, 0, 0, 4, 0, 0, 0, 4), Vector3(3, 0, 0)));
	EXPECT_EQ(Transform3D(UNIMODULAR, Vector3(2, 4, 6)) / 2, Transform3D(UNIMODULAR / 2, Vector3(1, 2, 3)));
}

TEST(Transform3DOps, InverseRotateScaleTranslate) {
	const Transform3D scaled(Basis().scaled(Vector3(2, 2, 2)), Vector3(1, 0, 0));
	EXPECT_NE(scaled * scaled.inverse(), Transform3D());
	EXPECT_TRUE((scaled * scaled.affine_inverse()).is_equal_approx(Transform3D()));
	const Transform3D rotated = Transform3D(Basis(), Vector3(1, 0, 0)).rotated(Vector3(0, 0, 1), float(MATH_PI) / 2);
	EXPECT_LT((rotated.origin - Vector3(0, 1, 0)).length(), 1e-6f);
	EXPECT_EQ(Transform3D().translated_local(Vector3(1, 2, 3)).origin, Vector3(1, 2, 3));
	EXPECT_EQ(Transform3D(Basis(), Vector3(1, 1, 1)).scaled(Vector3(2, 3, 4)).origin, Vector3(2, 3, 4));
	EXPECT_EQ(Transform3D(Basis(), Vector3(1, 1, 1)).scaled_local(Vector3(2, 3, 4)).origin, Vector3(1, 1, 1));
}

TEST(Transform3DOps, InterpolateAndPlanes) {
	const Transform3D a(Basis(Vector3(0, 1, 0), 0.3f).scaled(Vector3(2, 2, 2)), Vector3(1, 2, 3));
	const Transform3D b(Basis(Vector3(0, 1, 0), 1.3f), Vector3(-1, 0, 3));
	EXPECT_TRUE(a.interpolate_with(b, 0).is_equal_approx(a));
	EXPECT_TRUE(a.interpolate_with(b, 1).is_equal_approx(b));
	const Transform3D shift(Basis(), Vector3(0, 5, 0));
	const Plane moved = shift.xform(Plane(Vector3(0, 1, 0), 1));
	EXPECT_EQ(moved.normal, Vector3(0, 1, 0));
	EXPECT_EQ(moved.d, 6);
	const Transform3D look = Transform3D(Basis(), Vector3(0, 0, 5)).looking_at(Vector3());
	EXPECT_TRUE(look.basis.get_column(2).is_equal_approx(Vector3(0, 0, 1)));
}

} // namespace test_transform_3d_local
