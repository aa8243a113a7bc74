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
};
