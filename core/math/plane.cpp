#include "core/math/plane.h"

#include "core/string/ustring.h"

Plane::Plane(const Vector3 &p_point_0, const Vector3 &p_point_1, const Vector3 &p_point_2)
	: normal(((p_point_0 - p_point_2).cross(p_point_0 - p_point_1)).normalized()), d(normal.dot(p_point_0)) {}

void Plane::normalize() {
	const real_t l = normal.length();
	if (l == 0) {
		*this = Plane();
		return;
	}
	normal /= l;
	d /= l;
}

Plane Plane::normalized() const {
	Plane p = *this;
	p.normalize();
	return p;
}

bool Plane::is_equal_approx(const Plane &p_plane) const {
	return normal.is_equal_approx(p_plane.normal) && Math::is_equal_approx(d, p_plane.d);
}

bool Plane::intersect_3(const Plane &p_plane_1, const Plane &p_plane_2, Vector3 *r_result) const {
	const Vector3 &n1 = normal;
	const Vector3 &n2 = p_plane_1.normal;
	const Vector3 &n3 = p_plane_2.normal;
	const real_t denom = n1.cross(n2).dot(n3);
	if (Math::is_zero_approx(denom)) {
		return false;
	}
	if (r_result) {
		*r_result = (n2.cross(n3) * d + n3.cross(n1) * p_plane_1.d + n1.cross(n2) * p_plane_2.d) / denom;
	}
	return true;
}

bool Plane::intersects_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 *r_result) const {
	const Vector3 segment = p_begin - p_end;
	const real_t den = normal.dot(segment);
	if (Math::is_zero_approx(den)) {
		return false;
	}
	const real_t dist = (normal.dot(p_begin) - d) / den;
	if (dist < -CMP_EPSILON || dist > 1.0f + CMP_EPSILON) {
		return false;
	}
	if (r_result) {
		*r_result = p_begin + segment * -dist;
	}
	return true;
}

bool Plane::intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *r_result) const {
	const real_t den = normal.dot(p_dir);
	if (Math::is_zero_approx(den)) {
		return false;
	}
	const real_t dist = (normal.dot(p_from) - d) / den;
	if (dist > CMP_EPSILON) {
		return false;
	}
	if (r_result) {
		*r_result = p_from + p_dir * -dist;
	}
	return true;
}

Plane::operator String() const {
	return "[N: " + String(normal) + ", D: " + String::num_real32(d, false) + "]";
}
