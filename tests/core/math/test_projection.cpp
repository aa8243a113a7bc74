#include "core/math/projection.h"

#include "core/math/transform_3d.h"
#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_projection_local {

const Projection COUNTING(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16));

TEST(Projection, DefaultTextFormAndEquality) {
	EXPECT_EQ(Projection(),
			  Projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)));
	EXPECT_EQ(String(Projection()), String("[X: (1.0, 0.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0, 0.0), "
										   "Z: (0.0, 0.0, 1.0, 0.0), W: (0.0, 0.0, 0.0, 1.0)]"));
	Projection with_nan;
	with_nan.columns[3].w = std::numeric_limits<float>::quiet_NaN();
	EXPECT_NE(with_nan, with_nan);
	Projection negative_zero;
	negative_zero.columns[1].x = -0.0f;
	EXPECT_EQ(negative_zero, Projection());
}

TEST(Projection, ProductIsColumnMajor) {
	const Projection other(Vector4(2, 0, 1, 0), Vector4(0, 1, 0, 3), Vector4(1, 1, 1, 1), Vector4(0, 2, 0, -1));
	EXPECT_EQ(COUNTING * other, Projection(Vector4(11, 14, 17, 20), Vector4(44, 48, 52, 56), Vector4(28, 32, 36, 40),
										   Vector4(-3, -2, -1, 0)));
	EXPECT_EQ(COUNTING * Projection(), COUNTING);
	EXPECT_EQ(Projection() * COUNTING, COUNTING);
}

TEST(Projection, ProductSumsFromPositiveZero) {
	const Projection negative_zeros(Vector4(-0.0f, -0.0f, -0.0f, -0.0f), Vector4(-0.0f, -0.0f, -0.0f, -0.0f),
									Vector4(-0.0f, -0.0f, -0.0f, -0.0f), Vector4(-0.0f, -0.0f, -0.0f, -0.0f));
	const Projection product = negative_zeros * Projection();
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			EXPECT_FALSE(std::signbit(product.columns[c][r])) << c << ", " << r;
		}
	}
}

TEST(Projection, VectorProducts) {
	const Vector4 v(1, -1, 2, 0.5f);
	EXPECT_EQ(COUNTING.multiply_vector4(v), Vector4(20.5f, 23, 25.5f, 28));
	EXPECT_EQ(COUNTING * v, Vector4(20.5f, 23, 25.5f, 28));
	EXPECT_EQ(COUNTING.multiply_vector4_transposed(v), Vector4(7, 17, 27, 37));
	EXPECT_EQ(v * COUNTING, Vector4(7, 17, 27, 37));
}

TEST(Projection, FromTransform3D) {
	const Transform3D transform(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9), Vector3(10, 11, 12));
	EXPECT_EQ(Projection(transform),
			  Projection(Vector4(1, 2, 3, 0), Vector4(4, 5, 6, 0), Vector4(7, 8, 9, 0), Vector4(10, 11, 12, 1)));
	EXPECT_EQ(Projection(Transform3D()), Projection());
}

} // namespace test_projection_local
