#include "core/math/geometry_2d.h"

#include "core/templates/sort_array.h"

#include <cmath>

namespace geometry_2d_local {

constexpr real_t EPSILON = 0.00001f;

real_t cross(const Vector2 &p_o, const Vector2 &p_a, const Vector2 &p_b) {
	return (p_a.x - p_o.x) * (p_b.y - p_o.y) - (p_a.y - p_o.y) * (p_b.x - p_o.x);
}

struct LessByXThenY {
	bool operator()(const Vector2 &p_a, const Vector2 &p_b) const {
		return p_a.x < p_b.x || (p_a.x == p_b.x && p_a.y < p_b.y);
	}
};

// Whether corner v of the remaining polygon (between u and w) is an ear: convex
// enough and with no other remaining vertex inside. Relaxed mode accepts flat
// corners and vertices on the edges.
bool is_ear(const Vector<Vector2> &p_points, const Vector<int> &p_indices, int p_u, int p_v, int p_w, bool p_relaxed) {
	const Vector2 a = p_points[p_indices[p_u]];
	const Vector2 b = p_points[p_indices[p_v]];
	const Vector2 e = p_points[p_indices[p_w]];
	const real_t threshold = p_relaxed ? -EPSILON : EPSILON;
	if ((b.x - a.x) * (e.y - a.y) - (b.y - a.y) * (e.x - a.x) < threshold) {
		return false;
	}
	for (int p = 0; p < p_indices.size(); p++) {
		if (p == p_u || p == p_v || p == p_w) {
			continue;
		}
		const Vector2 q = p_points[p_indices[p]];
		const real_t c0 = (e.x - b.x) * (q.y - b.y) - (e.y - b.y) * (q.x - b.x);
		const real_t c1 = (a.x - e.x) * (q.y - e.y) - (a.y - e.y) * (q.x - e.x);
		const real_t c2 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
		const bool inside = p_relaxed ? (c0 > 0 && c1 > 0 && c2 > 0) : (c0 >= 0 && c1 >= 0 && c2 >= 0);
		if (inside) {
			return false;
		}
	}
	return true;
}

} // namespace geometry_2d_local

real_t Geometry2D::segment_intersects_circle(const Vector2 &p_from, const Vector2 &p_to, const Vector2 &p_center,
											 real_t p_radius) {
	const Vector2 line = p_to - p_from;
	const Vector2 to_start = p_from - p_center;
	const real_t b = 2 * to_start.dot(line);
	const real_t c = line.dot(line);
	const real_t disc = b * b - 4 * c * (to_start.dot(to_start) - p_radius * p_radius);
	if (disc < 0) {
		return -1;
	}
	const real_t root = std::sqrt(disc);
	const real_t t1 = (-b - root) / (2 * c);
	if (t1 >= 0 && t1 <= 1) {
		return t1;
	}
	const real_t t2 = (root - b) / (2 * c);
	if (t2 >= 0 && t2 <= 1) {
		return t2;
	}
	return -1;
}

// Maps segment B into the frame of segment A (A along x, length 1) and finds
// where B crosses that x axis.
bool Geometry2D::segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b,
											const Vector2 &p_to_b, Vector2 *r_result) {
	const Vector2 axis = p_to_a - p_from_a;
	const real_t len = axis.dot(axis);
	if (len <= 0) {
		return false;
	}
	auto frame_x = [&](const Vector2 &p) { return (p - p_from_a).dot(axis) / len; };
	auto frame_y = [&](const Vector2 &p) { return (axis.x * (p.y - p_from_a.y) - axis.y * (p.x - p_from_a.x)) / len; };
	const real_t fx = frame_x(p_from_b);
	const real_t fy = frame_y(p_from_b);
	const real_t tx = frame_x(p_to_b);
	const real_t ty = frame_y(p_to_b);
	const real_t eps = geometry_2d_local::EPSILON;
	if ((fy < -eps && ty < -eps) || (fy > eps && ty > eps) || fy == ty) {
		return false;
	}
	if (Math::is_equal_approx(fy, ty)) {
		return false;
	}
	const real_t pos = tx + (fx - tx) * ty / (ty - fy);
	if (pos < 0 || pos > 1) {
		return false;
	}
	if (r_result) {
		*r_result = p_from_a + axis * pos;
	}
	return true;
}

Vector2 Geometry2D::get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b) {
	const Vector2 d = p_b - p_a;
	const real_t len = d.dot(d);
	if (len < 1e-20f) {
		return p_a;
	}
	const real_t t = (p_point - p_a).dot(d) / len;
	if (t <= 0) {
		return p_a;
	}
	if (t >= 1) {
		return p_b;
	}
	return p_a + d * t;
}

