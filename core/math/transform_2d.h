#pragma once

// Transform2D: a 2D affine transform as three `columns`: the x axis, the y axis
// and the origin. p maps to columns[0] * p.x + columns[1] * p.y + columns[2].
// The default is the identity. Equality is exact per component.

#include "core/math/vector2.h"

class String;

struct Transform2D {
	Vector2 columns[3] = {Vector2(1, 0), Vector2(0, 1), Vector2()};

	constexpr const Vector2 &operator[](int p_index) const { return columns[p_index]; }
	constexpr Vector2 &operator[](int p_index) { return columns[p_index]; }

	constexpr Vector2 basis_xform(const Vector2 &p_v) const { return columns[0] * p_v.x + columns[1] * p_v.y; }
	constexpr Vector2 xform(const Vector2 &p_v) const { return basis_xform(p_v) + columns[2]; }
	// The transposed basis applied: the inverse direction only for an orthonormal basis.
	Vector2 basis_xform_inv(const Vector2 &p_v) const { return Vector2(columns[0].dot(p_v), columns[1].dot(p_v)); }
	Vector2 get_origin() const { return columns[2]; }

	real_t determinant() const { return columns[0].x * columns[1].y - columns[0].y * columns[1].x; }
	real_t get_rotation() const { return Math::atan2(columns[0].y, columns[0].x); }
	// Keeps the scale, discards any skew.
	void set_rotation(real_t p_rotation);
	// (|x|, sign(det) * |y|): a mirrored transform reports a negative y scale.
	Vector2 get_scale() const;
	void set_scale(const Vector2 &p_scale);
	real_t get_skew() const;

	// Transposes the basis: the true inverse only of an orthonormal transform.
	Transform2D inverse() const;
	// Inverts by the determinant (not checked for zero).
	void affine_invert();
	Transform2D affine_inverse() const;
	// Rotates about the parent's origin.
	void rotate(real_t p_angle);
	Transform2D rotated(real_t p_angle) const;
	// Rotates the axes in place; the origin stays.
	Transform2D rotated_local(real_t p_angle) const;
	Transform2D orthonormalized() const;
	// In parent space (the origin scales and moves too) or in local space (the origin stays).
	Transform2D scaled(const Vector2 &p_scale) const;
	Transform2D scaled_local(const Vector2 &p_scale) const;
	Transform2D translated(const Vector2 &p_offset) const;
	Transform2D translated_local(const Vector2 &p_offset) const;
	// Unit scale, no skew, the x axis pointing at p_target.
	Transform2D looking_at(const Vector2 &p_target) const;
	Transform2D interpolate_with(const Transform2D &p_transform, real_t p_weight) const;
	bool is_conformal() const;
	bool is_equal_approx(const Transform2D &p_transform) const;
	bool is_finite() const { return columns[0].is_finite() && columns[1].is_finite() && columns[2].is_finite(); }

	Transform2D &operator*=(const Transform2D &p_transform);
	Transform2D operator*(const Transform2D &p_transform) const;

	// Both axes and the origin divided by p_s.
	constexpr Transform2D operator/(real_t p_s) const {
		return Transform2D(columns[0] / p_s, columns[1] / p_s, columns[2] / p_s);
	}
	constexpr Transform2D &operator/=(real_t p_s) { return *this = *this / p_s; }

	constexpr bool operator==(const Transform2D &p_t) const {
		return columns[0] == p_t.columns[0] && columns[1] == p_t.columns[1] && columns[2] == p_t.columns[2];
	}
	constexpr bool operator!=(const Transform2D &p_t) const { return !(*this == p_t); }

	// "[X: " x axis ", Y: " y axis ", O: " origin "]".
	operator String() const;

	constexpr Transform2D() = default;
	constexpr Transform2D(const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin)
		: columns{p_x, p_y, p_origin} {}
	constexpr Transform2D(real_t p_xx, real_t p_xy, real_t p_yx, real_t p_yy, real_t p_ox, real_t p_oy)
		: columns{Vector2(p_xx, p_xy), Vector2(p_yx, p_yy), Vector2(p_ox, p_oy)} {}
	Transform2D(real_t p_rotation, const Vector2 &p_position);
	Transform2D(real_t p_rotation, const Vector2 &p_scale, real_t p_skew, const Vector2 &p_position);
};
