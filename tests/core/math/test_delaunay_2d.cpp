#include "core/math/delaunay_2d.h"

#include "core/math/geometry_2d.h"
#include "core/math/random_pcg.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_delaunay_2d_local {

double doubled_area(const Vector2 &p_a, const Vector2 &p_b, const Vector2 &p_c) {
	return double(p_b.x - p_a.x) * (p_c.y - p_a.y) - double(p_b.y - p_a.y) * (p_c.x - p_a.x);
}

TEST(Delaunay2D, SmallInputs) {
	EXPECT_TRUE(Delaunay2D::triangulate(Vector<Vector2>()).is_empty());
	EXPECT_TRUE(Delaunay2D::triangulate(Vector<Vector2>{Vector2(), Vector2(1, 0)}).is_empty());
	const Vector<Delaunay2D::Triangle> one = Delaunay2D::triangulate({Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)});
	ASSERT_EQ(one.size(), 1);
	EXPECT_EQ(one[0].points[0], 0);
	EXPECT_EQ(one[0].points[1], 1);
	EXPECT_EQ(one[0].points[2], 2);
	EXPECT_EQ(Delaunay2D::triangulate({Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}).size(), 2);
}

// Random clouds checked against the definition: every triangle's circumcircle
// is empty of the other points, and the triangles lie within the convex hull.
TEST(Delaunay2D, RandomCloudsAreDelaunay) {
	RandomPCG random(7);
	for (int round = 0; round < 5; round++) {
		Vector<Vector2> points;
		for (int i = 0; i < 40; i++) {
			points.push_back(Vector2(random.randf() * 100, random.randf() * 100));
		}
		const Vector<Delaunay2D::Triangle> triangles = Delaunay2D::triangulate(points);
		double covered = 0;
		for (const Delaunay2D::Triangle &t : triangles) {
			ASSERT_LT(t.points[0], t.points[1]);
			ASSERT_LT(t.points[1], t.points[2]);
			const Vector2 a = points[t.points[0]], b = points[t.points[1]], c = points[t.points[2]];
			covered += std::fabs(doubled_area(a, b, c));
			// The circumcircle in double precision; float input allows a small margin.
			const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
			const double wx = double(c.x) - a.x, wy = double(c.y) - a.y;
			const double d = 2 * (ux * wy - uy * wx);
			const double cx = a.x + (wy * (ux * ux + uy * uy) - uy * (wx * wx + wy * wy)) / d;
			const double cy = a.y + (ux * (wx * wx + wy * wy) - wx * (ux * ux + uy * uy)) / d;
			const double radius = std::hypot(cx - a.x, cy - a.y);
			for (int p = 0; p < points.size(); p++) {
				if (p == t.points[0] || p == t.points[1] || p == t.points[2]) {
					continue;
				}
				EXPECT_GE(std::hypot(cx - points[p].x, cy - points[p].y), radius * (1 - 1e-4))
						<< "round " << round << " point " << p;
			}
		}
		const Vector<Vector2> hull = Geometry2D::convex_hull(points);
		double hull_area = 0;
		for (int i = 0; i + 1 < hull.size(); i++) {
			hull_area += double(hull[i].x) * hull[i + 1].y - double(hull[i + 1].x) * hull[i].y;
		}
		// Thin triangles along the hull can be lost to the finite enclosing
		// triangle; what is kept never reaches outside the hull.
		EXPECT_LE(covered, hull_area * (1 + 1e-6)) << "round " << round;
		EXPECT_GE(covered, hull_area * 0.98) << "round " << round;
	}
}

} // namespace test_delaunay_2d_local
