#include "core/math/face3.h"

Plane Face3::get_plane() const {
	const Vector3 normal = (vertex[0] - vertex[2]).cross(vertex[0] - vertex[1]).normalized();
	return Plane(normal, normal.dot(vertex[0]));
}

real_t Face3::get_area() const {
	return (vertex[0] - vertex[1]).cross(vertex[0] - vertex[2]).length() * 0.5f;
}

namespace face3_local {

real_t clamp01(real_t p_value) {
	return CLAMP(p_value, 0.0f, 1.0f);
}

// The barycentric weights (s, t) of the closest point when s + t lies beyond det.
void closest_beyond_edge(real_t a, real_t b, real_t c, real_t dd, real_t e, real_t &s, real_t &t) {
	const real_t denom = a - 2 * b + c;
	if (s < 0) {
		if (c + e > b + dd) {
			s = (c + e - b - dd) / denom;
			if (s < 0) {
				s = 0;
				t = 1;
			} else {
				s = MIN(s, 1.0f);
				t = 1 - s;
			}
		} else {
			s = 0;
			t = clamp01(-e / c);
		}
	} else if (t < 0 && a + dd <= b + e) {
		s = clamp01(-dd / a);
		t = 0;
	} else {
		s = (c + e - b - dd) / denom;
		if (s < 0) {
			s = 0;
			t = 1;
		} else {
			s = MIN(s, 1.0f);
			t = 1 - s;
		}
	}
}

} // namespace face3_local

Vector3 Face3::closest_point_to(const Vector3 &p_point) const {
	const Vector3 edge0 = vertex[1] - vertex[0];
	const Vector3 edge1 = vertex[2] - vertex[0];
	const Vector3 v0 = vertex[0] - p_point;
	const real_t a = edge0.dot(edge0), b = edge0.dot(edge1), c = edge1.dot(edge1);
	const real_t dd = edge0.dot(v0), e = edge1.dot(v0);
	const real_t det = a * c - b * b;
	real_t s = b * e - c * dd;
	real_t t = b * dd - a * e;
	if (s + t < det) {
		if (s >= 0 && t >= 0) {
			s /= det;
			t /= det;
		} else if (s >= 0 || (t < 0 && dd < 0)) {
			// Below edge 0 (t < 0), or past corner 0 nearer to edge 0.
			s = face3_local::clamp01(-dd / a);
			t = 0;
		} else {
			s = 0;
			t = face3_local::clamp01(-e / c);
		}
	} else {
		face3_local::closest_beyond_edge(a, b, c, dd, e, s, t);
	}
	return vertex[0] + edge0 * s + edge1 * t;
}

Vector3 Face3::random_point_inside() const {
	real_t r1 = real_t(Math::random(0.0, 1.0));
	real_t r2 = real_t(Math::random(0.0, 1.0));
	if (r1 > r2) {
		const real_t tmp = r1;
		r1 = r2;
		r2 = tmp;
	}
	return vertex[0] * r1 + vertex[1] * (r2 - r1) + vertex[2] * (1 - r2);
}
