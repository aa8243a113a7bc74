#include "core/math/transform_interpolator.h"

#include "core/math/math_funcs.h"

namespace transform_interpolator_local {

bool near_one(real_t p_value, real_t p_tolerance) {
	return p_value == 1.0f || Math::abs(p_value - 1.0f) < p_tolerance;
}

bool near_zero(real_t p_value, real_t p_tolerance) {
	return p_value == 0.0f || Math::abs(p_value) < p_tolerance;
}

real_t lerp(real_t p_from, real_t p_to, real_t p_weight) {
	return p_from + (p_to - p_from) * p_weight;
}

// The rotation matrix of a quaternion (any length).
Basis basis_from_quaternion(const Quaternion &p_q) {
	const real_t d = p_q.length_squared();
	const real_t s = 2.0f / d;
	const real_t xs = p_q.x * s, ys = p_q.y * s, zs = p_q.z * s;
	const real_t wx = p_q.w * xs, wy = p_q.w * ys, wz = p_q.w * zs;
	const real_t xx = p_q.x * xs, xy = p_q.x * ys, xz = p_q.x * zs;
	const real_t yy = p_q.y * ys, yz = p_q.y * zs, zz = p_q.z * zs;
	Basis result;
	result.rows[0] = Vector3(1.0f - (yy + zz), xy - wz, xz + wy);
	result.rows[1] = Vector3(xy + wz, 1.0f - (xx + zz), yz - wx);
	result.rows[2] = Vector3(xz - wy, yz + wx, 1.0f - (xx + yy));
	return result;
}

// Normalises p_column in place and answers its former length (0 for a zero vector).
real_t normalize_column(Vector3 &p_column) {
	const real_t length_squared = p_column.length_squared();
	if (length_squared == 0.0f) {
		p_column = Vector3();
		return 0.0f;
	}
	const real_t length = Math::sqrt(length_squared);
	p_column = p_column / length;
	return length;
}

} // namespace transform_interpolator_local

Transform2D TransformInterpolator::interpolate_transform_2d(const Transform2D &p_from, const Transform2D &p_to,
															real_t p_weight) {
	using transform_interpolator_local::lerp;
	const real_t from_det = p_from.columns[0].x * p_from.columns[1].y - p_from.columns[1].x * p_from.columns[0].y;
	const real_t to_det = p_to.columns[0].x * p_to.columns[1].y - p_to.columns[1].x * p_to.columns[0].y;
	if ((from_det >= 0.0f) != (to_det >= 0.0f)) {
		Transform2D result = p_to;
		result.columns[2] = Vector2(lerp(p_from.columns[2].x, p_to.columns[2].x, p_weight),
									lerp(p_from.columns[2].y, p_to.columns[2].y, p_weight));
		return result;
	}
	return p_from.interpolate_with(p_to, p_weight);
}

Transform3D TransformInterpolator::interpolate_transform_3d(const Transform3D &p_from, const Transform3D &p_to,
															real_t p_weight) {
	using transform_interpolator_local::lerp;
	Transform3D result;
	result.origin =
			Vector3(lerp(p_from.origin.x, p_to.origin.x, p_weight), lerp(p_from.origin.y, p_to.origin.y, p_weight),
					lerp(p_from.origin.z, p_to.origin.z, p_weight));
	Quaternion from_rotation;
	Quaternion to_rotation;
	Method method = classify_basis_for_slerp(p_from.basis, from_rotation);
	if (method != INTERP_LERP) {
		method = classify_basis_for_slerp(p_to.basis, to_rotation);
		if (method != INTERP_LERP && 1.0f - Math::abs(from_rotation.dot(to_rotation)) <= 1e-5f) {
			method = INTERP_LERP;
		}
	}
	result.basis = interpolate_basis_by_method(p_from.basis, p_to.basis, p_weight, method);
	return result;
}

Basis TransformInterpolator::interpolate_basis_by_method(const Basis &p_from, const Basis &p_to, real_t p_weight,
														 Method p_method) {
	using namespace transform_interpolator_local;
	if (p_method == INTERP_SLERP) {
		return basis_from_quaternion(slerp_for_interpolation(quaternion_from_rotation_basis(p_from),
															 quaternion_from_rotation_basis(p_to), p_weight));
	}
	if (p_method == INTERP_SCALED_SLERP) {
		Basis from = p_from;
		Basis to = p_to;
		const Vector3 from_scale = orthonormalize_with_scale(from);
		const Vector3 to_scale = orthonormalize_with_scale(to);
		Basis result = basis_from_quaternion(slerp_for_interpolation(quaternion_from_rotation_basis(from),
																	 quaternion_from_rotation_basis(to), p_weight));
		for (int column = 0; column < 3; column++) {
			const real_t scale = lerp(from_scale[column], to_scale[column], p_weight);
			for (int row = 0; row < 3; row++) {
				result.rows[row][column] *= scale;
			}
		}
		return result;
	}
	Basis result;
	for (int row = 0; row < 3; row++) {
		for (int column = 0; column < 3; column++) {
			result.rows[row][column] = lerp(p_from.rows[row][column], p_to.rows[row][column], p_weight);
		}
		// A collapsed row would make the basis singular.
		if (result.rows[row].length_squared() < 9.999999e-9f) {
			result.rows[row][row] = 1e-4f;
		}
	}
	return result;
}

