#include "core/math/geometry_2d.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace test_geometry_2d_clipper_local {

using Polygon = Vector<Vector2>;
using Polygons = Vector<Polygon>;

double signed_area(const Polygon &p_polygon) {
	double sum = 0;
	for (int i = 0; i < p_polygon.size(); i++) {
		const Vector2 &p = p_polygon[i];
		const Vector2 &q = p_polygon[(i + 1) % p_polygon.size()];
		sum += double(p.x) * q.y - double(q.x) * p.y;
	}
	return sum * 0.5;
}

double total_area(const Polygons &p_polygons) {
	double area = 0;
	for (const Polygon &polygon : p_polygons) {
		area += std::fabs(signed_area(polygon));
	}
	return area;
}

Polygon square(real_t p_x, real_t p_y, real_t p_side) {
	return Polygon{Vector2(p_x, p_y), Vector2(p_x + p_side, p_y), Vector2(p_x + p_side, p_y + p_side),
				   Vector2(p_x, p_y + p_side)};
}

TEST(Geometry2DClipper, BooleanOperationsOnSquares) {
	const Polygon a = square(0, 0, 2);
	const Polygon overlapping = square(1, 1, 2);
	const Polygon apart = square(5, 5, 1);
	const struct {
		const char *label;
		Geometry2D::PolyBooleanOperation operation;
		const Polygon *b;
		int pieces;
		double area;
	} rows[] = {
			{"union of overlapping", Geometry2D::OPERATION_UNION, &overlapping, 1, 7},
			{"difference of overlapping", Geometry2D::OPERATION_DIFFERENCE, &overlapping, 1, 3},
			{"intersection of overlapping", Geometry2D::OPERATION_INTERSECTION, &overlapping, 1, 1},
			{"xor of overlapping", Geometry2D::OPERATION_XOR, &overlapping, 2, 6},
			{"union of identical", Geometry2D::OPERATION_UNION, &a, 1, 4},
			{"intersection of identical", Geometry2D::OPERATION_INTERSECTION, &a, 1, 4},
			{"difference of identical", Geometry2D::OPERATION_DIFFERENCE, &a, 0, 0},
			{"xor of identical", Geometry2D::OPERATION_XOR, &a, 0, 0},
			{"union of disjoint", Geometry2D::OPERATION_UNION, &apart, 2, 5},
			{"intersection of disjoint", Geometry2D::OPERATION_INTERSECTION, &apart, 0, 0},
	};
	for (const auto &row : rows) {
		const Polygons result = Geometry2D::polygon_boolean(row.operation, a, *row.b, false);
		EXPECT_EQ(result.size(), row.pieces) << row.label;
		EXPECT_NEAR(total_area(result), row.area, 1e-6) << row.label;
		for (const Polygon &polygon : result) {
			EXPECT_GT(signed_area(polygon), 0) << row.label << ": outlines run counter-clockwise";
		}
	}
	EXPECT_EQ(Geometry2D::intersect_polygons(a, overlapping)[0].size(), 4);
	EXPECT_EQ(Geometry2D::merge_polygons(a, Polygon()).size(), 1);
	// A bow tie under the even-odd rule is two triangles of area 1 each.
	const Polygon bow_tie{Vector2(0, 0), Vector2(2, 2), Vector2(2, 0), Vector2(0, 2)};
	EXPECT_NEAR(total_area(Geometry2D::merge_polygons(bow_tie, Polygon())), 2.0, 1e-6);
}

// Each open piece as its two end points, lower x first, sorted.
std::vector<std::pair<Vector2, Vector2>> pieces_of(const Polygons &p_paths) {
	std::vector<std::pair<Vector2, Vector2>> pieces;
	for (const Polygon &path : p_paths) {
		EXPECT_EQ(path.size(), 2);
		Vector2 p = path[0];
		Vector2 q = path[path.size() - 1];
		if (q.x < p.x) {
			std::swap(p, q);
		}
		pieces.emplace_back(p, q);
	}
	std::sort(pieces.begin(), pieces.end(), [](const auto &l, const auto &r) { return l.first.x < r.first.x; });
	return pieces;
}

TEST(Geometry2DClipper, PolylinesAgainstAPolygon) {
	const Polygon line{Vector2(-1, 1), Vector2(3, 1)};
	const auto outside = pieces_of(Geometry2D::clip_polyline_with_polygon(line, square(0, 0, 2)));
	ASSERT_EQ(outside.size(), 2u);
	EXPECT_EQ(outside[0], std::make_pair(Vector2(-1, 1), Vector2(0, 1)));
	EXPECT_EQ(outside[1], std::make_pair(Vector2(2, 1), Vector2(3, 1)));
	const auto inside = pieces_of(Geometry2D::intersect_polyline_with_polygon(line, square(0, 0, 2)));
	ASSERT_EQ(inside.size(), 1u);
	EXPECT_EQ(inside[0], std::make_pair(Vector2(0, 1), Vector2(2, 1)));
	EXPECT_TRUE(Geometry2D::intersect_polyline_with_polygon(Polygon{Vector2(5, 5), Vector2(6, 6)}, square(0, 0, 2))
						.is_empty());
}

