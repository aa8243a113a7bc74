#pragma once

// Basis: the 3x3 linear part of a 3D transform, stored as three `rows`.
// Element (r, c) is rows[r][c]; the columns are the local X, Y and Z axes, and a
// vector v maps to (rows[0] . v, rows[1] . v, rows[2] . v). The default is the
// identity. Equality is exact per element.

#include "core/math/quaternion.h"
#include "core/math/vector3.h"

class String;

struct Basis {
	Vector3 rows[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};

	constexpr const Vector3 &operator[](int p_row) const { return rows[p_row]; }
	constexpr Vector3 &operator[](int p_row) { return rows[p_row]; }

	constexpr Vector3 get_column(int p_index) const {
		return Vector3(rows[0][p_index], rows[1][p_index], rows[2][p_index]);
	}
	void set_column(int p_index, const Vector3 &p_value);

	real_t determinant() const;
	// Cofactor inverse in place. The determinant is not tested: a singular basis
	// gives infinities and NaNs.
	void invert();
	Basis inverse() const;
	void transpose();
	Basis transposed() const;

	// The rotation matrix of p_q; a non-unit quaternion still gives a rotation, a
	// zero one gives NaNs.
	void set_quaternion(const Quaternion &p_q);
	// The quaternion of a rotation matrix; no check that it is one.
	Quaternion get_quaternion() const;
	// R(axis, angle): the rotation about an axis used as given (not normalised).
	void set_axis_angle(const Vector3 &p_axis, real_t p_angle);

	constexpr Vector3 xform(const Vector3 &p_vector) const {
		return Vector3(rows[0].dot(p_vector), rows[1].dot(p_vector), rows[2].dot(p_vector));
	}

	// Matrix product this * p_matrix.
	Basis operator*(const Basis &p_matrix) const;
	Basis &operator*=(const Basis &p_matrix) { return *this = *this * p_matrix; }
	// Each of the nine elements divided by p_s.
	Basis operator/(real_t p_s) const;
	Basis &operator/=(real_t p_s) { return *this = *this / p_s; }

	constexpr bool operator==(const Basis &p_matrix) const {
		return rows[0] == p_matrix.rows[0] && rows[1] == p_matrix.rows[1] && rows[2] == p_matrix.rows[2];
	}
	constexpr bool operator!=(const Basis &p_matrix) const { return !(*this == p_matrix); }

	// "[X: " column 0 ", Y: " column 1 ", Z: " column 2 "]".
	operator String() const;

	constexpr Basis() = default;
	constexpr Basis(const Vector3 &p_row_0, const Vector3 &p_row_1, const Vector3 &p_row_2)
		: rows{p_row_0, p_row_1, p_row_2} {}
	constexpr Basis(real_t p_xx, real_t p_xy, real_t p_xz, real_t p_yx, real_t p_yy, real_t p_yz, real_t p_zx,
					real_t p_zy, real_t p_zz)
		: rows{Vector3(p_xx, p_xy, p_xz), Vector3(p_yx, p_yy, p_yz), Vector3(p_zx, p_zy, p_zz)} {}
	explicit Basis(const Quaternion &p_q) { set_quaternion(p_q); }
	Basis(const Vector3 &p_axis, real_t p_angle) { set_axis_angle(p_axis, p_angle); }
};
