// Basis decompositions: axis and angle, quaternion and scale, orthonormalisation,
// scale extraction, rotations on either side, interpolation and predicates.
#include "core/math/basis.h"

#include "core/error/error_macros.h"

Quaternion Basis::get_rotation_quaternion() const {
	Basis m = orthonormalized();
	if (m.determinant() < 0) {
		m = Basis(-m.rows[0], -m.rows[1], -m.rows[2]);
	}
	return m.get_quaternion();
}

namespace basis_decompose_local {

// The axis of a symmetric matrix rotated by pi: from the diagonal and the off-diagonal sums.
Vector3 half_turn_axis(const Basis &p_m) {
	const real_t xx = (p_m[0][0] + 1) / 2, yy = (p_m[1][1] + 1) / 2, zz = (p_m[2][2] + 1) / 2;
	const real_t xy = (p_m[0][1] + p_m[1][0]) / 4, xz = (p_m[0][2] + p_m[2][0]) / 4;
	const real_t yz = (p_m[1][2] + p_m[2][1]) / 4;
	const real_t half = float(MATH_SQRT12);
	if (xx > yy && xx > zz) {
		if (xx < CMP_EPSILON) {
			return Vector3(0, half, half);
		}
		const real_t x = Math::sqrt(xx);
		return Vector3(x, xy / x, xz / x);
	}
	if (yy > zz) {
		if (yy < CMP_EPSILON) {
			return Vector3(half, 0, half);
		}
		const real_t y = Math::sqrt(yy);
		return Vector3(xy / y, y, yz / y);
	}
	if (zz < CMP_EPSILON) {
		return Vector3(half, half, 0);
	}
	const real_t z = Math::sqrt(zz);
	return Vector3(xz / z, yz / z, z);
}

} // namespace basis_decompose_local

void Basis::get_axis_angle(Vector3 &r_axis, real_t &r_angle) const {
	const Vector3 *m = rows;
	if (Math::is_zero_approx(m[0][1] - m[1][0]) && Math::is_zero_approx(m[0][2] - m[2][0]) &&
		Math::is_zero_approx(m[1][2] - m[2][1])) {
		if (Math::is_zero_approx(m[0][1]) && Math::is_zero_approx(m[0][2]) && Math::is_zero_approx(m[1][0]) &&
			Math::is_zero_approx(m[1][2]) && Math::is_zero_approx(m[2][0]) && Math::is_zero_approx(m[2][1]) &&
			Math::abs(m[0][0] + m[1][1] + m[2][2] - 3) < 3 * CMP_EPSILON) {
			r_axis = Vector3(0, 1, 0);
			r_angle = 0;
			return;
		}
		r_axis = basis_decompose_local::half_turn_axis(*this);
		r_angle = float(MATH_PI);
		return;
	}
	const Vector3 d(m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]);
	real_t s = Math::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
	if (Math::abs(s) < CMP_EPSILON) {
		s = 1;
	}
	r_axis = Vector3(d.x / s, d.y / s, d.z / s);
	r_angle = Math::acos((m[0][0] + m[1][1] + m[2][2] - 1) / 2);
}

void Basis::set_quaternion_scale(const Quaternion &p_quaternion, const Vector3 &p_scale) {
	set_quaternion(p_quaternion);
	*this = scaled_local(p_scale);
}

Basis Basis::looking_at(const Vector3 &p_target, const Vector3 &p_up, bool p_use_model_front) {
	Vector3 v_z = p_target.normalized();
	if (!p_use_model_front) {
		v_z = -v_z;
	}
	Vector3 v_x = p_up.cross(v_z);
	if (v_x.is_zero_approx()) {
		WARN_PRINT("Target and up vectors are colinear. This is not advised as it may cause unwanted rotation "
				   "around local Z axis.");
		v_x = p_up.get_any_perpendicular();
	}
	v_x.normalize();
	const Vector3 v_y = v_z.cross(v_x);
	Basis b;
	b.set_column(0, v_x);
	b.set_column(1, v_y);
	b.set_column(2, v_z);
	return b;
}

void Basis::orthonormalize() {
	const Vector3 c1 = get_column(1);
	const Vector3 c2 = get_column(2);
	const Vector3 x = get_column(0).normalized();
	const Vector3 y = (c1 - x * x.dot(c1)).normalized();
	const Vector3 z = (c2 - x * x.dot(c2) - y * y.dot(c2)).normalized();
	set_column(0, x);
	set_column(1, y);
	set_column(2, z);
}