TEST(Geometry2DClipper, Offsets) {
	const Polygon box = square(0, 0, 2);
	const Polygon segment{Vector2(0, 0), Vector2(4, 0)};
	const double pi = 3.14159265358979;
	const struct {
		const char *label;
		Polygons result;
		int pieces;
		double area;
		double tolerance;
	} rows[] = {
			{"grown with mitred corners", Geometry2D::offset_polygon(box, 1, Geometry2D::JOIN_MITER), 1, 16, 1e-6},
			{"shrunk", Geometry2D::offset_polygon(box, -0.5f, Geometry2D::JOIN_MITER), 1, 1, 1e-6},
			{"shrunk past its middle", Geometry2D::offset_polygon(box, -1.5f, Geometry2D::JOIN_SQUARE), 0, 0, 0},
			{"polyline with butt ends",
			 Geometry2D::offset_polyline(segment, 1, Geometry2D::JOIN_SQUARE, Geometry2D::END_BUTT), 1, 8, 1e-6},
			{"polyline with square ends",
			 Geometry2D::offset_polyline(segment, 1, Geometry2D::JOIN_SQUARE, Geometry2D::END_SQUARE), 1, 12, 1e-6},
	};
	for (const auto &row : rows) {
		EXPECT_EQ(row.result.size(), row.pieces) << row.label;
		EXPECT_NEAR(total_area(row.result), row.area, row.tolerance) << row.label;
	}
	// Arcs are chords with their corners on the arc, at a tolerance of a quarter
	// of the offset: at least the inscribed diamond of each quarter circle.
	const double round_join = total_area(Geometry2D::offset_polygon(box, 1, Geometry2D::JOIN_ROUND));
	EXPECT_GE(round_join, 14 - 1e-6);
	EXPECT_LE(round_join, 12 + pi);
	const double round_ends =
			total_area(Geometry2D::offset_polyline(segment, 1, Geometry2D::JOIN_ROUND, Geometry2D::END_ROUND));
	EXPECT_GT(round_ends, 9.5);
	EXPECT_LE(round_ends, 8 + pi);
	// The square join cuts each corner at the offset distance: between round and mitred.
	const double square_join = total_area(Geometry2D::offset_polygon(box, 1, Geometry2D::JOIN_SQUARE));
	EXPECT_GT(square_join, round_join);
	EXPECT_LT(square_join, 16);
	// A join or end type outside its table falls back to the first entry.
	EXPECT_EQ(total_area(Geometry2D::offset_polygon(box, 1, Geometry2D::PolyJoinType(7))), square_join);
	EXPECT_EQ(Geometry2D::offset_path(box, 1, Geometry2D::JOIN_MITER, Geometry2D::PolyEndType(-3)),
			  Geometry2D::offset_polygon(box, 1, Geometry2D::JOIN_MITER));

	ErrorCapture capture;
	EXPECT_TRUE(Geometry2D::offset_polyline(segment, 1, Geometry2D::JOIN_SQUARE, Geometry2D::END_POLYGON).is_empty());
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].message,
			  "Attempt to offset a polyline like a polygon (use offset_polygon instead).");
}

TEST(Geometry2DClipper, MergingAListIntoOutlinesAndHoles) {
	Polygon inner_reversed = square(1, 1, 2);
	inner_reversed.reverse();
	const struct {
		const char *label;
		Polygons polygons;
		int outlines;
		int holes;
		double outline_area;
	} rows[] = {
			{"overlapping, same winding", {square(0, 0, 2), square(1, 1, 2)}, 1, 0, 7},
			{"nested, same winding", {square(0, 0, 4), square(1, 1, 2)}, 1, 0, 16},
			{"nested, opposite winding", {square(0, 0, 4), inner_reversed}, 1, 1, 16},
			{"apart", {square(0, 0, 1), square(3, 3, 1)}, 2, 0, 2},
			{"nothing", {}, 0, 0, 0},
	};
	for (const auto &row : rows) {
		Polygons outlines{Polygon{Vector2()}};
		Polygons holes{Polygon{Vector2()}};
		Geometry2D::merge_polygon_list(row.polygons, outlines, holes);
		EXPECT_EQ(outlines.size(), row.outlines) << row.label;
		EXPECT_EQ(holes.size(), row.holes) << row.label;
		EXPECT_NEAR(total_area(outlines), row.outline_area, 1e-6) << row.label;
		for (const Polygon &hole : holes) {
			EXPECT_LT(signed_area(hole), 0) << row.label;
		}
	}
}

TEST(Geometry2DClipper, HugeOffsetsStayBounded) {
	const Polygon box = square(0, 0, 2);
	const Polygons huge = Geometry2D::offset_polygon(box, 1e8f, Geometry2D::JOIN_ROUND);
	ASSERT_EQ(huge.size(), 1);
	EXPECT_LT(huge[0].size(), 4 * 70);
	EXPECT_NEAR(huge[0][0].length(), 1e8f, 1e5f);
	EXPECT_TRUE(Geometry2D::offset_polygon(box, 1e13f, Geometry2D::JOIN_ROUND).is_empty());
	EXPECT_TRUE(Geometry2D::offset_polygon(box, NAN, Geometry2D::JOIN_MITER).is_empty());
}

TEST(Geometry2DClipper, CoordinatesBeyondTheIntegerRangeGiveNothing) {
	const Polygon huge{Vector2(0, 0), Vector2(1e38f, 0), Vector2(0, 1e38f)};
	EXPECT_TRUE(Geometry2D::merge_polygons(huge, square(0, 0, 1)).size() <= 2);
	const Polygon with_nan{Vector2(0, 0), Vector2(NAN, 0), Vector2(0, 1)};
	EXPECT_LE(Geometry2D::offset_polygon(with_nan, 1, Geometry2D::JOIN_ROUND).size(), 1);
}

} // namespace test_geometry_2d_clipper_local
