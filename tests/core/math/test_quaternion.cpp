#include "core/math/quaternion.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include "core/math/basis.h"

#include <cmath>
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

TEST(QuaternionRotation, AxisAngleAndEuler) {
	EXPECT_EQ(Quaternion(Vector3(), 1.0f), Quaternion(0, 0, 0, 0));
	EXPECT_EQ(Quaternion(0, 0, 0, 3).exp(), Quaternion());
	EXPECT_FLOAT_EQ(Quaternion(0, 0, 0, -1.0000001f).get_angle(), 6.2831855f);
	EXPECT_EQ(Quaternion(0.1f, 0.2f, 0.3f, 0.999999f).get_axis(), Vector3(0.1f, 0.2f, 0.3f));
	const Quaternion q(Vector3(0, 2, 0), 1.0f);
	EXPECT_NEAR(q.angle_to(-q), 0, 1e-3f);
	EXPECT_TRUE(Quaternion::from_euler(Vector3(0.4f, 0, 0)).is_equal_approx(Quaternion(Vector3(1, 0, 0), 0.4f)));
	const Vector3 euler(0.2f, -0.4f, 0.6f);
	const Vector3 back = Quaternion::from_euler(euler).get_euler(EULER_ORDER_YXZ);
	EXPECT_NEAR(back.x, euler.x, 1e-5f);
	EXPECT_NEAR(back.y, euler.y, 1e-5f);
	EXPECT_NEAR(back.z, euler.z, 1e-5f);
	// log and exp are inverse on unit quaternions.
	EXPECT_TRUE(q.log().exp().is_equal_approx(q));
}

TEST(QuaternionRotation, SlerpTakesTheShortArc) {
	const Quaternion identity;
	for (float t : {0.0f, 0.3f, 1.0f}) {
		EXPECT_TRUE(identity.slerp(Quaternion(0, 0, 0, -1), t).is_equal_approx(identity));
	}
	const Quaternion a(Vector3(0, 0, 1), 0.0f);
	const Quaternion b(Vector3(0, 0, 1), 1.0f);
	EXPECT_TRUE(a.slerp(b, 0.5f).is_equal_approx(Quaternion(Vector3(0, 0, 1), 0.5f)));
	const Quaternion c(0, 0, std::sqrt(0.75f), -0.5f);
	EXPECT_TRUE(identity.slerp(c, 1.0f).is_equal_approx(-c));
	const Quaternion near(0.01f, 0, 0, 0.99995f);
	EXPECT_EQ(identity.slerpni(near, 1.0f), identity);
}

TEST(QuaternionRotation, CubicInterpolationEnds) {
	const Quaternion a(Vector3(0, 1, 0), 0.2f);
	const Quaternion b(Vector3(0, 1, 0), 0.8f);
	const Quaternion pre(Vector3(0, 1, 0), -0.2f);
	const Quaternion post(Vector3(0, 1, 0), 1.2f);
	EXPECT_TRUE(a.spherical_cubic_interpolate(b, pre, post, 0).is_equal_approx(a));
	EXPECT_TRUE(a.spherical_cubic_interpolate(b, pre, post, 1).is_equal_approx(b));
	EXPECT_TRUE(a.spherical_cubic_interpolate(b, pre, post, 0.5f).is_equal_approx(Quaternion(Vector3(0, 1, 0), 0.5f)));
	const Quaternion timed = a.spherical_cubic_interpolate_in_time(b, pre, post, 0.5f, 0, 0, 0);
	EXPECT_TRUE(Math::is_finite(timed.x) && Math::is_finite(timed.w));
}

} // namespace test_quaternion_local
