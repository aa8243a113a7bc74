#pragma once

// Plane: the points p with normal . p = d. The signed distance of p is
// normal . p - d; regions bounded by planes keep their normals pointing out.
// Equality is exact per component.

#include "core/math/vector3.h"

class String;

struct Plane {
	Vector3 normal;
	real_t d = 0;

	real_t distance_to(const Vector3 &p_point) const { return normal.dot(p_point) - d; }
	// The point nearest the origin when the normal has unit length.
	Vector3 get_center() const { return normal * d; }
	bool is_finite() const { return normal.is_finite() && Math::is_finite(d); }
	// Strictly on the normal's side: a point on the plane is not over it.
	bool is_point_over(const Vector3 &p_point) const { return normal.dot(p_point) > d; }
	bool has_point(const Vector3 &p_point, real_t p_tolerance) const {
		return Math::abs(normal.dot(p_point) - d) <= p_tolerance;
	}
	// The foot of p_point on the plane (exact for a unit normal).
	Vector3 project(const Vector3 &p_point) const { return p_point - normal * (normal.dot(p_point) - d); }

	// Divides normal and d by the normal's length; a zero-length normal makes the
	// whole plane zero. Infinite or NaN components are not special here.
	void normalize();
	Plane normalized() const;
	bool is_equal_approx(const Plane &p_plane) const;

	// The point shared with two more planes; false when two of them are (nearly) parallel.
	bool intersect_3(const Plane &p_plane_1, const Plane &p_plane_2, Vector3 *r_result = nullptr) const;
	// The crossing of the segment, accepted within CMP_EPSILON beyond either end.
	bool intersects_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 *r_result = nullptr) const;
	// The crossing of the ray from p_from along p_dir; false when the plane lies behind it.
	bool intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *r_result = nullptr) const;

	constexpr Plane operator-() const { return Plane(-normal, -d); }
	constexpr bool operator==(const Plane &p_plane) const { return normal == p_plane.normal && d == p_plane.d; }
	constexpr bool operator!=(const Plane &p_plane) const { return !(*this == p_plane); }

	// "[N: " normal ", D: " d "]", d without a forced ".0".
	operator String() const;

	constexpr Plane() = default;
	constexpr Plane(real_t p_a, real_t p_b, real_t p_c, real_t p_d) : normal(p_a, p_b, p_c), d(p_d) {}
	constexpr Plane(const Vector3 &p_normal, real_t p_d = 0) : normal(p_normal), d(p_d) {}
	// Through three corners: normal (p0 - p2) x (p0 - p1) normalised, d = normal . p0.
	Plane(const Vector3 &p_point_0, const Vector3 &p_point_1, const Vector3 &p_point_2);
};
