#include "core/math/geometry_2d.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_geometry_2d_decompose_local {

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

// Counter-clockwise and convex: no corner turns right.
bool is_convex_ccw(const Polygon &p_polygon) {
	const int n = int(p_polygon.size());
	for (int i = 0; i < n; i++) {
		const Vector2 a = p_polygon[i];
		const Vector2 b = p_polygon[(i + 1) % n];
		const Vector2 c = p_polygon[(i + 2) % n];
		if ((b - a).cross(c - b) < 0) {
			return false;
		}
	}
	return signed_area(p_polygon) > 0;
}

Polygon square(real_t p_x, real_t p_y, real_t p_side) {
	return Polygon{Vector2(p_x, p_y), Vector2(p_x + p_side, p_y), Vector2(p_x + p_side, p_y + p_side),
				   Vector2(p_x, p_y + p_side)};
}

Polygon reversed(Polygon p_polygon) {
	p_polygon.reverse();
	return p_polygon;
}

TEST(Geometry2DDecompose, PiecesAreConvexAndCoverTheShape) {
	const Polygon l_shape{Vector2(0, 0), Vector2(2, 0), Vector2(2, 1), Vector2(1, 1), Vector2(1, 2), Vector2(0, 2)};
	// A comb: three teeth on a base, five reflex-free pieces at best.
	const Polygon comb{Vector2(0, 0), Vector2(5, 0), Vector2(5, 2), Vector2(4, 2), Vector2(4, 1), Vector2(3, 1),
					   Vector2(3, 2), Vector2(2, 2), Vector2(2, 1), Vector2(1, 1), Vector2(1, 2), Vector2(0, 2)};
	const struct {
		const char *label;
		Polygons outlines;
		Polygons holes;
		int min_pieces;
		double area;
	} rows[] = {
			{"L shape", {l_shape}, {}, 2, 3},
			{"clockwise L shape", {reversed(l_shape)}, {}, 2, 3},
			{"comb", {comb}, {}, 4, 8},
			{"square with a square hole", {square(0, 0, 4)}, {square(1, 1, 2)}, 3, 12},
			{"hole given clockwise", {square(0, 0, 4)}, {reversed(square(1, 1, 2))}, 3, 12},
			{"two outlines", {square(0, 0, 1), square(3, 0, 1)}, {}, 2, 2},
	};
	for (const auto &row : rows) {
		const Polygons pieces = Geometry2D::decompose_many_polygons_in_convex(row.outlines, row.holes);
		EXPECT_GE(pieces.size(), row.min_pieces) << row.label;
		double area = 0;
		for (const Polygon &piece : pieces) {
			EXPECT_TRUE(is_convex_ccw(piece)) << row.label;
			area += signed_area(piece);
		}
		EXPECT_NEAR(area, row.area, 1e-5) << row.label;
	}
}

TEST(Geometry2DDecompose, ConvexPolygonComesBackWhole) {
	const Polygon box = square(0, 0, 2);
	for (const Polygon &input : {box, reversed(box)}) {
		const Polygons pieces = Geometry2D::decompose_polygon_in_convex(input);
		ASSERT_EQ(pieces.size(), 1);
		ASSERT_EQ(pieces[0].size(), 4);
		// The same corners, counter-clockwise, from any start.
		const int start = int(pieces[0].find(box[0]));
		ASSERT_GE(start, 0);
		for (int i = 0; i < 4; i++) {
			EXPECT_EQ(pieces[0][(start + i) % 4], box[i]);
		}
	}
}

TEST(Geometry2DDecompose, FailureReportsAndGivesNothing) {
	const struct {
		const char *label;
		Polygons outlines;
		Polygons holes;
	} rows[] = {
			{"two points", {Polygon{Vector2(), Vector2(1, 0)}}, {}},
			{"hole without an outline", {}, {square(0, 0, 1)}},
			{"degenerate hole", {square(0, 0, 4)}, {Polygon{Vector2(1, 1)}}},
	};
	for (const auto &row : rows) {
		ErrorCapture capture;
		EXPECT_TRUE(Geometry2D::decompose_many_polygons_in_convex(row.outlines, row.holes).is_empty()) << row.label;
		ASSERT_EQ(capture.get_errors().size(), 1u) << row.label;
		EXPECT_EQ(capture.get_errors()[0].error, "Convex decomposing failed!") << row.label;
	}
	EXPECT_TRUE(Geometry2D::decompose_many_polygons_in_convex(Polygons(), Polygons()).is_empty());
}

} // namespace test_geometry_2d_decompose_local
