#include "core/core_bind_geometry_2d.h"

#include "core/object/class_db.h"
#include "core/variant/dictionary.h"
#include "core/variant/typed_array.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

namespace test_core_bind_geometry_2d_local {

using Polygon = Vector<Vector2>;

class CoreBindGeometry2DTest : public testing::Test {
protected:
	CoreBind::Geometry2D *geometry = memnew(CoreBind::Geometry2D);

	void TearDown() override { memdelete(geometry); }
};

TEST_F(CoreBindGeometry2DTest, CirclesAndLines) {
	EXPECT_TRUE(geometry->is_point_in_circle(Vector2(3, 4), Vector2(), 5));
	EXPECT_TRUE(geometry->is_point_in_circle(Vector2(3, 4), Vector2(), -5));
	EXPECT_TRUE(geometry->is_point_in_circle(Vector2(1, 1), Vector2(1, 1), 0));
	EXPECT_FALSE(geometry->is_point_in_circle(Vector2(3, 4.1f), Vector2(), 5));
	EXPECT_EQ(geometry->segment_intersects_circle(Vector2(1, 1), Vector2(1, 1), Vector2(), 5), -1.0f);

	const struct {
		const char *label;
		Vector2 from_a, dir_a, from_b, dir_b;
		Variant expected;
	} rows[] = {
			{"crossing", Vector2(0, 0), Vector2(1, 0), Vector2(1, -1), Vector2(0, 1), Vector2(1, 0)},
			{"unnormalised, far along", Vector2(0, 0), Vector2(2, 2), Vector2(10, 0), Vector2(0, 3), Vector2(10, 10)},
			{"parallel", Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(2, 0), Variant()},
			{"coincident", Vector2(0, 0), Vector2(1, 0), Vector2(5, 0), Vector2(1, 0), Variant()},
			{"zero direction", Vector2(0, 0), Vector2(), Vector2(1, -1), Vector2(0, 1), Variant()},
	};
	for (const auto &row : rows) {
		EXPECT_TRUE(
				same_value(geometry->line_intersects_line(row.from_a, row.dir_a, row.from_b, row.dir_b), row.expected))
				<< row.label;
	}
	EXPECT_TRUE(
			same_value(geometry->segment_intersects_segment(Vector2(0, 0), Vector2(2, 2), Vector2(0, 2), Vector2(2, 0)),
					   Vector2(1, 1)));
	EXPECT_TRUE(
			same_value(geometry->segment_intersects_segment(Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)),
					   Variant()));
}

TEST_F(CoreBindGeometry2DTest, ClosestPointsBetweenSegments) {
	const struct {
		const char *label;
		Vector2 from_a, to_a, from_b, to_b;
		Vector2 on_a, on_b;
	} rows[] = {
			{"both points", Vector2(1, 2), Vector2(1, 2), Vector2(5, 6), Vector2(5, 6), Vector2(1, 2), Vector2(5, 6)},
			{"crossing", Vector2(-1, 0), Vector2(1, 0), Vector2(0, -1), Vector2(0, 1), Vector2(0, 0), Vector2(0, 0)},
			{"parallel, overlapping", Vector2(0, 0), Vector2(2, 0), Vector2(1, 1), Vector2(3, 1), Vector2(1, 0),
			 Vector2(1, 1)},
			{"A is a point", Vector2(1, 1), Vector2(1, 1), Vector2(0, 0), Vector2(4, 0), Vector2(1, 1), Vector2(1, 0)},
			{"B is a point", Vector2(0, 0), Vector2(4, 0), Vector2(5, 3), Vector2(5, 3), Vector2(4, 0), Vector2(5, 3)},
			{"apart, end to end", Vector2(0, 0), Vector2(1, 0), Vector2(3, 1), Vector2(3, 4), Vector2(1, 0),
			 Vector2(3, 1)},
	};
	for (const auto &row : rows) {
		const Polygon points =
				geometry->get_closest_points_between_segments(row.from_a, row.to_a, row.from_b, row.to_b);
		ASSERT_EQ(points.size(), 2) << row.label;
		EXPECT_TRUE(points[0].is_equal_approx(row.on_a)) << row.label;
		EXPECT_TRUE(points[1].is_equal_approx(row.on_b)) << row.label;
	}
}

TEST_F(CoreBindGeometry2DTest, TriangulationsAndHulls) {
	EXPECT_EQ(geometry->triangulate_delaunay(Polygon{Vector2(), Vector2(1, 0)}), Vector<int32_t>());
	EXPECT_EQ(geometry->triangulate_delaunay(Polygon{Vector2(0, 0), Vector2(4, 0), Vector2(0, 3)}),
			  (Vector<int32_t>{0, 1, 2}));
	EXPECT_EQ(geometry->triangulate_polygon(Polygon{Vector2(0, 0), Vector2(4, 0), Vector2(0, 3)}).size(), 3);
	EXPECT_EQ(geometry->convex_hull(Polygon()), Polygon());
	EXPECT_EQ(geometry->convex_hull(Polygon{Vector2(3, 3), Vector2(1, 1)}),
			  (Polygon{Vector2(1, 1), Vector2(3, 3), Vector2(1, 1)}));
	EXPECT_TRUE(geometry->point_is_inside_triangle(Vector2(1, 1), Vector2(0, 0), Vector2(4, 0), Vector2(0, 4)));
	EXPECT_TRUE(geometry->is_polygon_clockwise(Polygon{Vector2(0, 0), Vector2(0, 1), Vector2(1, 1)}));
	EXPECT_TRUE(
			geometry->is_point_in_polygon(Vector2(0.2f, 0.5f), Polygon{Vector2(0, 0), Vector2(0, 1), Vector2(1, 1)}));
}

