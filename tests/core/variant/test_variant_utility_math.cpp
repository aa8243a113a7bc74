#include "core/variant/variant_utility.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_variant_utility_math_local {

typedef VariantUtilityFunctions VU;
constexpr double PI = 3.141592653589793;
const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

TEST(VariantUtilityMath, TrigonometryAndRemainders) {
	EXPECT_EQ(VU::asin(2.0), 1.5707963267948966);
	EXPECT_EQ(VU::asin(-2.0), -1.5707963267948966);
	EXPECT_EQ(VU::acos(2.0), 0.0);
	EXPECT_EQ(VU::acos(-2.0), PI);
	EXPECT_EQ(VU::acosh(0.5), 0.0);
	EXPECT_EQ(VU::atanh(1.0), INF);
	EXPECT_EQ(VU::atanh(-3.0), -INF);
	EXPECT_EQ(VU::fposmod(-1.5, 1.0), 0.5);
	EXPECT_EQ(VU::fposmod(1.5, -1.0), -0.5);
	EXPECT_FALSE(std::signbit(VU::fposmod(-2.0, 1.0)));
	EXPECT_EQ(VU::posmod(-7, 3), 2);
	EXPECT_EQ(VU::posmod(7, -3), -2);
	EXPECT_EQ(VU::deg_to_rad(180.0), PI);
	EXPECT_EQ(VU::linear_to_db(1.0), 0.0);
	EXPECT_EQ(VU::linear_to_db(0.0), -INF);
	EXPECT_EQ(VU::db_to_linear(0.0), 1.0);
}

TEST(VariantUtilityMath, PosmodByZeroReports) {
	ErrorCapture capture;
	EXPECT_EQ(VU::posmod(5, 0), 0);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"p_y == 0\" is true. Returning: 0");
	EXPECT_EQ(capture.get_errors()[0].message, "Division by zero in posmod is undefined. Returning 0 as fallback.");
}

// Integer results of floats that do not fit, and remainders whose quotient overflows, give fixed values.
TEST(VariantUtilityMath, IntegerConversionsNeverTrap) {
	struct Case {
		double value;
		int64_t floori, roundi;
	};
	const Case cases[] = {{-0.5, -1, -1},
						  {2.5, 2, 3},
						  {NAN_VALUE, INT64_MIN, INT64_MIN},
						  {INF, INT64_MIN, INT64_MIN},
						  {-INF, INT64_MIN, INT64_MIN},
						  {1e300, INT64_MIN, INT64_MIN},
						  {-9.3e18, INT64_MIN, INT64_MIN}};
	for (const Case &c : cases) {
		EXPECT_EQ(VU::floori(c.value), c.floori) << c.value;
		EXPECT_EQ(VU::roundi(c.value), c.roundi) << c.value;
	}
	EXPECT_EQ(VU::ceili(-0.5), 0);
	EXPECT_EQ(VU::ceili(NAN_VALUE), INT64_MIN);
	EXPECT_EQ(VU::snappedi(7.6, 0), 7);
	EXPECT_EQ(VU::snappedi(-7.5, 5), -5);
	EXPECT_EQ(VU::snappedi(NAN_VALUE, 5), INT64_MIN);
	EXPECT_EQ(VU::snappedi(1e30, 1), INT64_MIN);
	EXPECT_EQ(VU::step_decimals(NAN_VALUE), 0);
	EXPECT_EQ(VU::step_decimals(3000000000.5), 0);
	EXPECT_EQ(VU::step_decimals(INF), 0);
	EXPECT_EQ(VU::posmod(INT64_MIN, -1), 0);
	EXPECT_EQ(VU::wrapi(INT64_MIN, 0, -1), 0);
	EXPECT_EQ(VU::wrapi(INT64_MIN, INT64_MAX, INT64_MIN), VU::wrapi(INT64_MIN, INT64_MAX, INT64_MIN));
	EXPECT_EQ(VU::absi(INT64_MIN), INT64_MIN);
}