Basis Basis::orthonormalized() const {
	Basis b = *this;
	b.orthonormalize();
	return b;
}

void Basis::orthogonalize() {
	const Vector3 s = get_scale();
	orthonormalize();
	*this = scaled_local(s);
}

Vector3 Basis::get_scale_abs() const {
	return Vector3(get_column(0).length(), get_column(1).length(), get_column(2).length());
}

Vector3 Basis::get_scale() const {
	const real_t det = determinant();
	const real_t sign = det > 0 ? 1.0f : (det < 0 ? -1.0f : 0.0f);
	return get_scale_abs() * sign;
}

real_t Basis::get_uniform_scale() const {
	return (rows[0].length() + rows[1].length() + rows[2].length()) / 3.0f;
}

void Basis::scale(const Vector3 &p_scale) {
	rows[0] *= p_scale.x;
	rows[1] *= p_scale.y;
	rows[2] *= p_scale.z;
}

Basis Basis::scaled(const Vector3 &p_scale) const {
	Basis b = *this;
	b.scale(p_scale);
	return b;
}

Basis Basis::scaled_local(const Vector3 &p_scale) const {
	Basis b = *this;
	for (int r = 0; r < 3; r++) {
		b.rows[r] = b.rows[r] * p_scale;
	}
	return b;
}

Basis Basis::rotated(const Vector3 &p_axis, real_t p_angle) const {
	return Basis(p_axis, p_angle) * *this;
}

Basis Basis::rotated_local(const Vector3 &p_axis, real_t p_angle) const {
	return *this * Basis(p_axis, p_angle);
}

void Basis::rotate_to_align(const Vector3 &p_start_direction, const Vector3 &p_end_direction) {
	const Vector3 axis = p_start_direction.cross(p_end_direction).normalized();
	if (axis.length_squared() == 0) {
		return;
	}
	const real_t dot = CLAMP(p_start_direction.dot(p_end_direction), -1.0f, 1.0f);
	*this = Basis(axis, Math::acos(dot)) * *this;
}

Basis Basis::slerp(const Basis &p_to, real_t p_weight) const {
	Basis b(get_quaternion().slerp(p_to.get_quaternion(), p_weight));
	for (int r = 0; r < 3; r++) {
		const real_t from = rows[r].length();
		b.rows[r] *= from + (p_to.rows[r].length() - from) * p_weight;
	}
	return b;
}

Basis Basis::lerp(const Basis &p_to, real_t p_weight) const {
	Basis b;
	for (int r = 0; r < 3; r++) {
		for (int c = 0; c < 3; c++) {
			b.rows[r][c] = rows[r][c] + (p_to.rows[r][c] - rows[r][c]) * p_weight;
		}
	}
	return b;
}

bool Basis::is_orthogonal() const {
	const Vector3 x = get_column(0), y = get_column(1), z = get_column(2);
	return Math::is_zero_approx(x.dot(y)) && Math::is_zero_approx(x.dot(z)) && Math::is_zero_approx(y.dot(z));
}

bool Basis::is_orthonormal() const {
	const Vector3 x = get_column(0), y = get_column(1), z = get_column(2);
	return Math::is_equal_approx(x.length_squared(), 1.0f) && Math::is_equal_approx(y.length_squared(), 1.0f) &&
		   Math::is_equal_approx(z.length_squared(), 1.0f) && is_orthogonal();
}

bool Basis::is_conformal() const {
	const real_t x = get_column(0).length_squared();
	return Math::is_equal_approx(x, get_column(1).length_squared()) &&
		   Math::is_equal_approx(x, get_column(2).length_squared()) && is_orthogonal();
}

bool Basis::is_equal_approx(const Basis &p_basis) const {
	return rows[0].is_equal_approx(p_basis.rows[0]) && rows[1].is_equal_approx(p_basis.rows[1]) &&
		   rows[2].is_equal_approx(p_basis.rows[2]);
}

bool Basis::is_same(const Basis &p_basis) const {
	return rows[0].is_same(p_basis.rows[0]) && rows[1].is_same(p_basis.rows[1]) && rows[2].is_same(p_basis.rows[2]);
}

bool Basis::is_finite() const {
	return rows[0].is_finite() && rows[1].is_finite() && rows[2].is_finite();
}
