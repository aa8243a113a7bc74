#include "core/math/rect2.h"
#include "core/math/rect2i.h"

#include "core/math/transform_2d.h"
#include "core/string/ustring.h"
#include "tests/support/math_print.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_rect2_local {

TEST(Rect2, TextFormAndEquality) {
	EXPECT_EQ(String(Rect2(1, 2, 3.5f, -4)), String("[P: (1.0, 2.0), S: (3.5, -4.0)]"));
	EXPECT_EQ(String(Rect2i(1, 2, -3, 4)), String("[P: (1, 2), S: (-3, 4)]"));
	const float nan = std::numeric_limits<float>::quiet_NaN();
	EXPECT_NE(Rect2(0, 0, nan, 1), Rect2(0, 0, nan, 1));
	EXPECT_EQ(Rect2(-0.0f, 0, 1, 1), Rect2(0, 0, 1, 1));
}

TEST(Rect2, ConversionsWithRect2i) {
	EXPECT_EQ(Rect2(Rect2i(1, -2, 16777217, 4)), Rect2(1, -2, 16777216.0f, 4));
	EXPECT_EQ(Rect2i(Rect2(1.9f, -1.9f, 2.5f, -0.5f)), Rect2i(1, -1, 2, 0));
}

TEST(Rect2, IntersectsSegment) {
	const Rect2 rect(0, 0, 2, 2);
	const struct {
		Vector2 from;
		Vector2 to;
		bool hit;
		Vector2 position;
		Vector2 normal;
	} cases[] = {
			{Vector2(-1, 1), Vector2(3, 1), true, Vector2(0, 1), Vector2(-1, 0)},
			{Vector2(1, 4), Vector2(1, -4), true, Vector2(1, 2), Vector2(0, 1)},
			{Vector2(1, 1), Vector2(5, 5), true, Vector2(1, 1), Vector2()},
			{Vector2(0, -1), Vector2(0, 3), true, Vector2(0, 0), Vector2(0, -1)},
			{Vector2(-3, 1), Vector2(-1, 1), false, Vector2(), Vector2()},
			{Vector2(-1, 2.5f), Vector2(3, 2.5f), false, Vector2(), Vector2()},
	};
	for (const auto &c : cases) {
		Vector2 position;
		Vector2 normal;
		ASSERT_EQ(rect.intersects_segment(c.from, c.to, &position, &normal), c.hit) << String(c.from).utf8().get_data();
		if (c.hit) {
			EXPECT_EQ(position, c.position);
			EXPECT_EQ(normal, c.normal);
		}
	}
}

TEST(Rect2, OverlapsTransformed) {
	const Rect2 rect(0, 0, 2, 2);
	const Transform2D identity;
	EXPECT_TRUE(rect.overlaps_transformed(identity, Rect2(1, 1, 2, 2)));
	// Touching an edge counts as separated in the first test.
	EXPECT_FALSE(rect.overlaps_transformed(identity, Rect2(2, 0, 1, 1)));
	EXPECT_FALSE(rect.overlaps_transformed(identity, Rect2(-5, -5, 1, 1)));
	// A unit square turned 45 degrees beside the corner (2, 2): the axis-aligned tests
	// overlap, the projection on the turned x axis separates.
	const float h = float(MATH_SQRT12);
	const Transform2D rotated(Vector2(h, h), Vector2(-h, h), Vector2(2.7f, 1.993f));
	EXPECT_FALSE(rect.overlaps_transformed(rotated, Rect2(0, 0, 1, 1)));
	EXPECT_TRUE(
			rect.overlaps_transformed(Transform2D(Vector2(h, h), Vector2(-h, h), Vector2(2, 1)), Rect2(0, 0, 1, 1)));
}

} // namespace test_rect2_local
