#pragma once

// Vector2i: a 2D vector of two signed 32-bit integers, x then y.
// Addition, subtraction and negation wrap in two's complement; division truncates
// toward zero and the remainder takes the dividend's sign. A zero divisor gives 0
// and INT32_MIN / -1 wraps, so no operation traps (callers that must reject a zero
// divisor check it first).

#include "core/math/vector2.h"

class String;

struct Vector2i {
	int32_t x = 0;
	int32_t y = 0;

	constexpr const int32_t &operator[](int p_axis) const { return p_axis == 0 ? x : y; }
	constexpr int32_t &operator[](int p_axis) { return p_axis == 0 ? x : y; }

	constexpr Vector2i operator+(const Vector2i &p_v) const {
		return Vector2i(wrapping_add(x, p_v.x), wrapping_add(y, p_v.y));
	}
	constexpr Vector2i operator-(const Vector2i &p_v) const {
		return Vector2i(wrapping_sub(x, p_v.x), wrapping_sub(y, p_v.y));
	}
	constexpr Vector2i operator/(const Vector2i &p_v) const {
		return Vector2i(Math::division_i32(x, p_v.x), Math::division_i32(y, p_v.y));
	}
	constexpr Vector2i operator%(const Vector2i &p_v) const {
		return Vector2i(Math::remainder_i32(x, p_v.x), Math::remainder_i32(y, p_v.y));
	}
	constexpr Vector2i operator/(int32_t p_s) const { return *this / Vector2i(p_s, p_s); }
	constexpr Vector2i operator%(int32_t p_s) const { return *this % Vector2i(p_s, p_s); }
	constexpr Vector2i operator-() const { return Vector2i(wrapping_neg(x), wrapping_neg(y)); }
	constexpr Vector2i &operator+=(const Vector2i &p_v) { return *this = *this + p_v; }
	constexpr Vector2i &operator-=(const Vector2i &p_v) { return *this = *this - p_v; }

	// The script-facing methods. Squares and sums are formed in 64 bits; lengths
	// are 64-bit square roots; snapping computes in doubles and truncates.
	real_t aspect() const { return real_t(x) / real_t(y); }
	int64_t max_axis_index() const { return x < y ? 1 : 0; }
	int64_t min_axis_index() const { return x < y ? 0 : 1; }
	double distance_to(const Vector2i &p_to) const { return Math::sqrt(double(distance_squared_to(p_to))); }
	int64_t distance_squared_to(const Vector2i &p_to) const { return (p_to - *this).length_squared(); }
	double length() const { return Math::sqrt(double(length_squared())); }
	int64_t length_squared() const { return int64_t(x) * x + int64_t(y) * y; }
	Vector2i sign() const;
	Vector2i abs() const;
	Vector2i clamp(const Vector2i &p_min, const Vector2i &p_max) const;
	Vector2i clampi(int32_t p_min, int32_t p_max) const {
		return clamp(Vector2i(p_min, p_min), Vector2i(p_max, p_max));
	}
	Vector2i snapped(const Vector2i &p_step) const;
	Vector2i snappedi(int32_t p_step) const { return snapped(Vector2i(p_step, p_step)); }
	Vector2i min(const Vector2i &p_v) const { return Vector2i(MIN(x, p_v.x), MIN(y, p_v.y)); }
	Vector2i mini(int32_t p_s) const { return min(Vector2i(p_s, p_s)); }
	Vector2i max(const Vector2i &p_v) const { return Vector2i(MAX(x, p_v.x), MAX(y, p_v.y)); }
	Vector2i maxi(int32_t p_s) const { return max(Vector2i(p_s, p_s)); }

	constexpr bool operator==(const Vector2i &p_v) const { return x == p_v.x && y == p_v.y; }
	constexpr bool operator!=(const Vector2i &p_v) const { return !(*this == p_v); }

	// Each component converted to the nearest float.
	constexpr explicit operator Vector2() const { return Vector2(real_t(x), real_t(y)); }
	// "(x, y)" in decimal.
	operator String() const;

	constexpr Vector2i() = default;
	constexpr Vector2i(int32_t p_x, int32_t p_y) : x(p_x), y(p_y) {}
	// Each component truncated toward zero; NaN and out-of-range values give INT32_MIN.
	constexpr explicit Vector2i(const Vector2 &p_v) : x(double_to_int32(p_v.x)), y(double_to_int32(p_v.y)) {}
};
