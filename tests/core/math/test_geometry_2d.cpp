#include "core/math/geometry_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace test_geometry_2d_local {

using Polygon = Vector<Vector2>;

// Twice the signed shoelace area: positive for counter-clockwise (y up).
double doubled_area(const Polygon &p_polygon) {
	double sum = 0;
	for (int i = 0; i < p_polygon.size(); i++) {
		const Vector2 &p = p_polygon[i];
		const Vector2 &q = p_polygon[(i + 1) % p_polygon.size()];
		sum += double(p.x) * q.y - double(q.x) * p.y;
	}
	return sum;
}

Polygon square(real_t p_x, real_t p_y, real_t p_side) {
	return Polygon{Vector2(p_x, p_y), Vector2(p_x + p_side, p_y), Vector2(p_x + p_side, p_y + p_side),
				   Vector2(p_x, p_y + p_side)};
}

TEST(Geometry2D, SegmentsAndCircles) {
	const struct {
		const char *label;
		Vector2 from, to, center;
		real_t radius;
		real_t expected;
	} circle_rows[] = {
			{"enters a quarter along", Vector2(-2, 0), Vector2(2, 0), Vector2(), 1, 0.25f},
			{"starts inside, leaves half along", Vector2(0, 0), Vector2(2, 0), Vector2(), 1, 0.5f},
			{"passes beside", Vector2(-2, 2), Vector2(2, 2), Vector2(), 1, -1},
			{"ends before the circle", Vector2(-4, 0), Vector2(-2, 0), Vector2(), 1, -1},
			{"zero length", Vector2(0, 0), Vector2(0, 0), Vector2(), 1, -1},
	};
	for (const auto &row : circle_rows) {
		EXPECT_FLOAT_EQ(Geometry2D::segment_intersects_circle(row.from, row.to, row.center, row.radius), row.expected)
				<< row.label;
	}

	const struct {
		const char *label;
		Vector2 a0, a1, b0, b1;
		bool hit;
		Vector2 point;
	} segment_rows[] = {
			{"crossing diagonals", Vector2(0, 0), Vector2(2, 2), Vector2(0, 2), Vector2(2, 0), true, Vector2(1, 1)},
			{"T touching", Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(1, 1), true, Vector2(1, 0)},
			{"parallel", Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1), false, Vector2()},
			{"collinear overlapping", Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(3, 0), false, Vector2()},
			{"beyond the end", Vector2(0, 0), Vector2(1, 0), Vector2(2, -1), Vector2(2, 1), false, Vector2()},
			{"zero-length first segment", Vector2(1, 1), Vector2(1, 1), Vector2(0, 0), Vector2(2, 2), false, Vector2()},
	};
	for (const auto &row : segment_rows) {
		Vector2 point;
		EXPECT_EQ(Geometry2D::segment_intersects_segment(row.a0, row.a1, row.b0, row.b1, &point), row.hit) << row.label;
		if (row.hit) {
			EXPECT_TRUE(point.is_equal_approx(row.point)) << row.label;
		}
	}

	const struct {
		Vector2 point, a, b;
		Vector2 capped, uncapped;
	} closest_rows[] = {
			{Vector2(1, 1), Vector2(0, 0), Vector2(2, 0), Vector2(1, 0), Vector2(1, 0)},
			{Vector2(-1, 1), Vector2(0, 0), Vector2(2, 0), Vector2(0, 0), Vector2(-1, 0)},
			{Vector2(3, 1), Vector2(0, 0), Vector2(2, 0), Vector2(2, 0), Vector2(3, 0)},
			{Vector2(3, 1), Vector2(1, 1), Vector2(1, 1), Vector2(1, 1), Vector2(1, 1)},
	};
	for (const auto &row : closest_rows) {
		EXPECT_EQ(Geometry2D::get_closest_point_to_segment(row.point, row.a, row.b), row.capped);
		EXPECT_EQ(Geometry2D::get_closest_point_to_segment_uncapped(row.point, row.a, row.b), row.uncapped);
	}
}

