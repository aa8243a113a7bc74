#include "core/math/geometry_3d.h"

#include "core/math/math_funcs.h"

#include <cmath>

namespace geometry_3d_local {

real_t clamp_unit(real_t p_value) {
	return p_value <= 0.0f ? 0.0f : (p_value >= 1.0f ? 1.0f : p_value);
}

// Clips the parameter range of a segment against one slab [-p_half, p_half].
bool clip_slab(real_t p_from, real_t p_to, real_t p_half, real_t &r_min, real_t &r_max, bool &r_moved_min) {
	real_t enter = 0.0f;
	real_t leave = 1.0f;
	if (p_from < p_to) {
		if (p_from > p_half || p_to < -p_half) {
			return false;
		}
		const real_t length = p_to - p_from;
		enter = p_from < -p_half ? (-p_half - p_from) / length : 0.0f;
		leave = p_to > p_half ? (p_half - p_from) / length : 1.0f;
	} else {
		if (p_to > p_half || p_from < -p_half) {
			return false;
		}
		const real_t length = p_to - p_from;
		enter = p_from > p_half ? (p_half - p_from) / length : 0.0f;
		leave = p_to < -p_half ? (-p_half - p_from) / length : 1.0f;
	}
	r_moved_min = enter > r_min;
	if (r_moved_min) {
		r_min = enter;
	}
	if (leave < r_max) {
		r_max = leave;
	}
	return r_max >= r_min;
}

// Where the line p_from + t * p_dir crosses the triangle, for t past a small
// epsilon; false when it misses or runs parallel to the triangle's plane.
bool line_triangle_parameter(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_a, const Vector3 &p_b,
							 const Vector3 &p_c, real_t &r_t) {
	const Vector3 e1 = p_b - p_a;
	const Vector3 e2 = p_c - p_a;
	const Vector3 h = p_dir.cross(e2);
	const real_t det = e1.dot(h);
	if (Math::abs(det) < 1e-5f) {
		return false;
	}
	const real_t f = 1.0f / det;
	const Vector3 s = p_from - p_a;
	const real_t u = f * s.dot(h);
	if (u < 0 || u > 1) {
		return false;
	}
	const Vector3 q = s.cross(e1);
	const real_t v = f * p_dir.dot(q);
	if (v < 0 || u + v > 1) {
		return false;
	}
	r_t = f * e2.dot(q);
	return r_t > 1e-5f;
}

} // namespace geometry_3d_local

Vector3 Geometry3D::safe_normalized(const Vector3 &p_vector) {
	const real_t length = p_vector.length();
	if (!std::isfinite(length) || length == 0.0f) {
		return Vector3();
	}
	const Vector3 result = p_vector / length;
	return std::isfinite(result.x) && std::isfinite(result.y) && std::isfinite(result.z) ? result : Vector3();
}

void Geometry3D::get_closest_points_between_segments(const Vector3 &p_from_a, const Vector3 &p_to_a,
													 const Vector3 &p_from_b, const Vector3 &p_to_b, Vector3 &r_point_a,
													 Vector3 &r_point_b) {
	const Vector3 p = p_to_a - p_from_a;
	const Vector3 q = p_to_b - p_from_b;
	const Vector3 r = p_from_a - p_from_b;
	const real_t a = p.dot(p), b = p.dot(q), c = q.dot(q), d = p.dot(r), e = q.dot(r);
	const real_t det = a * c - b * b;
	// s along A from -d/a or (b - d)/a clamped to [0, 1]; the low and high ends
	// are tested in the order the cases need.
	const auto s_low_first = [a](real_t p_num) { return p_num <= 0 ? 0.0f : (p_num >= a ? 1.0f : p_num / a); };
	real_t s = 0.0f;
	real_t t = 0.0f;
	if (double(det) > 1e-5) {
		if (d * c >= e * b) {
			if (e <= 0) {
				t = 0;
				s = -d >= a ? 1 : (-d > 0 ? -d / a : 0);
			} else if (e < c) {
				s = 0;
				t = e / c;
			} else {
				t = 1;
				s = b - d >= a ? 1 : (b - d > 0 ? (b - d) / a : 0);
			}
		} else {
			const real_t sn = b * e - c * d;
			if (sn >= det) {
				if (b + e <= 0) {
					t = 0;
					s = -d <= 0 ? 0 : (-d < a ? -d / a : 1);
				} else if (b + e < c) {
					s = 1;
					t = (b + e) / c;
				} else {
					t = 1;
					s = b - d <= 0 ? 0 : (b - d < a ? (b - d) / a : 1);
				}
			} else if (d * b >= e * a) {
				t = 0;
				s = s_low_first(-d);
			} else {
				const real_t tn = a * e - b * d;
				if (tn >= det) {
					t = 1;
					s = s_low_first(b - d);
				} else {
					s = sn / det;
					t = tn / det;
				}
			}
		}
	} else if (e <= 0) {
		t = 0;
		s = s_low_first(-d);
	} else if (e < c) {
		s = 0;
		t = e / c;
	} else {
		t = 1;
		s = s_low_first(b - d);
	}
	r_point_a = p_from_a * (1 - s) + p_to_a * s;
	r_point_b = p_from_b * (1 - t) + p_to_b * t;
}

