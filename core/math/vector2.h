#pragma once

// Vector2: a 2D vector of two 32-bit floats, x then y.
// Equality is exact per component: a NaN component never compares equal and
// 0.0 equals -0.0.

#include "core/math/math_funcs.h"

class String;

struct Vector2 {
	real_t x = 0;
	real_t y = 0;

	constexpr const real_t &operator[](int p_axis) const { return p_axis == 0 ? x : y; }
	constexpr real_t &operator[](int p_axis) { return p_axis == 0 ? x : y; }

	real_t dot(const Vector2 &p_other) const { return x * p_other.x + y * p_other.y; }
	real_t length_squared() const { return x * x + y * y; }
	real_t length() const { return Math::sqrt(length_squared()); }
	// Zero when a component is infinite or NaN or the squared length is 0.
	void normalize();
	Vector2 normalized() const;
	bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y); }
	// Each component equal within the relative tolerance of Math::is_equal_approx.
	bool is_equal_approx(const Vector2 &p_v) const {
		return Math::is_equal_approx(x, p_v.x) && Math::is_equal_approx(y, p_v.y);
	}

	constexpr Vector2 operator+(const Vector2 &p_v) const { return Vector2(x + p_v.x, y + p_v.y); }
	constexpr Vector2 operator-(const Vector2 &p_v) const { return Vector2(x - p_v.x, y - p_v.y); }
	constexpr Vector2 operator*(const Vector2 &p_v) const { return Vector2(x * p_v.x, y * p_v.y); }
	constexpr Vector2 operator/(const Vector2 &p_v) const { return Vector2(x / p_v.x, y / p_v.y); }
	constexpr Vector2 operator*(real_t p_s) const { return Vector2(x * p_s, y * p_s); }
	constexpr Vector2 operator/(real_t p_s) const { return Vector2(x / p_s, y / p_s); }
	constexpr Vector2 operator-() const { return Vector2(-x, -y); }
	constexpr Vector2 &operator+=(const Vector2 &p_v) { return *this = *this + p_v; }
	constexpr Vector2 &operator-=(const Vector2 &p_v) { return *this = *this - p_v; }
	constexpr Vector2 &operator*=(real_t p_s) { return *this = *this * p_s; }
	constexpr Vector2 &operator/=(real_t p_s) { return *this = *this / p_s; }

	constexpr bool operator==(const Vector2 &p_v) const { return x == p_v.x && y == p_v.y; }
	constexpr bool operator!=(const Vector2 &p_v) const { return !(*this == p_v); }

	// "(x, y)", each component in the shortest float text with ".0" on whole numbers.
	operator String() const;

	constexpr Vector2() = default;
	constexpr Vector2(real_t p_x, real_t p_y) : x(p_x), y(p_y) {}
};

constexpr Vector2 operator*(real_t p_s, const Vector2 &p_v) {
	return p_v * p_s;
}
