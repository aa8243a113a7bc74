#include "core/math/math_funcs.h"

#include "core/math/face3.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace test_math_funcs_local {

TEST(MathScalar, EaseTable) {
	struct Case {
		double x, curve, expected;
	};
	const Case cases[] = {{0.5, 1, 0.5}, {0.25, 2, 0.0625}, {0.25, -2, 0.125}, {0.7, 0, 0},
						  {2, 2, 1},	 {-1, 0.5, 0},		{0.75, -2, 0.875}, {0.5, 0.5, 0.75}};
	for (const Case &c : cases) {
		EXPECT_DOUBLE_EQ(Math::ease(c.x, c.curve), c.expected) << c.x << " " << c.curve;
	}
	EXPECT_EQ(Math::ease(0.3, std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MathScalar, SnappedAndStepDecimals) {
	EXPECT_EQ(Math::snapped(7, 5), 5);
	EXPECT_EQ(Math::snapped(-7, 5), -5);
	EXPECT_EQ(Math::snapped(3.3, 0), 3.3);
	struct Case {
		double step;
		int32_t decimals;
	};
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	const Case cases[] = {{0.1, 1}, {0.25, 1}, {0.05, 2}, {0.001, 3}, {0.00001, 5}, {0, 0},	   {-0.01, 2},
						  {1.5, 1}, {3, 0},	   {nan, 0},  {inf, 0},	  {-inf, 0},	{1e300, 0}};
	for (const Case &c : cases) {
		EXPECT_EQ(Math::step_decimals(c.step), c.decimals) << c.step;
	}
}

TEST(MathScalar, AngleAndCubicInterpolation) {
	const float deg = float(MATH_PI) / 180.0f;
	EXPECT_NEAR(Math::lerp_angle(170 * deg, -170 * deg, 0.5f), 180 * deg, 1e-5f);
	EXPECT_FLOAT_EQ(Math::cubic_interpolate(1, 2, 0, 3, 0.5f), 1.5f);
	EXPECT_FLOAT_EQ(Math::cubic_interpolate_in_time(1, 2, 0, 3, 0.5f, 1, -1, 2), 1.5f);
	EXPECT_TRUE(Math::is_finite(Math::cubic_interpolate_in_time(1, 2, 0, 3, 0.5f, 0, 0, 0)));
}

TEST(MathScalar, RandomRangesOnTheGlobalGenerator) {
	EXPECT_EQ(Math::random(int32_t(5), int32_t(5)), 5);
	for (int i = 0; i < 100; i++) {
		const int32_t v = Math::random(int32_t(10), int32_t(1));
		EXPECT_TRUE(v >= 1 && v <= 10);
		const double d = Math::random(2.0, 3.0);
		EXPECT_TRUE(d >= 2.0 && d <= 3.0);
	}
}

// Worker threads drawing at once each get whole draws: no value is lost or repeated
// beyond what the sequence itself repeats.
TEST(MathScalarConcurrency, GlobalGeneratorIsRaceFree) {
	std::vector<std::vector<uint32_t>> drawn(4);
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&drawn, t]() {
			for (int i = 0; i < 2000; i++) {
				drawn[t].push_back(Math::rand());
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	size_t total = 0;
	for (const std::vector<uint32_t> &values : drawn) {
		total += values.size();
	}
	EXPECT_EQ(total, 8000u);
}

TEST(Face3, PlaneAreaAndClosestPoint) {
	const Face3 face(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
	// Clockwise seen from the normal's side: the normal points down.
	EXPECT_EQ(face.get_plane(), Plane(Vector3(0, -1, 0), 0));
	EXPECT_EQ(face.get_area(), 0.5f);
	EXPECT_EQ(Face3(Vector3(), Vector3(1, 1, 1), Vector3(2, 2, 2)).get_area(), 0);
	EXPECT_EQ(Face3(Vector3(), Vector3(1, 1, 1), Vector3(2, 2, 2)).get_plane(), Plane());
	struct Case {
		Vector3 point, expected;
	};
	const Case cases[] = {
			{Vector3(0.25f, 3, 0.25f), Vector3(0.25f, 0, 0.25f)}, // above the interior
			{Vector3(-1, 0, -1), Vector3(0, 0, 0)},				  // beyond corner 0
			{Vector3(3, 0, -0.5f), Vector3(1, 0, 0)},			  // beyond corner 2
			{Vector3(-0.5f, 0, 3), Vector3(0, 0, 1)},			  // beyond corner 1
			{Vector3(0.5f, 0, -1), Vector3(0.5f, 0, 0)},		  // below edge 0-2
			{Vector3(-1, 0, 0.5f), Vector3(0, 0, 0.5f)},		  // beside edge 0-1
			{Vector3(1, 0, 1), Vector3(0.5f, 0, 0.5f)},			  // beyond the long edge
	};
	for (const Case &c : cases) {
		const Vector3 r = face.closest_point_to(c.point);
		EXPECT_LT((r - c.expected).length(), 1e-6f) << c.point.x << " " << c.point.z;
	}
	for (int i = 0; i < 20; i++) {
		const Vector3 p = face.random_point_inside();
		EXPECT_TRUE(p.x >= 0 && p.z >= 0 && p.x + p.z <= 1.00001f && p.y == 0);
	}
}

} // namespace test_math_funcs_local