Vector3 Geometry3D::get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b) {
	const Vector3 d = p_b - p_a;
	const real_t length_squared = d.length_squared();
	if (length_squared < 1e-20f) {
		return p_a;
	}
	const real_t t = (p_point - p_a).dot(d) / length_squared;
	return t <= 0 ? p_a : (t >= 1 ? p_b : p_a + d * t);
}

Vector3 Geometry3D::get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_a,
														  const Vector3 &p_b) {
	const Vector3 d = p_b - p_a;
	const real_t length_squared = d.length_squared();
	if (length_squared < 1e-20f) {
		return p_a;
	}
	return p_a + d * ((p_point - p_a).dot(d) / length_squared);
}

bool Geometry3D::ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_a,
										 const Vector3 &p_b, const Vector3 &p_c, Vector3 *r_point) {
	real_t t;
	if (!geometry_3d_local::line_triangle_parameter(p_from, p_dir, p_a, p_b, p_c, t)) {
		return false;
	}
	if (r_point) {
		*r_point = p_from + p_dir * t;
	}
	return true;
}

bool Geometry3D::segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_a,
											 const Vector3 &p_b, const Vector3 &p_c, Vector3 *r_point) {
	const Vector3 rel = p_to - p_from;
	real_t t;
	if (!geometry_3d_local::line_triangle_parameter(p_from, rel, p_a, p_b, p_c, t) || t > 1) {
		return false;
	}
	if (r_point) {
		*r_point = p_from + rel * t;
	}
	return true;
}

bool Geometry3D::segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_center,
										   real_t p_radius, Vector3 *r_point, Vector3 *r_normal) {
	const Vector3 rel = p_to - p_from;
	const real_t length = rel.length();
	if (length < 1e-5f) {
		return false;
	}
	const Vector3 dir = rel / length;
	const Vector3 to_center = p_center - p_from;
	real_t projection = dir.dot(to_center);
	const real_t distance = (dir * projection - to_center).length();
	if (p_radius <= distance) {
		return false;
	}
	const real_t w = p_radius * p_radius - distance * distance;
	if (w >= 1e-5f) {
		projection -= Math::sqrt(w);
	}
	if (projection < 0 || projection > length) {
		return false;
	}
	const Vector3 point = p_from + dir * projection;
	if (r_point) {
		*r_point = point;
	}
	if (r_normal) {
		*r_normal = safe_normalized(point - p_center);
	}
	return true;
}

bool Geometry3D::segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, real_t p_height,
											 real_t p_radius, Vector3 *r_point, Vector3 *r_normal, int p_axis) {
	const Vector3 rel = p_to - p_from;
	const real_t length = rel.length();
	if (length < 1e-5f) {
		return false;
	}
	Vector3 axis;
	axis[p_axis] = 1;
	const Vector3 crossed = (rel / length).cross(axis);
	Vector3 side;
	if (crossed.length() < 1e-5f) {
		side[(p_axis + 1) % 3] = 1;
	} else {
		side = crossed / crossed.length();
	}
	const real_t distance = side.dot(p_from);
	if (distance >= p_radius) {
		return false;
	}
	const real_t w = p_radius * p_radius - distance * distance;
	if (w < 1e-5f) {
		return false;
	}
	const real_t half_width = Math::sqrt(w);
	const real_t half_height = p_height * 0.5f;
	const Vector3 across = safe_normalized(side.cross(axis));
	real_t tmin = 0.0f;
	real_t tmax = 1.0f;
	bool side_moved = false;
	bool end_moved = false;
	if (!geometry_3d_local::clip_slab(across.dot(p_from), across.dot(p_to), half_width, tmin, tmax, side_moved) ||
		!geometry_3d_local::clip_slab(p_from[p_axis], p_to[p_axis], half_height, tmin, tmax, end_moved)) {
		return false;
	}
	const Vector3 point = p_from + rel * tmin;
	Vector3 normal = point;
	if (side_moved && !end_moved) {
		normal[p_axis] = 0;
	} else {
		normal = Vector3();
		normal[p_axis] = point[p_axis];
	}
	if (r_point) {
		*r_point = point;
	}
	if (r_normal) {
		*r_normal = safe_normalized(normal);
	}
	return true;
}

Vector<Vector3> Geometry3D::compute_convex_mesh_points(const Plane *p_planes, int p_plane_count) {
	Vector<Vector3> points;
	for (int i = p_plane_count - 1; i >= 2; i--) {
		for (int j = i - 1; j >= 1; j--) {
			for (int k = j - 1; k >= 0; k--) {
				Vector3 point;
				if (!p_planes[i].intersect_3(p_planes[j], p_planes[k], &point)) {
					continue;
				}
				bool inside = true;
				for (int n = 0; n < p_plane_count && inside; n++) {
					inside = n == i || n == j || n == k || p_planes[n].distance_to(point) <= 1e-5f;
				}
				if (inside) {
					points.push_back(point);
				}
			}
		}
	}
	return points;
}