TEST(VariantUtilityMath, RoundingSnappingAndTests) {
	EXPECT_EQ(VU::roundf(2.5), 3.0);
	EXPECT_EQ(VU::roundf(-2.5), -3.0);
	EXPECT_EQ(VU::signf(-0.0), 0.0);
	EXPECT_EQ(VU::signf(NAN_VALUE), 0.0);
	EXPECT_EQ(VU::snappedf(7.5, 5.0), 10.0);
	EXPECT_EQ(VU::snappedf(-7.5, 5.0), -5.0);
	EXPECT_EQ(VU::snappedf(3.3, 0.0), 3.3);
	EXPECT_TRUE(VU::is_equal_approx(100000.0, 100000.9));
	EXPECT_TRUE(VU::is_equal_approx(0.0, 0.000005));
	EXPECT_FALSE(VU::is_equal_approx(0.0, 0.00001));
	EXPECT_TRUE(VU::is_equal_approx(INF, INF));
	EXPECT_FALSE(VU::is_equal_approx(NAN_VALUE, NAN_VALUE));
	EXPECT_FALSE(VU::is_zero_approx(0.00001));
	EXPECT_TRUE(VU::is_zero_approx(0.0000099));
	EXPECT_TRUE(VU::is_finite(std::numeric_limits<double>::denorm_min()));
	EXPECT_FALSE(VU::is_finite(NAN_VALUE));
	EXPECT_EQ(VU::step_decimals(0.01), 2);
	EXPECT_EQ(VU::step_decimals(1.5), 1);
	EXPECT_EQ(VU::step_decimals(10.0), 0);
	EXPECT_EQ(VU::step_decimals(-0.001), 3);
	EXPECT_EQ(VU::ease(0.75, -2.0), 0.875);
}

TEST(VariantUtilityMath, InterpolationAndAngles) {
	EXPECT_EQ(VU::cubic_interpolate(0, 1, 0, 1, 0.5), 0.5);
	EXPECT_EQ(VU::cubic_interpolate(3, 7, 1, 9, 0), 3);
	EXPECT_EQ(VU::cubic_interpolate(3, 7, 1, 9, 1), 7);
	EXPECT_EQ(VU::cubic_interpolate_in_time(0, 1, -1, 2, 0.5, 0, 0, 0), 0.5);
	EXPECT_NEAR(VU::cubic_interpolate_angle(0.1, 0.3, 0.0, 0.4, 0.5), 0.2, 1e-3);
	EXPECT_DOUBLE_EQ(VU::angle_difference(0, 3 * PI / 2), -PI / 2);
	EXPECT_DOUBLE_EQ(VU::lerp_angle(0, 3 * PI / 2, 0.5), -PI / 4);
	EXPECT_EQ(VU::angle_difference(0, PI), -PI);
	EXPECT_EQ(VU::angle_difference(PI, 0), PI);
	EXPECT_EQ(VU::rotate_toward(0, 1, 2), 1);
	EXPECT_EQ(VU::rotate_toward(0, 1, 0.25), 0.25);
	EXPECT_DOUBLE_EQ(VU::rotate_toward(0, 1, -10), 1 - PI);
	EXPECT_EQ(VU::move_toward(5, 10, 2), 7);
	EXPECT_EQ(VU::move_toward(5, 10, 100), 10);
	EXPECT_EQ(VU::move_toward(5, 5, -1), 5);
	EXPECT_EQ(VU::smoothstep(0, 1, 0.5), 0.5);
	EXPECT_EQ(VU::smoothstep(1, 1, 1), 0.0);
	EXPECT_EQ(VU::smoothstep(1, 1, 1.5), 1.0);
	EXPECT_EQ(VU::smoothstep(1, 0, 0.25), 0.84375);
	EXPECT_EQ(VU::inverse_lerp(2, 2, 3), INF);
	EXPECT_EQ(VU::remap(5, 0, 10, 100, 200), 150);
	EXPECT_EQ(VU::bezier_interpolate(0, 1, 2, 3, 0.5), 1.5);
	EXPECT_EQ(VU::bezier_derivative(0, 1, 2, 3, 0.5), 3);
}

TEST(VariantUtilityMath, WrappingLimitsAndPowers) {
	EXPECT_EQ(VU::wrapi(-1, 0, 3), 2);
	EXPECT_EQ(VU::wrapi(5, 3, 3), 3);
	EXPECT_EQ(VU::wrapf(10.0, 0.0, 10.0), 0.0);
	EXPECT_EQ(VU::wrapf(-0.5, 0.0, 1.0), 0.5);
	EXPECT_EQ(VU::wrapf(5.0, 1.0, 1.000001), 1.0);
	EXPECT_EQ(VU::pingpong(4.0, 3.0), 2.0);
	EXPECT_EQ(VU::pingpong(-1.0, 3.0), 1.0);
	EXPECT_EQ(VU::pingpong(7.0, 0.0), 0.0);
	EXPECT_EQ(VU::clampi(5, 10, 0), 10);
	EXPECT_EQ(VU::clampf(5.0, 10.0, 0.0), 10.0);
	EXPECT_EQ(VU::maxf(NAN_VALUE, 1.0), 1.0);
	EXPECT_TRUE(std::isnan(VU::maxf(1.0, NAN_VALUE)));
	const int64_t po2[][2] = {{0, 0}, {-5, 0}, {1, 1}, {17, 32}, {1000, 1024}, {(int64_t(1) << 62) + 1, INT64_MIN}};
	for (const auto &c : po2) {
		EXPECT_EQ(VU::nearest_po2(c[0]), c[1]) << c[0];
	}
}

} // namespace test_variant_utility_math_local