TEST_F(CoreBindGeometry2DTest, PolygonListsAreTypedArrays) {
	const Polygon box{Vector2(0, 0), Vector2(2, 0), Vector2(2, 2), Vector2(0, 2)};
	const struct {
		const char *label;
		Array result;
		int size;
	} rows[] = {
			{"merge of identical", geometry->merge_polygons(box, box), 1},
			{"intersection of identical", geometry->intersect_polygons(box, box), 1},
			{"clip of identical", geometry->clip_polygons(box, box), 0},
			{"exclusion of identical", geometry->exclude_polygons(box, box), 0},
			{"polyline clipped", geometry->clip_polyline_with_polygon(Polygon{Vector2(-1, 1), Vector2(3, 1)}, box), 2},
			{"polyline kept", geometry->intersect_polyline_with_polygon(Polygon{Vector2(-1, 1), Vector2(3, 1)}, box),
			 1},
			{"grown", geometry->offset_polygon(box, 1), 1},
			{"polyline inflated", geometry->offset_polyline(Polygon{Vector2(), Vector2(4, 0)}, 1), 1},
			{"decomposed", geometry->decompose_polygon_in_convex(box), 1},
	};
	for (const auto &row : rows) {
		EXPECT_EQ(row.result.size(), row.size) << row.label;
		EXPECT_EQ(row.result.get_typed_builtin(), Variant::PACKED_VECTOR2_ARRAY) << row.label;
		for (int i = 0; i < row.result.size(); i++) {
			EXPECT_EQ(row.result[i].get_type(), Variant::PACKED_VECTOR2_ARRAY) << row.label;
		}
	}
	ErrorCapture capture;
	const Array refused = geometry->offset_polyline(
			Polygon{Vector2(), Vector2(4, 0)}, 1, CoreBind::Geometry2D::JOIN_ROUND, CoreBind::Geometry2D::END_POLYGON);
	EXPECT_TRUE(refused.is_empty());
	EXPECT_EQ(refused.get_typed_builtin(), Variant::PACKED_VECTOR2_ARRAY);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].message,
			  "Attempt to offset a polyline like a polygon (use offset_polygon instead).");
}

TEST_F(CoreBindGeometry2DTest, AtlasTruncatesSizes) {
	Dictionary atlas = geometry->make_atlas(Polygon{Vector2(2.9f, 3.7f)});
	ASSERT_EQ(atlas.size(), 2);
	EXPECT_TRUE(same_value(atlas.keys()[0], String("points")));
	EXPECT_TRUE(same_value(atlas["points"], Polygon{Vector2()}));
	EXPECT_TRUE(same_value(atlas["size"], Vector2i(2, 3)));

	ErrorCapture capture;
	for (const Polygon &sizes : {Polygon(), Polygon{Vector2(0.9f, 4)}}) {
		atlas = geometry->make_atlas(sizes);
		EXPECT_TRUE(same_value(atlas["points"], Polygon()));
		EXPECT_TRUE(same_value(atlas["size"], Vector2i()));
	}
	EXPECT_EQ(capture.get_errors().size(), 2u);
}

TEST_F(CoreBindGeometry2DTest, BresenhamLines) {
	const struct {
		Vector2i from, to;
		Vector<Vector2i> cells;
	} rows[] = {
			{Vector2i(0, 0), Vector2i(0, 0), {Vector2i(0, 0)}},
			{Vector2i(0, 0), Vector2i(3, 1), {Vector2i(0, 0), Vector2i(1, 0), Vector2i(2, 1), Vector2i(3, 1)}},
			{Vector2i(0, 0), Vector2i(2, 2), {Vector2i(0, 0), Vector2i(1, 1), Vector2i(2, 2)}},
			{Vector2i(0, 0), Vector2i(-1, -3), {Vector2i(0, 0), Vector2i(0, -1), Vector2i(-1, -2), Vector2i(-1, -3)}},
			{Vector2i(2, 5), Vector2i(2, 3), {Vector2i(2, 5), Vector2i(2, 4), Vector2i(2, 3)}},
	};
	for (const auto &row : rows) {
		const Array line = geometry->bresenham_line(row.from, row.to);
		EXPECT_EQ(line.get_typed_builtin(), Variant::VECTOR2I);
		ASSERT_EQ(line.size(), row.cells.size());
		for (int i = 0; i < row.cells.size(); i++) {
			EXPECT_TRUE(same_value(line[i], row.cells[i])) << i;
		}
	}
	// Ends far apart in the 32-bit range do not overflow the differences.
	EXPECT_EQ(geometry->bresenham_line(Vector2i(INT32_MAX, 0), Vector2i(INT32_MAX - 2, 0)).size(), 3);
}

TEST(CoreBindGeometry2DRegistration, MethodsAndConstants) {
	EXPECT_TRUE(ClassDB::has_method("Geometry2D", "offset_polyline"));
	EXPECT_TRUE(ClassDB::has_method("Geometry2D", "bresenham_line"));
	const struct {
		const char *name;
		int64_t value;
	} constants[] = {
			{"OPERATION_UNION", 0}, {"OPERATION_XOR", 3}, {"JOIN_SQUARE", 0}, {"JOIN_MITER", 2},
			{"END_POLYGON", 0},		{"END_SQUARE", 3},	  {"END_ROUND", 4},
	};
	for (const auto &constant : constants) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant("Geometry2D", constant.name, &found), constant.value) << constant.name;
		EXPECT_TRUE(found) << constant.name;
	}
	EXPECT_EQ(ClassDB::get_integer_constant_enum("Geometry2D", "JOIN_ROUND"), StringName("PolyJoinType"));
}

} // namespace test_core_bind_geometry_2d_local
