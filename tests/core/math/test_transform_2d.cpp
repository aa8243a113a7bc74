#include "core/math/transform_2d.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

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

} // namespace test_transform_2d_local
