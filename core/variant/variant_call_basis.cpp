// The built-in methods of Basis, in their registration order. The bodies are
// the basis's own methods (core/math); an Euler order is the script's integer,
// of which the low 32 bits count (orders outside the enumeration are reported
// by the basis).

#include "core/math/basis.h"
#include "core/math/quaternion.h"
#include "core/variant/variant_method_bind.h"

namespace variant_call_basis_local {

EulerOrder euler_order(int64_t p_order) {
	return EulerOrder(int32_t(p_order));
}

Vector3 basis_get_euler(const Basis &p_self, int64_t p_order) {
	return p_self.get_euler(euler_order(p_order));
}

Basis basis_from_euler(const Vector3 &p_euler, int64_t p_order) {
	return Basis::from_euler(p_euler, euler_order(p_order));
}

} // namespace variant_call_basis_local

void register_basis_builtin_methods() {
	using namespace variant_call_basis_local;
	const BuiltinMethodRow basis_rows[] = {
			{"inverse", bind_method<&Basis::inverse>},
			{"transposed", bind_method<&Basis::transposed>},
			{"orthonormalized", bind_method<&Basis::orthonormalized>},
			{"determinant", bind_method<&Basis::determinant>},
			{"rotated", bind_method<&Basis::rotated>},
			{"scaled", bind_method<&Basis::scaled>},
			{"scaled_local", bind_method<&Basis::scaled_local>},
			{"get_scale", bind_method<&Basis::get_scale>},
			{"get_euler", bind_method<&basis_get_euler>, {int(EULER_ORDER_YXZ)}},
			{"tdotx", bind_method<&Basis::tdotx>},
			{"tdoty", bind_method<&Basis::tdoty>},
			{"tdotz", bind_method<&Basis::tdotz>},
			{"slerp", bind_method<&Basis::slerp>},
			{"is_conformal", bind_method<&Basis::is_conformal>},
			{"is_equal_approx", bind_method<&Basis::is_equal_approx>},
			{"is_finite", bind_method<&Basis::is_finite>},
			{"is_orthonormal", bind_method<&Basis::is_orthonormal>},
			{"get_rotation_quaternion", bind_method<&Basis::get_rotation_quaternion>},
			{"looking_at", bind_static<Variant::BASIS, &Basis::looking_at>, {Vector3(0, 1, 0), false}},
			{"from_scale", bind_static<Variant::BASIS, &Basis::from_scale>},
			{"from_euler", bind_static<Variant::BASIS, &basis_from_euler>, {int(EULER_ORDER_YXZ)}},
	};
	register_builtin_method_rows(basis_rows);
}
