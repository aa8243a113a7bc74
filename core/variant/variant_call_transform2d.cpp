// The built-in methods of Transform2D, in their registration order. The bodies
// are the transform's own methods (core/math); only looking_at has a default.

#include "core/math/transform_2d.h"
#include "core/variant/variant_method_bind.h"

void register_transform2d_builtin_methods() {
	const BuiltinMethodRow transform2d_rows[] = {
			{"inverse", bind_method<&Transform2D::inverse>},
			{"affine_inverse", bind_method<&Transform2D::affine_inverse>},
			{"get_rotation", bind_method<&Transform2D::get_rotation>},
			{"get_origin", bind_method<&Transform2D::get_origin>},
			{"get_scale", bind_method<&Transform2D::get_scale>},
			{"get_skew", bind_method<&Transform2D::get_skew>},
			{"orthonormalized", bind_method<&Transform2D::orthonormalized>},
			{"rotated", bind_method<&Transform2D::rotated>},
			{"rotated_local", bind_method<&Transform2D::rotated_local>},
			{"scaled", bind_method<&Transform2D::scaled>},
			{"scaled_local", bind_method<&Transform2D::scaled_local>},
			{"translated", bind_method<&Transform2D::translated>},
			{"translated_local", bind_method<&Transform2D::translated_local>},
			{"determinant", bind_method<&Transform2D::determinant>},
			{"basis_xform", bind_method<&Transform2D::basis_xform>},
			{"basis_xform_inv", bind_method<&Transform2D::basis_xform_inv>},
			{"interpolate_with", bind_method<&Transform2D::interpolate_with>},
			{"is_conformal", bind_method<&Transform2D::is_conformal>},
			{"is_equal_approx", bind_method<&Transform2D::is_equal_approx>},
			{"is_finite", bind_method<&Transform2D::is_finite>},
			{"looking_at", bind_method<&Transform2D::looking_at>, {Vector2()}},
	};
	register_builtin_method_rows(transform2d_rows);
}
