#include "core/math/vector3.h"
#include "core/math/vector3i.h"

#include "core/math/basis.h"
#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_vector3_local {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();

void expect_near(const Vector3 &p_actual, const Vector3 &p_expected, float p_tolerance = 1e-6f) {
	EXPECT_NEAR(p_actual.x, p_expected.x, p_tolerance) << String(p_actual).utf8().get_data();
	EXPECT_NEAR(p_actual.y, p_expected.y, p_tolerance) << String(p_actual).utf8().get_data();
	EXPECT_NEAR(p_actual.z, p_expected.z, p_tolerance) << String(p_actual).utf8().get_data();
}

TEST(Vector3, TextForm) {
	EXPECT_EQ(String(Vector3(1, 2.5f, -3)), String("(1.0, 2.5, -3.0)"));
	EXPECT_EQ(String(Vector3(0.1f, -0.75f, 123456)), String("(0.1, -0.75, 123456.0)"));
	EXPECT_EQ(String(Vector3i(1, -2, 30)), String("(1, -2, 30)"));
	EXPECT_EQ(String(Vector3i(INT32_MIN, 0, INT32_MAX)), String("(-2147483648, 0, 2147483647)"));
}

TEST(Vector3, EqualityAndIdentity) {
	const Vector3 with_nan(NAN_F, 0, 0);
	EXPECT_NE(with_nan, with_nan);
	EXPECT_TRUE(with_nan.is_same(with_nan));
	EXPECT_FALSE(with_nan.is_equal_approx(with_nan));
	EXPECT_EQ(Vector3(0.0f, 0, 0), Vector3(-0.0f, 0, 0));
	EXPECT_TRUE(Vector3(0.0f, 0, 0).is_same(Vector3(-0.0f, 0, 0)));
	EXPECT_TRUE(Vector3(1000, 0, 0).is_equal_approx(Vector3(1000.009f, 0, 0)));
	EXPECT_FALSE(Vector3(1, 0, 0).is_equal_approx(Vector3(1.00002f, 0, 0)));
	EXPECT_TRUE(Vector3(9e-6f, -9e-6f, 0).is_zero_approx());
	EXPECT_FALSE(Vector3(1e-5f, 0, 0).is_zero_approx());
}

TEST(Vector3, NormalizeGivesZeroForDegenerateVectors) {
	EXPECT_EQ(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f));
	EXPECT_EQ(Vector3().normalized(), Vector3());
	EXPECT_EQ(Vector3(INF_F, 0, 0).normalized(), Vector3());
	EXPECT_EQ(Vector3(1, NAN_F, 0).normalized(), Vector3());
}

TEST(Vector3, LengthLimitAndStepTowardTarget) {
	expect_near(Vector3(3, 4, 0).limit_length(2), Vector3(1.2f, 1.6f, 0));
	EXPECT_EQ(Vector3(3, 4, 0).limit_length(10), Vector3(3, 4, 0));
	EXPECT_EQ(Vector3().limit_length(1), Vector3());
	EXPECT_EQ(Vector3(1, 2, 3).move_toward(Vector3(1, 2, 4), 5), Vector3(1, 2, 4));
	EXPECT_EQ(Vector3().move_toward(Vector3(10, 0, 0), 2), Vector3(2, 0, 0));
	EXPECT_EQ(Vector3().move_toward(Vector3(10, 0, 0), -2), Vector3(-2, 0, 0));
}

TEST(Vector3, Snapping) {
	expect_near(Vector3(7, -7, 0.26f).snapped(Vector3(5, 5, 0.1f)), Vector3(5, -5, 0.3f));
	EXPECT_EQ(Vector3(3.3f, 1, 2).snappedf(0), Vector3(3.3f, 1, 2));
	EXPECT_EQ(Vector3i(7, -7, 5).snappedi(5), Vector3i(5, -5, 5));
	EXPECT_EQ(Vector3i(7, -7, 5).snapped(Vector3i(0, 2, 3)), Vector3i(7, -6, 6));
	// 2^31 - 1 snaps to 2^31, outside the range: the defined conversion result.
	EXPECT_EQ(Vector3i(INT32_MAX, 0, 0).snappedi(2), Vector3i(INT32_MIN, 0, 0));
}

TEST(Vector3, OctahedronEncoding) {
	EXPECT_EQ(Vector3::octahedron_decode(Vector2(0.5f, 0.5f)), Vector3(0, 0, 1));
	const Vector3 directions[] = {
			Vector3(1, 0, 0),
			Vector3(0, -1, 0),
			Vector3(0, 0, -1),
			Vector3(1, 2, -3).normalized(),
			Vector3(-2, -1, -0.5f).normalized(),
	};
	for (const Vector3 &d : directions) {
		expect_near(Vector3::octahedron_decode(d.octahedron_encode()), d, 1e-6f);
	}
	// Encoded as (1 - |n.y|) * sgn(n.x) with sgn(-0.0) = 1: the lower hemisphere folds outward.
	EXPECT_EQ(Vector3(-0.0f, 0, -1).octahedron_encode(), Vector2(1, 1));
}

TEST(Vector3, RotationOuterProductAndPerpendicular) {
	expect_near(Vector3(1, 0, 0).rotated(Vector3(0, 0, 1), float(MATH_PI / 2)), Vector3(0, 1, 0));
	EXPECT_EQ(Vector3(1, 2, 3).outer(Vector3(4, 5, 6)), Basis(4, 5, 6, 8, 10, 12, 12, 15, 18));
	EXPECT_EQ(Vector3(1, 0, 0).any_perpendicular(), Vector3(0, 1, 0));
	EXPECT_EQ(Vector3(0, 0, 1).any_perpendicular(), Vector3(1, 0, 0));
}

TEST(Vector3i, ArithmeticWrapsAndTruncates) {
	EXPECT_EQ(Vector3i(INT32_MAX, 0, -1) + Vector3i(1, 0, 0), Vector3i(INT32_MIN, 0, -1));
	EXPECT_EQ(-Vector3i(INT32_MIN, 1, 0), Vector3i(INT32_MIN, -1, 0));
	EXPECT_EQ(Vector3i(-7, 7, -7) / Vector3i(2, -3, -3), Vector3i(-3, -2, 2));
	EXPECT_EQ(Vector3i(-7, 7, -7) % Vector3i(2, -3, -3), Vector3i(-1, 1, -1));
	EXPECT_EQ(Vector3i(INT32_MIN, 4, 9) / -1, Vector3i(INT32_MIN, -4, -9));
	EXPECT_EQ(Vector3i(1, 2, 3) / 0, Vector3i());
}

TEST(Vector3i, ClampAndConversions) {
	EXPECT_EQ(Vector3i(-5, 5, 15).clamp(Vector3i(0, 0, 0), Vector3i(10, 10, 10)), Vector3i(0, 5, 10));
	// min > max: every value at or above min gives max.
	EXPECT_EQ(Vector3i(5, 20, -1).clamp(Vector3i(10, 10, 10), Vector3i(0, 0, 0)), Vector3i(10, 0, 10));
	EXPECT_EQ(Vector3i(Vector3(2.9f, -2.9f, NAN_F)), Vector3i(2, -2, INT32_MIN));
	EXPECT_EQ(Vector3(Vector3i(16777217, -1, 0)), Vector3(16777216.0f, -1, 0));
}

} // namespace test_vector3_local