TEST(Geometry2D, PointsInTrianglesAndPolygons) {
	const Vector2 a(0, 0), b(2, 0), c(0, 2);
	EXPECT_TRUE(Geometry2D::is_point_in_triangle(Vector2(0.5f, 0.5f), a, b, c));
	EXPECT_TRUE(Geometry2D::is_point_in_triangle(Vector2(0.5f, 0.5f), a, c, b));
	EXPECT_FALSE(Geometry2D::is_point_in_triangle(Vector2(2, 2), a, b, c));
	// On an edge the three signs must agree: with the other two products negative
	// (clockwise corners) the zero counts with them, with them positive it does not.
	EXPECT_FALSE(Geometry2D::is_point_in_triangle(Vector2(1, 0), a, b, c));
	EXPECT_TRUE(Geometry2D::is_point_in_triangle(Vector2(1, 0), a, c, b));

	const Polygon ccw = square(0, 0, 2);
	Polygon cw = ccw;
	cw.reverse();
	EXPECT_FALSE(Geometry2D::is_polygon_clockwise(ccw));
	EXPECT_TRUE(Geometry2D::is_polygon_clockwise(cw));
	EXPECT_FALSE(Geometry2D::is_polygon_clockwise(Polygon{Vector2(1, 0), Vector2(0, 0)}));

	const Polygon l_shape{Vector2(0, 0), Vector2(2, 0), Vector2(2, 1), Vector2(1, 1), Vector2(1, 2), Vector2(0, 2)};
	const struct {
		const char *label;
		Vector2 point;
		const Polygon *polygon;
		bool inside;
	} rows[] = {
			{"centre", Vector2(1, 1), &ccw, true},
			{"outside", Vector2(3, 1), &ccw, false},
			{"on an edge", Vector2(2, 1), &ccw, true},
			{"at a corner", Vector2(0, 0), &cw, true},
			{"notch of the L", Vector2(1.5f, 1.5f), &l_shape, false},
			{"arm of the L", Vector2(0.5f, 1.5f), &l_shape, true},
	};
	for (const auto &row : rows) {
		EXPECT_EQ(Geometry2D::is_point_in_polygon(row.point, *row.polygon), row.inside) << row.label;
	}
	EXPECT_FALSE(Geometry2D::is_point_in_polygon(Vector2(), Polygon{Vector2(-1, 0), Vector2(1, 0)}));
}

TEST(Geometry2D, EarClippingCoversThePolygon) {
	const Polygon l_shape{Vector2(0, 0), Vector2(2, 0), Vector2(2, 1), Vector2(1, 1), Vector2(1, 2), Vector2(0, 2)};
	Polygon clockwise = l_shape;
	clockwise.reverse();
	for (const Polygon *polygon : {&l_shape, static_cast<const Polygon *>(&clockwise)}) {
		const Vector<int> indices = Geometry2D::triangulate_polygon(*polygon);
		ASSERT_EQ(indices.size(), 3 * (polygon->size() - 2));
		double covered = 0;
		for (int t = 0; t < indices.size(); t += 3) {
			const double area = doubled_area(
					Polygon{(*polygon)[indices[t]], (*polygon)[indices[t + 1]], (*polygon)[indices[t + 2]]});
			EXPECT_GT(area, 0) << "triangles come out counter-clockwise";
			covered += area;
		}
		EXPECT_DOUBLE_EQ(covered, 6.0);
	}
	EXPECT_TRUE(Geometry2D::triangulate_polygon(Polygon{Vector2(), Vector2(1, 0)}).is_empty());
	// Collinear points pass only in the relaxed round, as one flat triangle.
	EXPECT_EQ(Geometry2D::triangulate_polygon(Polygon{Vector2(0, 0), Vector2(1, 0), Vector2(2, 0)}).size(), 3);
	const Vector<int> bow_tie =
			Geometry2D::triangulate_polygon(Polygon{Vector2(0, 0), Vector2(2, 2), Vector2(2, 0), Vector2(0, 2)});
	EXPECT_TRUE(bow_tie.is_empty() || bow_tie.size() == 6);
}

TEST(Geometry2D, MonotoneChainHull) {
	const struct {
		const char *label;
		Polygon points;
		Polygon hull;
	} rows[] = {
			{"empty", Polygon(), Polygon()},
			{"one point", Polygon{Vector2(3, 4)}, Polygon{Vector2(3, 4)}},
			{"two points", Polygon{Vector2(2, 0), Vector2(1, 5)}, Polygon{Vector2(1, 5), Vector2(2, 0), Vector2(1, 5)}},
			{"collinear", Polygon{Vector2(1, 0), Vector2(2, 0), Vector2(0, 0)},
			 Polygon{Vector2(0, 0), Vector2(2, 0), Vector2(0, 0)}},
			{"square with an inner point",
			 Polygon{Vector2(1, 1), Vector2(2, 2), Vector2(0, 2), Vector2(2, 0), Vector2(0, 0)},
			 Polygon{Vector2(0, 0), Vector2(2, 0), Vector2(2, 2), Vector2(0, 2), Vector2(0, 0)}},
	};
	for (const auto &row : rows) {
		EXPECT_EQ(Geometry2D::convex_hull(row.points), row.hull) << row.label;
	}
}

} // namespace test_geometry_2d_local
