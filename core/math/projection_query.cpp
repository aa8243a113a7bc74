// Reading a projection back: inverse, determinant, clip planes, corners,
// near and far distances, field of view and view extents.
#include "core/math/projection.h"

#include "core/error/error_macros.h"
#include "core/math/plane.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/templates/vector.h"

namespace projection_query_local {

typedef real_t Row[8];

void swap_rows(Row &p_a, Row &p_b) {
	for (int k = 0; k < 8; k++) {
		const real_t t = p_a[k];
		p_a[k] = p_b[k];
		p_b[k] = t;
	}
}

// Moves the larger magnitude in column p_col up: p_lower against p_upper, strictly greater.
void pivot(Row &p_upper, Row &p_lower, int p_col) {
	if (Math::abs(p_lower[p_col]) > Math::abs(p_upper[p_col])) {
		swap_rows(p_upper, p_lower);
	}
}

// r_row -= multiplier * p_pivot on columns from p_first; columns 4..7 only where the pivot is non-zero.
void eliminate(Row &r_row, const Row &p_pivot, int p_col) {
	const real_t m = r_row[p_col] / p_pivot[p_col];
	for (int k = p_col + 1; k < 4; k++) {
		r_row[k] -= m * p_pivot[k];
	}
	for (int k = 4; k < 8; k++) {
		if (p_pivot[k] != 0) {
			r_row[k] -= m * p_pivot[k];
		}
	}
}

real_t reciprocal(real_t p_value) {
	return real_t(1.0 / double(p_value));
}

} // namespace projection_query_local

void Projection::invert() {
	using namespace projection_query_local;
	Row r0, r1, r2, r3;
	Row *rows[4] = {&r0, &r1, &r2, &r3};
	for (int i = 0; i < 4; i++) {
		for (int c = 0; c < 4; c++) {
			(*rows[i])[c] = columns[c][i];
			(*rows[i])[4 + c] = i == c ? 1.0f : 0.0f;
		}
	}
	pivot(r2, r3, 0);
	pivot(r1, r2, 0);
	pivot(r0, r1, 0);
	ERR_FAIL_COND(0.0 == r0[0]);
	eliminate(r1, r0, 0);
	eliminate(r2, r0, 0);
	eliminate(r3, r0, 0);
	pivot(r2, r3, 1);
	pivot(r1, r2, 1);
	ERR_FAIL_COND(0.0 == r1[1]);
	eliminate(r2, r1, 1);
	eliminate(r3, r1, 1);
	pivot(r2, r3, 2);
	ERR_FAIL_COND(0.0 == r2[2]);
	const real_t m3 = r3[2] / r2[2];
	for (int k = 3; k < 8; k++) {
		r3[k] -= m3 * r2[k];
	}
	ERR_FAIL_COND(0.0 == r3[3]);

	const real_t s3 = reciprocal(r3[3]);
	const real_t s2 = reciprocal(r2[2]);
	const real_t s1 = reciprocal(r1[1]);
	const real_t s0 = reciprocal(r0[0]);
	for (int k = 4; k < 8; k++) {
		r3[k] *= s3;
		r2[k] = (r2[k] - r3[k] * r2[3]) * s2;
		r1[k] -= r3[k] * r1[3];
		r0[k] -= r3[k] * r0[3];
		r1[k] = (r1[k] - r2[k] * r1[2]) * s1;
		r0[k] -= r2[k] * r0[2];
		r0[k] = (r0[k] - r1[k] * r0[1]) * s0;
	}
	for (int i = 0; i < 4; i++) {
		for (int c = 0; c < 4; c++) {
			columns[c][i] = (*rows[i])[4 + c];
		}
	}
}

Projection Projection::inverse() const {
	Projection p = *this;
	p.invert();
	return p;
}

