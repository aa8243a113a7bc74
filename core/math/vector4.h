#pragma once

// Vector4: four 32-bit floats, x, y, z, w. The operations work component by
// component in that order. Equality is exact per component: a NaN component
// never compares equal and 0.0 equals -0.0.

#include "core/math/math_funcs.h"

class String;

struct Vector4 {
	real_t x = 0;
	real_t y = 0;
	real_t z = 0;
	real_t w = 0;

	constexpr const real_t &operator[](int p_axis) const {
		return p_axis == 0 ? x : (p_axis == 1 ? y : (p_axis == 2 ? z : w));
	}
	constexpr real_t &operator[](int p_axis) { return p_axis == 0 ? x : (p_axis == 1 ? y : (p_axis == 2 ? z : w)); }

	constexpr real_t dot(const Vector4 &p_v) const { return x * p_v.x + y * p_v.y + z * p_v.z + w * p_v.w; }
	constexpr real_t length_squared() const { return dot(*this); }
	real_t length() const { return Math::sqrt(length_squared()); }
	// Ties go to the later axis for the minimum and the earlier one for the maximum.
	int64_t min_axis_index() const;
	int64_t max_axis_index() const;
	Vector4 floor() const { return Vector4(Math::floor(x), Math::floor(y), Math::floor(z), Math::floor(w)); }
	Vector4 ceil() const { return Vector4(Math::ceil(x), Math::ceil(y), Math::ceil(z), Math::ceil(w)); }
	bool is_normalized() const {
		const real_t s = length_squared();
		return s == 1.0f || Math::abs(s - 1.0f) < UNIT_EPSILON;
	}
	Vector4 direction_to(const Vector4 &p_to) const;
	real_t distance_to(const Vector4 &p_to) const { return Math::sqrt(distance_squared_to(p_to)); }
	real_t distance_squared_to(const Vector4 &p_to) const;
	Vector4 inverse() const;
	Vector4 min(const Vector4 &p_v) const;
	Vector4 minf(real_t p_s) const { return min(Vector4(p_s, p_s, p_s, p_s)); }
	Vector4 max(const Vector4 &p_v) const;
	Vector4 maxf(real_t p_s) const { return max(Vector4(p_s, p_s, p_s, p_s)); }
	bool is_zero_approx() const;
	bool is_finite() const;
	// Zero when a component is infinite or NaN or the squared length is 0.
	void normalize();
	Vector4 normalized() const;
	Vector4 abs() const;
	// 1, -1 or 0 per component (0 for zero and NaN).
	Vector4 sign() const;
	// Halves away from zero; the input's sign is kept.
	Vector4 round() const;
	Vector4 lerp(const Vector4 &p_to, real_t p_weight) const;
	Vector4 cubic_interpolate(const Vector4 &p_b, const Vector4 &p_pre_a, const Vector4 &p_post_b,
							  real_t p_weight) const;
	Vector4 cubic_interpolate_in_time(const Vector4 &p_b, const Vector4 &p_pre_a, const Vector4 &p_post_b,
									  real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const;
	Vector4 posmod(real_t p_mod) const;
	Vector4 posmodv(const Vector4 &p_modv) const;
	Vector4 snapped(const Vector4 &p_step) const;
	Vector4 snappedf(real_t p_step) const;
	Vector4 clampf(real_t p_min, real_t p_max) const;
	// Each component between the bounds' components; a NaN component stays NaN.
	Vector4 clamp(const Vector4 &p_min, const Vector4 &p_max) const;
	// Each component equal within the relative tolerance of Math::is_equal_approx.
	bool is_equal_approx(const Vector4 &p_v) const;

	constexpr Vector4 operator+(const Vector4 &p_v) const {
		return Vector4(x + p_v.x, y + p_v.y, z + p_v.z, w + p_v.w);
	}
	constexpr Vector4 operator-(const Vector4 &p_v) const {
		return Vector4(x - p_v.x, y - p_v.y, z - p_v.z, w - p_v.w);
	}
	constexpr Vector4 operator*(const Vector4 &p_v) const {
		return Vector4(x * p_v.x, y * p_v.y, z * p_v.z, w * p_v.w);
	}
	constexpr Vector4 operator/(const Vector4 &p_v) const {
		return Vector4(x / p_v.x, y / p_v.y, z / p_v.z, w / p_v.w);
	}
	constexpr Vector4 operator*(real_t p_s) const { return Vector4(x * p_s, y * p_s, z * p_s, w * p_s); }
	constexpr Vector4 operator/(real_t p_s) const { return Vector4(x / p_s, y / p_s, z / p_s, w / p_s); }
	constexpr Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }
	constexpr Vector4 &operator+=(const Vector4 &p_v) { return *this = *this + p_v; }
	constexpr Vector4 &operator-=(const Vector4 &p_v) { return *this = *this - p_v; }
	constexpr Vector4 &operator*=(real_t p_s) { return *this = *this * p_s; }
	constexpr Vector4 &operator/=(real_t p_s) { return *this = *this / p_s; }

	constexpr bool operator==(const Vector4 &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z && w == p_v.w; }
	constexpr bool operator!=(const Vector4 &p_v) const { return !(*this == p_v); }

	// "(x, y, z, w)", each component in the shortest float text with ".0" on whole numbers.
	operator String() const;

	constexpr Vector4() = default;
	constexpr Vector4(real_t p_x, real_t p_y, real_t p_z, real_t p_w) : x(p_x), y(p_y), z(p_z), w(p_w) {}
};

constexpr Vector4 operator*(real_t p_s, const Vector4 &p_v) {
	return p_v * p_s;
}