Quaternion TransformInterpolator::quaternion_from_rotation_basis(const Basis &p_basis) {
	const Vector3 *m = p_basis.rows;
	const real_t trace = m[0][0] + m[1][1] + m[2][2];
	real_t q[4];
	if (trace > 0.0f) {
		real_t s = Math::sqrt(trace + 1.0f);
		q[3] = s * 0.5f;
		s = 0.5f / s;
		q[0] = (m[2][1] - m[1][2]) * s;
		q[1] = (m[0][2] - m[2][0]) * s;
		q[2] = (m[1][0] - m[0][1]) * s;
	} else {
		int i;
		if (m[1][1] > m[0][0]) {
			i = m[2][2] > m[1][1] ? 2 : 1;
		} else {
			i = m[2][2] > m[0][0] ? 2 : 0;
		}
		const int j = (i + 1) % 3;
		const int k = (i + 2) % 3;
		real_t s = Math::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
		q[i] = s * 0.5f;
		s = 0.5f / s;
		q[3] = (m[k][j] - m[j][k]) * s;
		q[j] = (m[j][i] + m[i][j]) * s;
		q[k] = (m[k][i] + m[i][k]) * s;
	}
	return Quaternion(q[0], q[1], q[2], q[3]);
}

Quaternion TransformInterpolator::slerp_for_interpolation(const Quaternion &p_from, const Quaternion &p_to,
														  real_t p_weight) {
	real_t cosom = p_from.dot(p_to);
	Quaternion to = p_to;
	if (cosom < 0.0f) {
		cosom = -cosom;
		to = Quaternion(-to.x, -to.y, -to.z, -to.w);
	}
	real_t scale0 = 1.0f - p_weight;
	real_t scale1 = p_weight;
	if (1.0f - cosom > 1e-5f) {
		const real_t omega = Math::acos(cosom);
		const real_t sinom = Math::sin(omega);
		scale0 = Math::sin((1.0f - p_weight) * omega) / sinom;
		scale1 = Math::sin(p_weight * omega) / sinom;
	}
	return Quaternion(scale0 * p_from.x + scale1 * to.x, scale0 * p_from.y + scale1 * to.y,
					  scale0 * p_from.z + scale1 * to.z, scale0 * p_from.w + scale1 * to.w);
}

Vector3 TransformInterpolator::orthonormalize_with_scale(Basis &r_basis) {
	using transform_interpolator_local::normalize_column;
	const Vector3 column1 = r_basis.get_column(1);
	const Vector3 column2 = r_basis.get_column(2);
	Vector3 c0 = r_basis.get_column(0);
	const real_t len0 = normalize_column(c0);
	Vector3 c1 = column1 - c0 * column1.dot(c0);
	const real_t len1 = normalize_column(c1);
	Vector3 c2 = column2 - c0 * column2.dot(c0) - c1 * column2.dot(c1);
	const real_t len2 = normalize_column(c2);
	r_basis.set_column(0, c0);
	r_basis.set_column(1, c1);
	r_basis.set_column(2, c2);
	return Vector3(len0, len1, len2);
}

TransformInterpolator::Method TransformInterpolator::classify_basis_for_slerp(Basis p_basis, Quaternion &r_quaternion) {
	using transform_interpolator_local::near_one;
	r_quaternion = Quaternion();
	const real_t lengths[3] = {p_basis.get_column(0).length_squared(), p_basis.get_column(1).length_squared(),
							   p_basis.get_column(2).length_squared()};
	Method candidate = INTERP_SLERP;
	if (!near_one(lengths[0], 0.001f) || !near_one(lengths[1], 0.001f) || !near_one(lengths[2], 0.001f)) {
		for (real_t length : lengths) {
			if (length < 1e-5f) {
				return INTERP_LERP;
			}
		}
		for (int column = 0; column < 3; column++) {
			p_basis.set_column(column, p_basis.get_column(column) / Math::sqrt(lengths[column]));
		}
		candidate = INTERP_SCALED_SLERP;
	}
	if (!near_one(p_basis.determinant(), 0.01f) || !basis_is_orthonormal_within(p_basis, 0.01f)) {
		return INTERP_LERP;
	}
	r_quaternion = quaternion_from_rotation_basis(p_basis);
	return near_one(r_quaternion.length_squared(), 0.001f) ? candidate : INTERP_LERP;
}

bool TransformInterpolator::basis_is_orthonormal_within(const Basis &p_basis, real_t p_tolerance) {
	using namespace transform_interpolator_local;
	for (int i = 0; i < 3; i++) {
		for (int j = 0; j < 3; j++) {
			const real_t dot = p_basis.rows[i].dot(p_basis.rows[j]);
			if (i == j ? !near_one(dot, p_tolerance) : !near_zero(dot, p_tolerance)) {
				return false;
			}
		}
	}
	return true;
}
