#include "core/math/transform_2d.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <cmath>
#include <gtest/gtest.h>

#include <limits>

namespace test_transform_2d_local {

TEST(Transform2D, DefaultTextFormAndEquality) {
	EXPECT_EQ(Transform2D(), Transform2D(1, 0, 0, 1, 0, 0));
	EXPECT_EQ(String(Transform2D(1, 2, 3, 4, 5, 6.5f)), String("[X: (1.0, 2.0), Y: (3.0, 4.0), O: (5.0, 6.5)]"));
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_NE(Transform2D(1, 0, 0, 1, nan, 0), Transform2D(1, 0, 0, 1, nan, 0));
	EXPECT_EQ(Transform2D(1, -0.0f, 0, 1, 0, 0), Transform2D());
}

TEST(Transform2D, MapsPointsAndDividesEveryColumn) {
	const Transform2D transform(1, 2, 3, 4, 5, 6);
	EXPECT_EQ(transform.xform(Vector2(1, 1)), Vector2(9, 12));
	EXPECT_EQ(transform.basis_xform(Vector2(1, 1)), Vector2(4, 6));
	EXPECT_EQ(transform / 2, Transform2D(0.5f, 1, 1.5f, 2, 2.5f, 3));
}

TEST(Transform2DOps, InverseScaleAndSkew) {
	const Transform2D t(0.5f, Vector2(2, 3), 0.2f, Vector2(4, 5));
	const Transform2D product = t * t.affine_inverse();
	EXPECT_NEAR(product.columns[0].x, 1, 1e-5f);
	EXPECT_NEAR(product.columns[2].y, 0, 1e-5f);
	EXPECT_NEAR(t.get_scale().x, 2, 1e-5f);
	EXPECT_NEAR(t.get_skew(), 0.2f, 1e-5f);
	EXPECT_NEAR(t.get_rotation(), 0.5f, 1e-6f);
	EXPECT_EQ(Transform2D().get_skew(), 0);
	const Transform2D degenerate(1, 0, 1, 0, 0, 0);
	EXPECT_FALSE(degenerate.affine_inverse().is_finite());
	// Equal axes: the determinant is 0 and so is its sign, so the arc cosine of 0 cancels the offset.
	EXPECT_EQ(degenerate.get_skew(), 0);
}

TEST(Transform2DOps, MirroredStaysMirrored) {
	Transform2D mirrored(1, 0, 0, -1, 0, 0);
	EXPECT_EQ(mirrored.get_scale(), Vector2(1, -1));
	mirrored.set_rotation(0.7f);
	EXPECT_LT(mirrored.determinant(), 0);
	EXPECT_NEAR(mirrored.get_rotation(), 0.7f, 1e-6f);
}

TEST(Transform2DOps, InterpolateAcrossHalfTurn) {
	const float deg = float(MATH_PI) / 180.0f;
	const Transform2D a(170 * deg, Vector2());
	const Transform2D b(-170 * deg, Vector2());
	const float mid = a.interpolate_with(b, 0.5f).get_rotation();
	EXPECT_NEAR(std::fabs(mid), float(MATH_PI), 1e-4f);
}

TEST(Transform2DOps, LookingAtAndRotations) {
	const Transform2D scaled = Transform2D(0, Vector2(2, 1), 0, Vector2(1, 1));
	const Transform2D look = scaled.looking_at(Vector2(1, 5));
	EXPECT_NEAR(look.get_scale().x, 1, 1e-5f);
	EXPECT_NEAR(look.columns[0].x, 0, 1e-5f);
	EXPECT_NEAR(look.columns[0].y, 1, 1e-5f);
	Transform2D t(0, Vector2(1, 0));
	t.rotate(float(MATH_PI) / 2);
	EXPECT_NEAR(t.columns[2].y, 1, 1e-6f);
	EXPECT_EQ(Transform2D(0, Vector2(1, 0)).rotated_local(1.0f).columns[2], Vector2(1, 0));
	EXPECT_TRUE(Transform2D(0.3f, Vector2(2, 2), 0, Vector2()).is_conformal());
	EXPECT_FALSE(Transform2D(0.3f, Vector2(2, 1), 0, Vector2()).is_conformal());
}

} // namespace test_transform_2d_local
