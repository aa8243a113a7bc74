#include "core/math/quaternion.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_quaternion_local {

TEST(Quaternion, DefaultTextFormAndEquality) {
	EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
	EXPECT_EQ(String(Quaternion()), String("(0, 0, 0, 1)"));
	EXPECT_EQ(String(Quaternion(0.5f, -1, 0.25f, 2)), String("(0.5, -1, 0.25, 2)"));
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_NE(Quaternion(0, 0, 0, nan), Quaternion(0, 0, 0, nan));
	EXPECT_EQ(Quaternion(-0.0f, 0, 0, 1), Quaternion());
}

TEST(Quaternion, ProductReadsEveryTermBeforeWriting) {
	Quaternion q(1, 2, 3, 4);
	q *= Quaternion(5, 6, 7, 8);
	EXPECT_EQ(q, Quaternion(24, 48, 48, -6));
	Quaternion self(1, 2, 3, 4);
	self *= self;
	EXPECT_EQ(self, Quaternion(8, 16, 24, 2));
	EXPECT_EQ(Quaternion(1, 2, 3, 4) * Quaternion(), Quaternion(1, 2, 3, 4));
}

TEST(Quaternion, ComponentArithmetic) {
	EXPECT_EQ(Quaternion(1, 2, 3, 4) + Quaternion(1, 1, 1, 1), Quaternion(2, 3, 4, 5));
	EXPECT_EQ(Quaternion(1, 2, 3, 4) - Quaternion(1, 1, 1, 1), Quaternion(0, 1, 2, 3));
	EXPECT_EQ(-Quaternion(1, -2, 3, 0), Quaternion(-1, 2, -3, -0.0f));
	// Division multiplies by the single-precision reciprocal: 5 * (1/3) differs from 5 / 3.
	const Quaternion divided = Quaternion(5, 3, 9, 1) / 3;
	EXPECT_EQ(divided.x, 1.6666667461395264f);
	EXPECT_NE(divided.x, 5.0f / 3.0f);
	EXPECT_EQ(divided.z, 3.0f);
}

TEST(Quaternion, ApproximateEqualityPerComponent) {
	EXPECT_TRUE(Quaternion(0, 0, 0, 1).is_equal_approx(Quaternion(0, 0, 1e-6f, 1.0000001f)));
	EXPECT_FALSE(Quaternion(0, 0, 0, 1).is_equal_approx(Quaternion(0.001f, 0, 0, 1)));
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_FALSE(Quaternion(nan, 0, 0, 1).is_equal_approx(Quaternion(nan, 0, 0, 1)));
}

} // namespace test_quaternion_local
