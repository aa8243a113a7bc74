#pragma once

// Transform3D: a 3D affine transform, `basis` then `origin`; p maps to
// basis . p + origin. The default is the identity. Equality is exact per component.

#include "core/math/basis.h"

class String;
struct Plane;

struct Transform3D {
	Basis basis;
	Vector3 origin;

	constexpr Vector3 xform(const Vector3 &p_vector) const { return basis.xform(p_vector) + origin; }

	// Inverts the basis by cofactors (no determinant check) and carries the origin along.
	void affine_invert();
	Transform3D affine_inverse() const;
	// Transposes the basis: the inverse only for an orthonormal basis.
	void invert();
	Transform3D inverse() const;
	Transform3D orthonormalized() const { return Transform3D(basis.orthonormalized(), origin); }
	Transform3D rotated(const Vector3 &p_axis, real_t p_angle) const;
	Transform3D rotated_local(const Vector3 &p_axis, real_t p_angle) const;
	// Scales the basis rows and the origin (a scale in the parent frame).
	void scale(const Vector3 &p_scale);
	Transform3D scaled(const Vector3 &p_scale) const;
	Transform3D scaled_local(const Vector3 &p_scale) const;
	Transform3D translated(const Vector3 &p_offset) const { return Transform3D(basis, origin + p_offset); }
	// Moves the origin along the basis (a translation in the local frame).
	void translate_local(const Vector3 &p_translation);
	Transform3D translated_local(const Vector3 &p_translation) const;
	Transform3D looking_at(const Vector3 &p_target, const Vector3 &p_up = Vector3(0, 1, 0),
						   bool p_use_model_front = false) const;
	Transform3D interpolate_with(const Transform3D &p_transform, real_t p_weight) const;
	// The plane carried by this transform: inverse-transpose normal, distance recomputed.
	Plane xform(const Plane &p_plane) const;
	bool is_equal_approx(const Transform3D &p_transform) const;
	bool is_finite() const { return basis.is_finite() && origin.is_finite(); }

	// this = this * p_transform: the origin first, then the basis.
	Transform3D &operator*=(const Transform3D &p_transform);
	Transform3D operator*(const Transform3D &p_transform) const;
	// The basis and the origin divided by p_s.
	Transform3D operator/(real_t p_s) const { return Transform3D(basis / p_s, origin / p_s); }
	Transform3D &operator/=(real_t p_s) { return *this = *this / p_s; }

	constexpr bool operator==(const Transform3D &p_t) const { return basis == p_t.basis && origin == p_t.origin; }
	constexpr bool operator!=(const Transform3D &p_t) const { return !(*this == p_t); }

	// "[X: " basis column 0 ", Y: " column 1 ", Z: " column 2 ", O: " origin "]".
	operator String() const;

	constexpr Transform3D() = default;
	constexpr Transform3D(const Basis &p_basis, const Vector3 &p_origin = Vector3())
		: basis(p_basis), origin(p_origin) {}
	constexpr Transform3D(const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z, const Vector3 &p_origin)
		: basis(p_x.x, p_y.x, p_z.x, p_x.y, p_y.y, p_z.y, p_x.z, p_y.z, p_z.z), origin(p_origin) {}
	constexpr Transform3D(real_t p_xx, real_t p_xy, real_t p_xz, real_t p_yx, real_t p_yy, real_t p_yz, real_t p_zx,
						  real_t p_zy, real_t p_zz, real_t p_ox, real_t p_oy, real_t p_oz)
		: basis(p_xx, p_xy, p_xz, p_yx, p_yy, p_yz, p_zx, p_zy, p_zz), origin(p_ox, p_oy, p_oz) {}
};
