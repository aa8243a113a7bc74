// The built-in methods of Transform3D, in their registration order. The bodies
// are the transform's own methods (core/math); only looking_at has defaults.

#include "core/math/transform_3d.h"
#include "core/variant/variant_method_bind.h"

void register_transform3d_builtin_methods() {
	const BuiltinMethodRow transform3d_rows[] = {
			{"inverse", bind_method<&Transform3D::inverse>},
			{"affine_inverse", bind_method<&Transform3D::affine_inverse>},
			{"orthonormalized", bind_method<&Transform3D::orthonormalized>},
			{"rotated", bind_method<&Transform3D::rotated>},
			{"rotated_local", bind_method<&Transform3D::rotated_local>},
			{"scaled", bind_method<&Transform3D::scaled>},
			{"scaled_local", bind_method<&Transform3D::scaled_local>},
			{"translated", bind_method<&Transform3D::translated>},
			{"translated_local", bind_method<&Transform3D::translated_local>},
			{"looking_at", bind_method<&Transform3D::looking_at>, {Vector3(0, 1, 0), false}},
			{"interpolate_with", bind_method<&Transform3D::interpolate_with>},
			{"is_equal_approx", bind_method<&Transform3D::is_equal_approx>},
			{"is_finite", bind_method<&Transform3D::is_finite>},
	};
	register_builtin_method_rows(transform3d_rows);
}
