#include "core/math/vector4.h"
#include "core/math/vector4i.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_vector4_local {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();

// Bitwise equality, so that the sign of zero and NaN placement are checked too.
void expect_identical(const Vector4 &p_actual, const Vector4 &p_expected) {
	for (int i = 0; i < 4; i++) {
		EXPECT_TRUE(p_actual[i] == p_expected[i] ? std::signbit(p_actual[i]) == std::signbit(p_expected[i])
												 : std::isnan(p_actual[i]) && std::isnan(p_expected[i]))
				<< "component " << i << ": " << String(p_actual).utf8().get_data();
	}
}

TEST(Vector4, TextForm) {
	EXPECT_EQ(String(Vector4(1, -2.5f, 0, 1e10f)), String("(1.0, -2.5, 0.0, 10000000000.0)"));
	EXPECT_EQ(String(Vector4i(1, -2, 0, INT32_MAX)), String("(1, -2, 0, 2147483647)"));
}

TEST(Vector4, EqualityIsExactPerComponent) {
	EXPECT_EQ(Vector4(0.0f, 1, 2, 3), Vector4(-0.0f, 1, 2, 3));
	EXPECT_NE(Vector4(1, 2, 3, NAN_F), Vector4(1, 2, 3, NAN_F));
}

TEST(Vector4, ComponentOperations) {
	expect_identical(Vector4().normalized(), Vector4());
	expect_identical(Vector4(1, NAN_F, 0, 0).normalized(), Vector4());
	expect_identical(Vector4(0, 0, 3, 4).normalized(), Vector4(0, 0, 0.6f, 0.8f));
	expect_identical(Vector4(-0.0f, NAN_F, 3, -2).sign(), Vector4(0, 0, 1, -1));
	expect_identical(Vector4(0.5f, -0.5f, 1.5f, -1.5f).round(), Vector4(1, -1, 2, -2));
	expect_identical(Vector4(-0.4f, 2.5f, -2.5f, 0).round(), Vector4(-0.0f, 3, -3, 0));
	expect_identical(Vector4(-1, 4, -3, 0).posmod(3), Vector4(2, 1, 0, 0));
	expect_identical(Vector4(1, -4, 3, 0).posmodv(Vector4(-3, -3, -3, 2)), Vector4(-2, -1, 0, 0));
	expect_identical(Vector4(1.2f, -1, 7, NAN_F).snappedf(0), Vector4(1.2f, -1, 7, NAN_F));
	expect_identical(Vector4(7, -7, 2, 0).snapped(Vector4(5, 5, 0, 1)), Vector4(5, -5, 2, 0));
	expect_identical(Vector4(-5, 0.5f, 5, NAN_F).clampf(0, 1), Vector4(0, 0.5f, 1, NAN_F));
	// min > max: the min test comes first, so values below min give min.
	expect_identical(Vector4(-5, 5, 0, 0.5f).clampf(1, 0), Vector4(1, 0, 1, 1));
	expect_identical(Vector4(-5, 5, NAN_F, 0.5f).clamp(Vector4(0, 0, 0, 1), Vector4(1, 2, 1, 2)),
					 Vector4(0, 2, NAN_F, 1));
	EXPECT_TRUE(Vector4(1, 100000, 0, -1).is_equal_approx(Vector4(1.000001f, 100000.5f, 0, -1)));
	EXPECT_FALSE(Vector4(1, 2, 3, 4).is_equal_approx(Vector4(1, 2, 3, 4.001f)));
	EXPECT_FALSE(Vector4(NAN_F, 0, 0, 0).is_equal_approx(Vector4(NAN_F, 0, 0, 0)));
	EXPECT_TRUE(Vector4(9e-6f, 0, -9e-6f, 0).is_zero_approx());
	EXPECT_FALSE(Vector4(0, 0, 0, 1e-5f).is_zero_approx());
}

TEST(Vector4, Interpolation) {
	const Vector4 a(0, 0, 0, 0);
	const Vector4 b(1, 2, 3, 4);
	expect_identical(a.lerp(b, 0.5f), Vector4(0.5f, 1, 1.5f, 2));
	expect_identical(a.cubic_interpolate(b, a, b, 0), a);
	expect_identical(a.cubic_interpolate(b, a, b, 1), b);
	// Pre and post on the line: a straight cubic gives the midpoint.
	expect_identical(a.cubic_interpolate(b, -b, b * 2, 0.5f), Vector4(0.5f, 1, 1.5f, 2));
	expect_identical(a.cubic_interpolate_in_time(b, -b, b * 2, 0.5f, 1, -1, 2), Vector4(0.5f, 1, 1.5f, 2));
	// A zero b time falls back to 0.5 for the middle and final factors instead of dividing by 0.
	const Vector4 r = a.cubic_interpolate_in_time(b, -b, b * 2, 0.5f, 0, -1, 2);
	EXPECT_TRUE(r.is_finite()) << String(r).utf8().get_data();
}

TEST(Vector4i, ArithmeticWrapsAndTruncates) {
	EXPECT_EQ(Vector4i(INT32_MAX, 0, 0, 0) + Vector4i(1, 0, 0, 0), Vector4i(INT32_MIN, 0, 0, 0));
	EXPECT_EQ(-Vector4i(INT32_MIN, 1, 0, -1), Vector4i(INT32_MIN, -1, 0, 1));
	EXPECT_EQ(Vector4i(-7, 7, -7, 7) / Vector4i(2, 2, -3, -3), Vector4i(-3, 3, 2, -2));
	EXPECT_EQ(Vector4i(-7, 7, -7, 7) % Vector4i(2, 2, -3, -3), Vector4i(-1, 1, -1, 1));
	EXPECT_EQ(Vector4i(INT32_MIN, 1, 2, 3) % -1, Vector4i());
	EXPECT_EQ(Vector4i(Vector4(1.9f, -1.9f, NAN_F, -3e9f)), Vector4i(1, -1, INT32_MIN, INT32_MIN));
	EXPECT_EQ(Vector4(Vector4i(1, -2, 3, 16777217)), Vector4(1, -2, 3, 16777216.0f));
}

} // namespace test_vector4_local
