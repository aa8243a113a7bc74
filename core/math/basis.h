#pragma once

// Basis: the 3x3 linear part of a 3D transform, stored as three `rows`.
// Element (r, c) is rows[r][c]; the columns are the local X, Y and Z axes, and a
// vector v maps to (rows[0] . v, rows[1] . v, rows[2] . v). The default is the
// identity. Equality is exact per element.

#include "core/math/quaternion.h"
#include "core/math/vector3.h"

class String;

enum EulerOrder : int {
	EULER_ORDER_XYZ,
	EULER_ORDER_XZY,
	EULER_ORDER_YXZ,
	EULER_ORDER_YZX,
	EULER_ORDER_ZXY,
	EULER_ORDER_ZYX,
};

struct Basis {
	Vector3 rows[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};

	constexpr const Vector3 &operator[](int p_row) const { return rows[p_row]; }
	constexpr Vector3 &operator[](int p_row) { return rows[p_row]; }

	constexpr Vector3 get_column(int p_index) const {
		return Vector3(rows[0][p_index], rows[1][p_index], rows[2][p_index]);
	}
	void set_column(int p_index, const Vector3 &p_value);
	// The dot product of p_v with column 0, 1 or 2.
	constexpr real_t tdotx(const Vector3 &p_v) const {
		return rows[0][0] * p_v.x + rows[1][0] * p_v.y + rows[2][0] * p_v.z;
	}
	constexpr real_t tdoty(const Vector3 &p_v) const {
		return rows[0][1] * p_v.x + rows[1][1] * p_v.y + rows[2][1] * p_v.z;
	}
	constexpr real_t tdotz(const Vector3 &p_v) const {
		return rows[0][2] * p_v.x + rows[1][2] * p_v.y + rows[2][2] * p_v.z;
	}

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

	// Euler angles (radians) of the matrix as it is; an order outside the enum is reported.
	Vector3 get_euler(EulerOrder p_order = EULER_ORDER_YXZ) const;
	// Euler angles of the orthonormalised matrix with a reflection removed.
	Vector3 get_euler_normalized(EulerOrder p_order = EULER_ORDER_YXZ) const;
	// Replaces the matrix by the rotation of the angles; a bad order leaves it unchanged.
	void set_euler(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ);
	static Basis from_euler(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ) {
		Basis b;
		b.set_euler(p_euler, p_order);
		return b;
	}
	Quaternion get_rotation_quaternion() const;
	void get_axis_angle(Vector3 &r_axis, real_t &r_angle) const;
	// The rotation of p_quaternion times the diagonal of p_scale.
	void set_quaternion_scale(const Quaternion &p_quaternion, const Vector3 &p_scale);
	static constexpr Basis from_scale(const Vector3 &p_scale) {
		return Basis(p_scale.x, 0, 0, 0, p_scale.y, 0, 0, 0, p_scale.z);
	}
	// Columns x, y, z looking along p_target (or away from it, unless p_use_model_front).
	static Basis looking_at(const Vector3 &p_target, const Vector3 &p_up = Vector3(0, 1, 0),
							bool p_use_model_front = false);

	// Gram-Schmidt on the columns; a degenerate column becomes zero.
	void orthonormalize();
	Basis orthonormalized() const;
	// Orthonormalises, then restores the signed column lengths.
	void orthogonalize();
	// Column lengths times the sign of the determinant (0 for a singular matrix).
	Vector3 get_scale() const;
	Vector3 get_scale_abs() const;
	real_t get_uniform_scale() const;
	// Row i times component i (a scale in the parent frame).
	void scale(const Vector3 &p_scale);
	Basis scaled(const Vector3 &p_scale) const;
	// Column j times component j (a scale in the local frame).
	Basis scaled_local(const Vector3 &p_scale) const;
	// R(axis, angle) . this; the axis is not normalised.
	Basis rotated(const Vector3 &p_axis, real_t p_angle) const;
	// this . R(axis, angle).
	Basis rotated_local(const Vector3 &p_axis, real_t p_angle) const;
	// Rotates on the left so that p_start_direction turns into p_end_direction.
	void rotate_to_align(const Vector3 &p_start_direction, const Vector3 &p_end_direction);
	Basis slerp(const Basis &p_to, real_t p_weight) const;
	Basis lerp(const Basis &p_to, real_t p_weight) const;
	// Jacobi rotations on a symmetric matrix (not checked), at most 1024; returns
	// the accumulated rotation and leaves the nearly diagonal matrix in place.
	Basis diagonalize();
	// Rotates nine second-order spherical-harmonic coefficients in place.
	void rotate_spherical_harmonics(float *r_values) const;

	bool is_orthogonal() const;
	bool is_orthonormal() const;
	bool is_conformal() const;
	bool is_equal_approx(const Basis &p_basis) const;
	bool is_same(const Basis &p_basis) const;
	bool is_finite() const;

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