Vector2 Geometry2D::get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_a,
														  const Vector2 &p_b) {
	const Vector2 d = p_b - p_a;
	const real_t len = d.dot(d);
	if (len < 1e-20f) {
		return p_a;
	}
	return p_a + d * ((p_point - p_a).dot(d) / len);
}

bool Geometry2D::is_point_in_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b,
									  const Vector2 &p_c) {
	const Vector2 u = p_a - p_point;
	const Vector2 v = p_b - p_point;
	const Vector2 w = p_c - p_point;
	const bool uv = u.cross(v) > 0;
	return uv == (v.cross(w) > 0) && uv == (w.cross(u) > 0);
}

bool Geometry2D::is_polygon_clockwise(const Vector<Vector2> &p_polygon) {
	const int count = int(p_polygon.size());
	if (count < 3) {
		return false;
	}
	real_t sum = 0;
	for (int i = 0; i < count; i++) {
		const Vector2 &p = p_polygon[i];
		const Vector2 &q = p_polygon[(i + 1) % count];
		sum += (q.x - p.x) * (q.y + p.y);
	}
	return sum > 0;
}

// Counts crossings of a ray towards a point beyond the bounds (at an odd slope,
// so that it rarely meets a vertex exactly).
bool Geometry2D::is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon) {
	const int count = int(p_polygon.size());
	if (count < 3) {
		return false;
	}
	Vector2 min(1e20f, 1e20f);
	Vector2 max(-1e20f, -1e20f);
	for (const Vector2 &p : p_polygon) {
		min = Vector2(MIN(min.x, p.x), MIN(min.y, p.y));
		max = Vector2(MAX(max.x, p.x), MAX(max.y, p.y));
	}
	const Vector2 far(max.x + (max.x - min.x) * 1.221313f, max.y + (max.y - min.y) * 1.512312f);
	int crossings = 0;
	for (int i = 0; i < count; i++) {
		const Vector2 &a = p_polygon[i];
		const Vector2 &b = p_polygon[(i + 1) % count];
		if (a == b) {
			continue;
		}
		Vector2 hit;
		if (segment_intersects_segment(a, b, p_point, far, &hit)) {
			if (hit.is_equal_approx(p_point)) {
				return true;
			}
			crossings++;
		}
	}
	return (crossings & 1) == 1;
}

Vector<int> Geometry2D::triangulate_polygon(const Vector<Vector2> &p_polygon) {
	const int n = int(p_polygon.size());
	Vector<int> triangles;
	if (n < 3) {
		return triangles;
	}
	real_t area = 0;
	for (int p = n - 1, q = 0; q < n; p = q++) {
		area += p_polygon[p].x * p_polygon[q].y - p_polygon[q].x * p_polygon[p].y;
	}
	Vector<int> indices;
	for (int i = 0; i < n; i++) {
		indices.push_back(area * 0.5f > 0 ? i : n - 1 - i);
	}
	int nv = n;
	int count = 2 * nv;
	bool relaxed = false;
	for (int v = nv - 1; nv > 2;) {
		if (count <= 0) {
			if (relaxed) {
				return Vector<int>();
			}
			count = 2 * nv;
			relaxed = true;
		} else {
			count--;
		}
		const int u = v >= nv ? 0 : v;
		v = u + 1 >= nv ? 0 : u + 1;
		const int w = v + 1 >= nv ? 0 : v + 1;
		if (geometry_2d_local::is_ear(p_polygon, indices, u, v, w, relaxed)) {
			triangles.push_back(indices[u]);
			triangles.push_back(indices[v]);
			triangles.push_back(indices[w]);
			indices.remove_at(v);
			nv--;
			count = 2 * nv;
		}
	}
	return triangles;
}

// Monotone chain over the points sorted by x, then y.
Vector<Vector2> Geometry2D::convex_hull(Vector<Vector2> p_points) {
	const int n = int(p_points.size());
	SortArray<Vector2, geometry_2d_local::LessByXThenY> sorter;
	sorter.sort(p_points.ptrw(), n);
	Vector<Vector2> hull;
	hull.resize(2 * n);
	Vector2 *h = hull.ptrw();
	int k = 0;
	for (int i = 0; i < n; i++) {
		while (k >= 2 && geometry_2d_local::cross(h[k - 2], h[k - 1], p_points[i]) <= 0) {
			k--;
		}
		h[k++] = p_points[i];
	}
	for (int i = n - 2, t = k + 1; i >= 0; i--) {
		while (k >= t && geometry_2d_local::cross(h[k - 2], h[k - 1], p_points[i]) <= 0) {
			k--;
		}
		h[k++] = p_points[i];
	}
	hull.resize(k);
	return hull;
}
