#pragma once

// Vector3i: a 3D vector of three signed 32-bit integers, x, y, z.
// Addition, subtraction and negation wrap in two's complement; division truncates
// toward zero and the remainder takes the dividend's sign. A zero divisor gives 0
// and INT32_MIN / -1 wraps, so no operation traps (callers that must reject a zero
// divisor check it first).

#include "core/math/vector3.h"

class String;

struct Vector3i {
	int32_t x = 0;
	int32_t y = 0;
	int32_t z = 0;

	constexpr const int32_t &operator[](int p_axis) const { return p_axis == 0 ? x : (p_axis == 1 ? y : z); }
	constexpr int32_t &operator[](int p_axis) { return p_axis == 0 ? x : (p_axis == 1 ? y : z); }

	// Per component: p_min below it, else p_max above it (p_min wins when p_min > p_max).
	Vector3i clamp(const Vector3i &p_min, const Vector3i &p_max) const;
	// The script-facing methods: squares and sums in 64 bits, lengths as 64-bit roots.
	int64_t min_axis_index() const { return x < y ? (x < z ? 0 : 2) : (y < z ? 1 : 2); }
	int64_t max_axis_index() const { return x < y ? (y < z ? 2 : 1) : (x < z ? 2 : 0); }
	double distance_to(const Vector3i &p_to) const { return Math::sqrt(double(distance_squared_to(p_to))); }
	int64_t distance_squared_to(const Vector3i &p_to) const { return (p_to - *this).length_squared(); }
	double length() const { return Math::sqrt(double(length_squared())); }
	int64_t length_squared() const { return int64_t(x) * x + int64_t(y) * y + int64_t(z) * z; }
	Vector3i sign() const;
	Vector3i abs() const;
	Vector3i clampi(int32_t p_min, int32_t p_max) const {
		return clamp(Vector3i(p_min, p_min, p_min), Vector3i(p_max, p_max, p_max));
	}
	Vector3i min(const Vector3i &p_v) const { return Vector3i(MIN(x, p_v.x), MIN(y, p_v.y), MIN(z, p_v.z)); }
	Vector3i mini(int32_t p_s) const { return min(Vector3i(p_s, p_s, p_s)); }
	Vector3i max(const Vector3i &p_v) const { return Vector3i(MAX(x, p_v.x), MAX(y, p_v.y), MAX(z, p_v.z)); }
	Vector3i maxi(int32_t p_s) const { return max(Vector3i(p_s, p_s, p_s)); }
	// Per component snapped in 64-bit floating point, then truncated; a zero step keeps it.
	Vector3i snapped(const Vector3i &p_step) const;
	Vector3i snappedi(int32_t p_step) const;

	constexpr Vector3i operator+(const Vector3i &p_v) const {
		return Vector3i(wrapping_add(x, p_v.x), wrapping_add(y, p_v.y), wrapping_add(z, p_v.z));
	}
	constexpr Vector3i operator-(const Vector3i &p_v) const {
		return Vector3i(wrapping_sub(x, p_v.x), wrapping_sub(y, p_v.y), wrapping_sub(z, p_v.z));
	}
	constexpr Vector3i operator/(const Vector3i &p_v) const {
		return Vector3i(Math::division_i32(x, p_v.x), Math::division_i32(y, p_v.y), Math::division_i32(z, p_v.z));
	}
	constexpr Vector3i operator%(const Vector3i &p_v) const {
		return Vector3i(Math::remainder_i32(x, p_v.x), Math::remainder_i32(y, p_v.y), Math::remainder_i32(z, p_v.z));
	}
	constexpr Vector3i operator/(int32_t p_s) const { return *this / Vector3i(p_s, p_s, p_s); }
	constexpr Vector3i operator%(int32_t p_s) const { return *this % Vector3i(p_s, p_s, p_s); }
	constexpr Vector3i operator-() const { return Vector3i(wrapping_neg(x), wrapping_neg(y), wrapping_neg(z)); }
	constexpr Vector3i &operator+=(const Vector3i &p_v) { return *this = *this + p_v; }
	constexpr Vector3i &operator-=(const Vector3i &p_v) { return *this = *this - p_v; }

	constexpr bool operator==(const Vector3i &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	constexpr bool operator!=(const Vector3i &p_v) const { return !(*this == p_v); }

	// Each component converted to the nearest float.
	constexpr explicit operator Vector3() const { return Vector3(real_t(x), real_t(y), real_t(z)); }
	// "(x, y, z)" in decimal.
	operator String() const;

	constexpr Vector3i() = default;
	constexpr Vector3i(int32_t p_x, int32_t p_y, int32_t p_z) : x(p_x), y(p_y), z(p_z) {}
	// Each component truncated toward zero; NaN and out-of-range values give INT32_MIN.
	constexpr explicit Vector3i(const Vector3 &p_v)
		: x(double_to_int32(p_v.x)), y(double_to_int32(p_v.y)), z(double_to_int32(p_v.z)) {}
};
