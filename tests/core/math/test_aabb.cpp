#include "core/math/aabb.h"

#include "core/math/plane.h"
#include "core/string/ustring.h"
#include "tests/support/error_capture.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_aabb_local {

const AABB UNIT_BOX(Vector3(0, 0, 0), Vector3(1, 1, 1));

TEST(AABB, TextFormAndEquality) {
	EXPECT_EQ(String(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6.5f))), String("[P: (1.0, 2.0, 3.0), S: (4.0, 5.0, 6.5)]"));
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_NE(AABB(Vector3(), Vector3(nan, 1, 1)), AABB(Vector3(), Vector3(nan, 1, 1)));
	EXPECT_EQ(AABB(Vector3(-0.0f, 0, 0), Vector3(1, 1, 1)), UNIT_BOX);
}

TEST(AABB, MergeExpandAndIntersection) {
	EXPECT_EQ(UNIT_BOX.merge(AABB(Vector3(3, -1, 0), Vector3())), AABB(Vector3(0, -1, 0), Vector3(3, 2, 1)));
	EXPECT_EQ(UNIT_BOX.expand(Vector3(-1, 0.5f, 2)), AABB(Vector3(-1, 0, 0), Vector3(2, 1, 2)));
	EXPECT_EQ(UNIT_BOX.intersection(AABB(Vector3(0.5f, 0.5f, -1), Vector3(1, 1, 1.5f))),
			  AABB(Vector3(0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0.5f)));
	// Sharing a face gives a box of zero size on that axis; apart gives the zero box.
	EXPECT_EQ(UNIT_BOX.intersection(AABB(Vector3(1, 0, 0), Vector3(1, 1, 1))),
			  AABB(Vector3(1, 0, 0), Vector3(0, 1, 1)));
	EXPECT_EQ(UNIT_BOX.intersection(AABB(Vector3(0, 0, 2), Vector3(1, 1, 1))), AABB());
}

TEST(AABB, IntersectsPlane) {
	const struct {
		Plane plane;
		bool expected;
	} cases[] = {
			{Plane(Vector3(0, 1, 0), 0.5f), true},
			{Plane(Vector3(0, 1, 0), 0), true},	  // touching with a face: those corners count as under
			{Plane(Vector3(0, 1, 0), -1), false}, // wholly on the positive side
			{Plane(Vector3(0, 1, 0), 1), false},  // wholly on or behind the plane
			{Plane(Vector3(1, 1, 1).normalized(), 0), true},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(UNIT_BOX.intersects_plane(c.plane), c.expected) << String(c.plane).utf8().get_data();
	}
}

TEST(AABB, IntersectsSegment) {
	const struct {
		Vector3 from;
		Vector3 to;
		bool hit;
		Vector3 point;
		Vector3 normal;
	} cases[] = {
			{Vector3(-1, 0.5f, 0.5f), Vector3(3, 0.5f, 0.5f), true, Vector3(0, 0.5f, 0.5f), Vector3(-1, 0, 0)},
			{Vector3(0.5f, 0.5f, 4), Vector3(0.5f, 0.5f, 0), true, Vector3(0.5f, 0.5f, 1), Vector3(0, 0, 1)},
			{Vector3(0.5f, 0.5f, 0.5f), Vector3(9, 9, 9), true, Vector3(0.5f, 0.5f, 0.5f), Vector3()},
			{Vector3(-1, 0, 0.5f), Vector3(2, 0, 0.5f), true, Vector3(0, 0, 0.5f), Vector3(-1, 0, 0)},
			{Vector3(-3, 0.5f, 0.5f), Vector3(-1, 0.5f, 0.5f), false, Vector3(), Vector3()},
			{Vector3(-1, 0.5f, 0.5f), Vector3(0.5f, 2.5f, 0.5f), false, Vector3(), Vector3()},
	};
	for (const auto &c : cases) {
		Vector3 point;
		Vector3 normal;
		ASSERT_EQ(UNIT_BOX.intersects_segment(c.from, c.to, &point, &normal), c.hit)
				<< String(c.from).utf8().get_data();
		if (c.hit) {
			EXPECT_EQ(point, c.point);
			EXPECT_EQ(normal, c.normal);
		}
	}
}

TEST(AABB, FindRayEntry) {
	const struct {
		Vector3 from;
		Vector3 dir;
		bool hit;
		bool inside;
		Vector3 point;
	} cases[] = {
			{Vector3(-2, 0.5f, 0.5f), Vector3(1, 0, 0), true, false, Vector3(0, 0.5f, 0.5f)},
			{Vector3(3, 0.5f, 0.5f), Vector3(-2, 0, 0), true, false, Vector3(1, 0.5f, 0.5f)},
			{Vector3(-1, -3, 0.5f), Vector3(1, 2, 0), true, false, Vector3(0.5f, 0, 0.5f)},
			{Vector3(0.5f, 0.5f, 0.5f), Vector3(), true, true, Vector3(0, 0.5f, 0.5f)},
			{Vector3(5, 0.5f, 0.5f), Vector3(1, 0, 0), false, false, Vector3()},
			{Vector3(0.5f, 2, 0.5f), Vector3(1, 0, 0), false, false, Vector3()},
	};
	for (const auto &c : cases) {
		bool inside = true;
		Vector3 point;
		ASSERT_EQ(UNIT_BOX.find_ray_entry(c.from, c.dir, inside, &point), c.hit) << String(c.from).utf8().get_data();
		EXPECT_EQ(inside, c.inside);
		if (c.hit) {
			EXPECT_EQ(point, c.point);
		}
	}
}

TEST(AABB, EdgesRunInTheirFixedOrder) {
	const AABB box(Vector3(1, 2, 3), Vector3(1, 1, 1));
	const struct {
		int32_t edge;
		Vector3 from;
		Vector3 to;
	} cases[] = {
			{0, Vector3(2, 2, 3), Vector3(1, 2, 3)}, {2, Vector3(1, 2, 4), Vector3(2, 2, 4)},
			{5, Vector3(2, 3, 3), Vector3(2, 3, 4)}, {7, Vector3(1, 3, 4), Vector3(1, 3, 3)},
			{8, Vector3(1, 2, 4), Vector3(1, 3, 4)}, {11, Vector3(2, 2, 4), Vector3(2, 3, 4)},
	};
	for (const auto &c : cases) {
		Vector3 from;
		Vector3 to;
		box.get_edge(c.edge, from, to);
		EXPECT_EQ(from, c.from) << c.edge;
		EXPECT_EQ(to, c.to) << c.edge;
	}
}

TEST(AABB, EdgeIndexOutOfRangeIsReported) {
	for (int32_t edge : {12, -1}) {
		ErrorCapture capture;
		Vector3 from(9, 9, 9);
		Vector3 to(9, 9, 9);
		UNIT_BOX.get_edge(edge, from, to);
		EXPECT_EQ(capture.get_shown_errors(),
				  std::vector<std::string>{"Index p_edge = " + std::to_string(edge) + " is out of bounds (12 = 12)."});
		EXPECT_EQ(from, Vector3(9, 9, 9));
		EXPECT_EQ(to, Vector3(9, 9, 9));
	}
}

} // namespace test_aabb_local
