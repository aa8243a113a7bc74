// Euler angles of a Basis in the six rotation orders, both directions.
#include "core/math/basis.h"

#include "core/error/error_macros.h"

namespace basis_euler_local {

// 1 - 2.5e-7 in single precision: the pivot beyond which the angles are singular.
constexpr real_t SINGULARITY = 1.0f - 2.5e-7f;
constexpr real_t HALF_PI = 1.5707964f;

Basis rotation_x(real_t p_angle) {
	const real_t c = Math::cos(p_angle), s = Math::sin(p_angle);
	return Basis(1, 0, 0, 0, c, -s, 0, s, c);
}
Basis rotation_y(real_t p_angle) {
	const real_t c = Math::cos(p_angle), s = Math::sin(p_angle);
	return Basis(c, 0, s, 0, 1, 0, -s, 0, c);
}
Basis rotation_z(real_t p_angle) {
	const real_t c = Math::cos(p_angle), s = Math::sin(p_angle);
	return Basis(c, -s, 0, s, c, 0, 0, 0, 1);
}

} // namespace basis_euler_local

Vector3 Basis::get_euler(EulerOrder p_order) const {
	using basis_euler_local::HALF_PI;
	using basis_euler_local::SINGULARITY;
	const Vector3 *m = rows;
	real_t pivot;
	switch (p_order) {
		case EULER_ORDER_XYZ:
			pivot = m[0][2];
			break;
		case EULER_ORDER_XZY:
			pivot = m[0][1];
			break;
		case EULER_ORDER_YXZ:
			pivot = m[1][2];
			break;
		case EULER_ORDER_YZX:
			pivot = m[1][0];
			break;
		case EULER_ORDER_ZXY:
			pivot = m[2][1];
			break;
		case EULER_ORDER_ZYX:
			pivot = m[2][0];
			break;
		default:
			ERR_FAIL_V_MSG(Vector3(), "Invalid parameter for get_euler(order)");
	}
	const bool general = pivot < SINGULARITY && pivot > -SINGULARITY;
	const bool negative = !general && pivot <= -SINGULARITY;
	switch (p_order) {
		case EULER_ORDER_XYZ:
			if (general) {
				if (m[1][0] == 0 && m[0][1] == 0 && m[1][2] == 0 && m[2][1] == 0 && m[1][1] == 1) {
					return Vector3(0, Math::atan2(m[0][2], m[0][0]), 0);
				}
				return Vector3(Math::atan2(-m[1][2], m[2][2]), Math::asin(m[0][2]), Math::atan2(-m[0][1], m[0][0]));
			}
			return Vector3(Math::atan2(m[2][1], m[1][1]), negative ? -HALF_PI : HALF_PI, 0);
		case EULER_ORDER_XZY:
			if (general) {
				return Vector3(Math::atan2(m[2][1], m[1][1]), Math::atan2(m[0][2], m[0][0]), Math::asin(-m[0][1]));
			}
			return Vector3(-Math::atan2(m[1][2], m[2][2]), 0, negative ? HALF_PI : -HALF_PI);
		case EULER_ORDER_YXZ:
			if (general) {
				if (m[1][0] == 0 && m[0][1] == 0 && m[0][2] == 0 && m[2][0] == 0 && m[0][0] == 1) {
					return Vector3(Math::atan2(-m[1][2], m[1][1]), 0, 0);
				}
				return Vector3(Math::asin(-m[1][2]), Math::atan2(m[0][2], m[2][2]), Math::atan2(m[1][0], m[1][1]));
			}
			if (negative) {
				return Vector3(HALF_PI, Math::atan2(m[0][1], m[0][0]), 0);
			}
			return Vector3(-HALF_PI, -Math::atan2(m[0][1], m[0][0]), 0);
		case EULER_ORDER_YZX:
			if (general) {
				return Vector3(Math::atan2(-m[1][2], m[1][1]), Math::atan2(-m[2][0], m[0][0]), Math::asin(m[1][0]));
			}
			return Vector3(Math::atan2(m[2][1], m[2][2]), 0, negative ? -HALF_PI : HALF_PI);
		case EULER_ORDER_ZXY:
			if (general) {
				return Vector3(Math::asin(m[2][1]), Math::atan2(-m[2][0], m[2][2]), Math::atan2(-m[0][1], m[1][1]));
			}
			return Vector3(negative ? -HALF_PI : HALF_PI, Math::atan2(m[0][2], m[0][0]), 0);
		case EULER_ORDER_ZYX:
			if (general) {
				return Vector3(Math::atan2(m[2][1], m[2][2]), Math::asin(-m[2][0]), Math::atan2(m[1][0], m[0][0]));
			}
			return Vector3(0, negative ? HALF_PI : -HALF_PI, -Math::atan2(m[0][1], m[1][1]));
	}
	return Vector3();
}

Vector3 Basis::get_euler_normalized(EulerOrder p_order) const {
	Basis m = orthonormalized();
	if (m.determinant() < 0) {
		m = Basis(-m.rows[0], -m.rows[1], -m.rows[2]);
	}
	return m.get_euler(p_order);
}

void Basis::set_euler(const Vector3 &p_euler, EulerOrder p_order) {
	const Basis x = basis_euler_local::rotation_x(p_euler.x);
	const Basis y = basis_euler_local::rotation_y(p_euler.y);
	const Basis z = basis_euler_local::rotation_z(p_euler.z);
	switch (p_order) {
		case EULER_ORDER_XYZ:
			*this = x * (y * z);
			break;
		case EULER_ORDER_XZY:
			*this = (x * z) * y;
			break;
		case EULER_ORDER_YXZ:
			*this = (y * x) * z;
			break;
		case EULER_ORDER_YZX:
			*this = (y * z) * x;
			break;
		case EULER_ORDER_ZXY:
			*this = (z * x) * y;
			break;
		case EULER_ORDER_ZYX:
			*this = (z * y) * x;
			break;
		default:
			ERR_FAIL_MSG("Invalid Euler order parameter.");
	}
}
