#pragma once

// Vector4i: four signed 32-bit integers, x, y, z, w.
// Addition, subtraction and negation wrap in two's complement; division truncates
// toward zero and the remainder takes the dividend's sign. A zero divisor gives 0
// and INT32_MIN / -1 wraps, so no operation traps (callers that must reject a zero
// divisor check it first).

#include "core/math/vector4.h"

class String;

struct Vector4i {
	int32_t x = 0;
	int32_t y = 0;
	int32_t z = 0;
	int32_t w = 0;

	constexpr const int32_t &operator[](int p_axis) const {
		return p_axis == 0 ? x : (p_axis == 1 ? y : (p_axis == 2 ? z : w));
	}
	constexpr int32_t &operator[](int p_axis) { return p_axis == 0 ? x : (p_axis == 1 ? y : (p_axis == 2 ? z : w)); }

	constexpr Vector4i operator+(const Vector4i &p_v) const {
		return Vector4i(wrapping_add(x, p_v.x), wrapping_add(y, p_v.y), wrapping_add(z, p_v.z), wrapping_add(w, p_v.w));
	}
	constexpr Vector4i operator-(const Vector4i &p_v) const {
		return Vector4i(wrapping_sub(x, p_v.x), wrapping_sub(y, p_v.y), wrapping_sub(z, p_v.z), wrapping_sub(w, p_v.w));
	}
	constexpr Vector4i operator/(const Vector4i &p_v) const {
		return Vector4i(Math::division_i32(x, p_v.x), Math::division_i32(y, p_v.y), Math::division_i32(z, p_v.z),
						Math::division_i32(w, p_v.w));
	}
	constexpr Vector4i operator%(const Vector4i &p_v) const {
		return Vector4i(Math::remainder_i32(x, p_v.x), Math::remainder_i32(y, p_v.y), Math::remainder_i32(z, p_v.z),
						Math::remainder_i32(w, p_v.w));
	}
	constexpr Vector4i operator/(int32_t p_s) const { return *this / Vector4i(p_s, p_s, p_s, p_s); }
	constexpr Vector4i operator%(int32_t p_s) const { return *this % Vector4i(p_s, p_s, p_s, p_s); }
	constexpr Vector4i operator-() const {
		return Vector4i(wrapping_neg(x), wrapping_neg(y), wrapping_neg(z), wrapping_neg(w));
	}
	constexpr Vector4i &operator+=(const Vector4i &p_v) { return *this = *this + p_v; }
	constexpr Vector4i &operator-=(const Vector4i &p_v) { return *this = *this - p_v; }

	constexpr bool operator==(const Vector4i &p_v) const {
		return x == p_v.x && y == p_v.y && z == p_v.z && w == p_v.w;
	}
	constexpr bool operator!=(const Vector4i &p_v) const { return !(*this == p_v); }

	// The script-facing methods. Squares and their sums are taken in 64 bits and
	// wrap there (four squares of -2^31 pass 2^63); lengths are 64-bit roots.
	int64_t min_axis_index() const;
	int64_t max_axis_index() const;
	double length() const { return Math::sqrt(double(length_squared())); }
	int64_t length_squared() const;
	Vector4i sign() const;
	Vector4i abs() const;
	Vector4i clamp(const Vector4i &p_min, const Vector4i &p_max) const;
	Vector4i clampi(int32_t p_min, int32_t p_max) const {
		return clamp(Vector4i(p_min, p_min, p_min, p_min), Vector4i(p_max, p_max, p_max, p_max));
	}
	Vector4i snapped(const Vector4i &p_step) const;
	Vector4i snappedi(int32_t p_step) const { return snapped(Vector4i(p_step, p_step, p_step, p_step)); }
	Vector4i min(const Vector4i &p_v) const;
	Vector4i mini(int32_t p_s) const { return min(Vector4i(p_s, p_s, p_s, p_s)); }
	Vector4i max(const Vector4i &p_v) const;
	Vector4i maxi(int32_t p_s) const { return max(Vector4i(p_s, p_s, p_s, p_s)); }
	double distance_to(const Vector4i &p_to) const { return Math::sqrt(double(distance_squared_to(p_to))); }
	int64_t distance_squared_to(const Vector4i &p_to) const { return (p_to - *this).length_squared(); }

	// Each component converted to the nearest float.
	constexpr explicit operator Vector4() const { return Vector4(real_t(x), real_t(y), real_t(z), real_t(w)); }
	// "(x, y, z, w)" in decimal.
	operator String() const;

	constexpr Vector4i() = default;
	constexpr Vector4i(int32_t p_x, int32_t p_y, int32_t p_z, int32_t p_w) : x(p_x), y(p_y), z(p_z), w(p_w) {}
	// Each component truncated toward zero; NaN and out-of-range values give INT32_MIN.
	constexpr explicit Vector4i(const Vector4 &p_v)
		: x(double_to_int32(p_v.x)), y(double_to_int32(p_v.y)), z(double_to_int32(p_v.z)), w(double_to_int32(p_v.w)) {}
};
