#pragma once

// Transform3D: a 3D affine transform, `basis` then `origin`; p maps to
// basis . p + origin. The default is the identity. Equality is exact per component.

#include "core/math/basis.h"

class String;

struct Transform3D {
	Basis basis;
	Vector3 origin;

	constexpr Vector3 xform(const Vector3 &p_vector) const { return basis.xform(p_vector) + origin; }

	// Inverts the basis by cofactors (no determinant check) and carries the origin along.
	void affine_invert();
	Transform3D affine_inverse() const;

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
