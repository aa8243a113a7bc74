#pragma once

// Blending a previous and a current transform by a fraction, as fixed-timestep
// interpolation between physics frames does. The 3D blend chooses per call
// between a linear blend of the matrices and a spherical interpolation of the
// rotations (with or without scale), taking the spherical path only when both
// rotations are clean. Single precision throughout; nothing is allocated.

#include "core/math/basis.h"
#include "core/math/quaternion.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"

class TransformInterpolator {
public:
	enum Method {
		INTERP_LERP,
		INTERP_SLERP,
		INTERP_SCALED_SLERP,
	};

	static Transform2D interpolate_transform_2d(const Transform2D &p_from, const Transform2D &p_to, real_t p_weight);
	static Transform3D interpolate_transform_3d(const Transform3D &p_from, const Transform3D &p_to, real_t p_weight);
	static Basis interpolate_basis_by_method(const Basis &p_from, const Basis &p_to, real_t p_weight, Method p_method);
	static Quaternion quaternion_from_rotation_basis(const Basis &p_basis);
	static Quaternion slerp_for_interpolation(const Quaternion &p_from, const Quaternion &p_to, real_t p_weight);
	// Gram-Schmidt on the columns; answers the column lengths before normalising.
	static Vector3 orthonormalize_with_scale(Basis &r_basis);
	// The method a basis allows, with its rotation in r_quaternion when not INTERP_LERP.
	static Method classify_basis_for_slerp(Basis p_basis, Quaternion &r_quaternion);
	static bool basis_is_orthonormal_within(const Basis &p_basis, real_t p_tolerance);
};
