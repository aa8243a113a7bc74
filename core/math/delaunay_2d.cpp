#include "core/math/delaunay_2d.h"

namespace delaunay_2d_local {

struct Edge {
	int a = 0;
	int b = 0;
	bool shared = false;
};

struct WorkTriangle {
	int points[3] = {};
	Vector2 circumcenter;
	real_t radius_squared = 0;
};

WorkTriangle make_triangle(const Vector<Vector2> &p_points, int p_a, int p_b, int p_c) {
	WorkTriangle triangle;
	triangle.points[0] = p_a;
	triangle.points[1] = p_b;
	triangle.points[2] = p_c;
	const Vector2 a = p_points[p_a];
	const Vector2 u = p_points[p_b] - a;
	const Vector2 w = p_points[p_c] - a;
	const real_t d = 2 * (u.x * w.y - u.y * w.x);
	const real_t lu = u.length_squared();
	const real_t lw = w.length_squared();
	triangle.circumcenter = a + Vector2((w.y * lu - u.y * lw) / d, (u.x * lw - w.x * lu) / d);
	triangle.radius_squared = (triangle.circumcenter - a).length_squared();
	return triangle;
}

Edge make_edge(int p_a, int p_b) {
	return Edge{MIN(p_a, p_b), MAX(p_a, p_b), false};
}

// Removes the triangles whose circumcircle holds the point and returns the
// outline of the hole they leave (the edges not shared by two of them).
Vector<Edge> carve_cavity(Vector<WorkTriangle> &r_triangles, const Vector2 &p_point) {
	Vector<Edge> edges;
	for (int t = int(r_triangles.size()) - 1; t >= 0; t--) {
		const WorkTriangle &triangle = r_triangles[t];
		if ((triangle.circumcenter - p_point).length_squared() < triangle.radius_squared) {
			edges.push_back(make_edge(triangle.points[0], triangle.points[1]));
			edges.push_back(make_edge(triangle.points[1], triangle.points[2]));
			edges.push_back(make_edge(triangle.points[0], triangle.points[2]));
			r_triangles.remove_at(t);
		}
	}
	Edge *e = edges.ptrw();
	for (int i = 0; i < edges.size(); i++) {
		if (e[i].shared) {
			continue;
		}
		for (int j = i + 1; j < edges.size(); j++) {
			if (!e[j].shared && e[i].a == e[j].a && e[i].b == e[j].b) {
				e[i].shared = true;
				e[j].shared = true;
				break;
			}
		}
	}
	return edges;
}

} // namespace delaunay_2d_local

Vector<Delaunay2D::Triangle> Delaunay2D::triangulate(const Vector<Vector2> &p_points) {
	using namespace delaunay_2d_local;
	const int n = int(p_points.size());
	Vector<Triangle> result;
	if (n < 3) {
		return result;
	}
	Vector2 min = p_points[0];
	Vector2 max = p_points[0];
	for (const Vector2 &p : p_points) {
		min = Vector2(MIN(min.x, p.x), MIN(min.y, p.y));
		max = Vector2(MAX(max.x, p.x), MAX(max.y, p.y));
	}
	const real_t dmax = MAX(max.x - min.x, max.y - min.y);
	const Vector2 center = (min + max) * 0.5f;
	Vector<Vector2> points = p_points;
	points.push_back(center + Vector2(-16 * dmax, -dmax));
	points.push_back(center + Vector2(0, 16 * dmax));
	points.push_back(center + Vector2(16 * dmax, -dmax));

	Vector<WorkTriangle> triangles;
	triangles.push_back(make_triangle(points, n, n + 1, n + 2));
	for (int i = 0; i < n; i++) {
		for (const Edge &edge : carve_cavity(triangles, points[i])) {
			if (!edge.shared) {
				triangles.push_back(make_triangle(points, edge.a, edge.b, i));
			}
		}
	}
	for (const WorkTriangle &triangle : triangles) {
		if (triangle.points[0] >= n || triangle.points[1] >= n || triangle.points[2] >= n) {
			continue;
		}
		Triangle kept;
		for (int k = 0; k < 3; k++) {
			kept.points[k] = triangle.points[k];
		}
		result.push_back(kept);
	}
	return result;
}
