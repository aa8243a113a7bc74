#include "core/math/plane.h"

#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_plane_local {

TEST(Plane, TextFormAndEquality) {
	EXPECT_EQ(String(Plane(0, 1, 0, 2)), String("[N: (0.0, 1.0, 0.0), D: 2]"));
	EXPECT_EQ(String(Plane(0.5f, 0, -1, -0.25f)), String("[N: (0.5, 0.0, -1.0), D: -0.25]"));
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_NE(Plane(0, 0, 1, nan), Plane(0, 0, 1, nan));
	EXPECT_EQ(Plane(0, 0, 1, -0.0f), Plane(0, 0, 1, 0));
	EXPECT_EQ(-Plane(1, -2, 3, 4), Plane(-1, 2, -3, -4));
}

TEST(Plane, FromThreeCornersAndNormalize) {
	const Plane plane(Vector3(0, 0, 1), Vector3(1, 0, 1), Vector3(0, 1, 1));
	EXPECT_EQ(plane, Plane(0, 0, -1, -1));
	EXPECT_EQ(Plane(0, 3, 4, 10).normalized(), Plane(0, 0.6f, 0.8f, 2));
	EXPECT_EQ(Plane(0, 0, 0, 5).normalized(), Plane());
	EXPECT_TRUE(Plane(0, 1, 0, 1000).is_equal_approx(Plane(0, 1.000001f, 0, 1000.009f)));
	EXPECT_FALSE(Plane(0, 1, 0, 1).is_equal_approx(Plane(0, 1, 0, 1.0001f)));
}

TEST(Plane, IntersectThree) {
	Vector3 point;
	EXPECT_TRUE(Plane(1, 0, 0, 1).intersect_3(Plane(0, 1, 0, 2), Plane(0, 0, 1, 3), &point));
	EXPECT_EQ(point, Vector3(1, 2, 3));
	EXPECT_FALSE(Plane(1, 0, 0, 1).intersect_3(Plane(1, 0, 0, 2), Plane(0, 0, 1, 3), &point));
}

TEST(Plane, SegmentAndRayCrossings) {
	const Plane floor(0, 1, 0, 0);
	Vector3 point;
	EXPECT_TRUE(floor.intersects_segment(Vector3(1, 1, 0), Vector3(1, -1, 0), &point));
	EXPECT_EQ(point, Vector3(1, 0, 0));
	// A crossing a hair beyond the end is still accepted.
	EXPECT_TRUE(floor.intersects_segment(Vector3(0, 1, 0), Vector3(0, 0.000005f, 0), &point));
	EXPECT_FALSE(floor.intersects_segment(Vector3(0, 1, 0), Vector3(0, 0.5f, 0), &point));
	EXPECT_FALSE(floor.intersects_segment(Vector3(0, 1, 0), Vector3(5, 1, 0), &point));

	EXPECT_TRUE(floor.intersects_ray(Vector3(2, 3, 0), Vector3(0, -1, 0), &point));
	EXPECT_EQ(point, Vector3(2, 0, 0));
	EXPECT_TRUE(floor.intersects_ray(Vector3(2, 0, 0), Vector3(0, 1, 0), &point));
	EXPECT_EQ(point, Vector3(2, 0, 0));
	EXPECT_FALSE(floor.intersects_ray(Vector3(2, 3, 0), Vector3(0, 1, 0), &point));
	EXPECT_FALSE(floor.intersects_ray(Vector3(2, 3, 0), Vector3(1, 0, 0), &point));
}

} // namespace test_plane_local
