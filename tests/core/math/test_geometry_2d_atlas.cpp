#include "core/math/geometry_2d.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_geometry_2d_atlas_local {

TEST(Geometry2DAtlas, Layouts) {
	const struct {
		const char *label;
		Vector<Vector2i> sizes;
		Vector<Vector2i> positions;
		Vector2i size;
	} rows[] = {
			{"one rectangle", {Vector2i(3, 5)}, {Vector2i(0, 0)}, Vector2i(3, 5)},
			{"two squares stack (first of equal aspects)",
			 {Vector2i(2, 2), Vector2i(2, 2)},
			 {Vector2i(0, 0), Vector2i(0, 2)},
			 Vector2i(2, 4)},
			{"a small one stacks beside another under the row limit",
			 {Vector2i(4, 4), Vector2i(2, 2), Vector2i(2, 2)},
			 {Vector2i(0, 0), Vector2i(0, 4), Vector2i(2, 4)},
			 Vector2i(4, 6)},
			{"five unit squares",
			 {Vector2i(1, 1), Vector2i(1, 1), Vector2i(1, 1), Vector2i(1, 1), Vector2i(1, 1)},
			 {Vector2i(0, 0), Vector2i(1, 0), Vector2i(1, 1), Vector2i(0, 1), Vector2i(1, 2)},
			 Vector2i(2, 3)},
	};
	for (const auto &row : rows) {
		Vector<Vector2i> positions;
		Vector2i size;
		Geometry2D::make_atlas(row.sizes, positions, size);
		EXPECT_EQ(size, row.size) << row.label;
		// Equal widths may trade places in the sort, so compare the set of places.
		ASSERT_EQ(positions.size(), row.positions.size()) << row.label;
		for (const Vector2i &expected : row.positions) {
			EXPECT_TRUE(positions.has(expected)) << row.label;
		}
	}
}

TEST(Geometry2DAtlas, RejectedInputLeavesTheOutputs) {
	const struct {
		const char *label;
		Vector<Vector2i> sizes;
		const char *error;
	} rows[] = {
			{"empty", {}, "Condition \"p_rects.is_empty()\" is true."},
			{"zero width", {Vector2i(2, 2), Vector2i(0, 3)}, "Condition \"p_rects[i].width <= 0\" is true."},
			{"negative height", {Vector2i(2, -1)}, "Condition \"p_rects[i].height <= 0\" is true."},
			{"both bad: width first", {Vector2i(-1, -1)}, "Condition \"p_rects[i].width <= 0\" is true."},
			{"wider than any atlas", {Vector2i(4097, 1)}, nullptr},
	};
	for (const auto &row : rows) {
		ErrorCapture capture;
		Vector<Vector2i> positions{Vector2i(9, 9)};
		Vector2i size(7, 7);
		Geometry2D::make_atlas(row.sizes, positions, size);
		ASSERT_EQ(capture.get_errors().size(), 1u) << row.label;
		if (row.error) {
			EXPECT_EQ(capture.get_errors()[0].error, row.error) << row.label;
		}
		EXPECT_EQ(positions, Vector<Vector2i>{Vector2i(9, 9)}) << row.label;
		EXPECT_EQ(size, Vector2i(7, 7)) << row.label;
	}
	Vector<Vector2i> positions;
	Vector2i size;
	Geometry2D::make_atlas({Vector2i(4096, 1)}, positions, size);
	EXPECT_EQ(size, Vector2i(4096, 1));
}

} // namespace test_geometry_2d_atlas_local