real_t Projection::determinant() const {
	const auto m = [this](int r, int c) { return columns[c][r]; };
	real_t det = 0;
	// Cofactor expansion along row 0 of the 3x3 minors, each expanded in turn.
	static constexpr int PERM[24][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 1, 2},
										{0, 3, 2, 1}, {1, 0, 2, 3}, {1, 0, 3, 2}, {1, 2, 0, 3}, {1, 2, 3, 0},
										{1, 3, 0, 2}, {1, 3, 2, 0}, {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 1, 0, 3},
										{2, 1, 3, 0}, {2, 3, 0, 1}, {2, 3, 1, 0}, {3, 0, 1, 2}, {3, 0, 2, 1},
										{3, 1, 0, 2}, {3, 1, 2, 0}, {3, 2, 0, 1}, {3, 2, 1, 0}};
	static constexpr int SIGN[24] = {1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1,
									 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1};
	for (int p = 0; p < 24; p++) {
		det += real_t(SIGN[p]) * m(0, PERM[p][0]) * m(1, PERM[p][1]) * m(2, PERM[p][2]) * m(3, PERM[p][3]);
	}
	return det;
}

Plane Projection::get_projection_plane(int p_plane) const {
	static constexpr int ROW[6] = {2, 2, 0, 1, 0, 1};
	static constexpr real_t SIGN[6] = {1, -1, 1, -1, -1, 1};
	if (static_cast<unsigned>(p_plane) > 5u) {
		return Plane();
	}
	const int row = ROW[p_plane];
	const real_t s = SIGN[p_plane];
	Plane plane(Vector3(-(columns[0].w + s * columns[0][row]), -(columns[1].w + s * columns[1][row]),
						-(columns[2].w + s * columns[2][row])),
				columns[3].w + s * columns[3][row]);
	plane.normalize();
	return plane;
}

Vector<Plane> Projection::get_projection_planes(const Transform3D &p_transform) const {
	Vector<Plane> planes;
	planes.resize(6);
	for (int i = 0; i < 6; i++) {
		planes.write[i] = p_transform.xform(get_projection_plane(i));
	}
	return planes;
}

bool Projection::get_endpoints(const Transform3D &p_transform, Vector3 *p_8points) const {
	static constexpr int CORNERS[8][3] = {
			{PLANE_FAR, PLANE_LEFT, PLANE_TOP},	  {PLANE_FAR, PLANE_LEFT, PLANE_BOTTOM},
			{PLANE_FAR, PLANE_RIGHT, PLANE_TOP},  {PLANE_FAR, PLANE_RIGHT, PLANE_BOTTOM},
			{PLANE_NEAR, PLANE_LEFT, PLANE_TOP},  {PLANE_NEAR, PLANE_LEFT, PLANE_BOTTOM},
			{PLANE_NEAR, PLANE_RIGHT, PLANE_TOP}, {PLANE_NEAR, PLANE_RIGHT, PLANE_BOTTOM},
	};
	Plane planes[6];
	for (int i = 0; i < 6; i++) {
		planes[i] = get_projection_plane(i);
	}
	for (int i = 0; i < 8; i++) {
		Vector3 point;
		const bool res = planes[CORNERS[i][0]].intersect_3(planes[CORNERS[i][1]], planes[CORNERS[i][2]], &point);
		ERR_FAIL_COND_V(!res, false);
		p_8points[i] = p_transform.xform(point);
	}
	return true;
}

real_t Projection::get_z_near() const {
	return (columns[3].w + columns[3].z) / (columns[2].w + columns[2].z);
}

real_t Projection::get_z_far() const {
	return (columns[3].w - columns[3].z) / (columns[2].w - columns[2].z);
}

real_t Projection::get_fov() const {
	const real_t to_degrees = 180.0f / 3.1415927f;
	if (columns[2].x == 0) {
		return 2 * Math::atan2(1.0f, columns[0].x) * to_degrees;
	}
	return (Math::atan2(columns[2].x + 1, columns[0].x) - Math::atan2(columns[2].x - 1, columns[0].x)) * to_degrees;
}

Vector2 Projection::get_viewport_half_extents() const {
	const real_t w = columns[3].w - columns[2].w * get_z_near();
	return Vector2(w / columns[0].x, w / columns[1].y);
}

Vector2 Projection::get_far_plane_half_extents() const {
	const real_t w = columns[3].w - columns[2].w * get_z_far();
	return Vector2(w / columns[0].x, w / columns[1].y);
}
