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

	// The script-facing methods. All arithmetic is in 32-bit floats; a zero-length
	// vector normalizes to (0, 0) and the interpolations fall back where a time or
	// length is zero, so none of them divides by zero on its own.
	real_t angle() const { return Math::atan2(y, x); }
	real_t angle_to(const Vector2 &p_to) const { return Math::atan2(cross(p_to), dot(p_to)); }
	real_t angle_to_point(const Vector2 &p_to) const { return Math::atan2(p_to.y - y, p_to.x - x); }
	Vector2 direction_to(const Vector2 &p_to) const;
	real_t distance_to(const Vector2 &p_to) const { return Math::sqrt(distance_squared_to(p_to)); }
	real_t distance_squared_to(const Vector2 &p_to) const {
		return (x - p_to.x) * (x - p_to.x) + (y - p_to.y) * (y - p_to.y);
	}
	Vector2 limit_length(real_t p_len) const;
	bool is_normalized() const;
	bool is_zero_approx() const { return Math::is_zero_approx(x) && Math::is_zero_approx(y); }
	Vector2 posmod(real_t p_mod) const { return Vector2(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod)); }
	Vector2 posmodv(const Vector2 &p_modv) const {
		return Vector2(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y));
	}
	Vector2 project(const Vector2 &p_to) const { return p_to * (dot(p_to) / p_to.length_squared()); }
	Vector2 lerp(const Vector2 &p_to, real_t p_weight) const {
		return Vector2((p_to.x - x) * p_weight + x, (p_to.y - y) * p_weight + y);
	}
	Vector2 slerp(const Vector2 &p_to, real_t p_weight) const;
	Vector2 cubic_interpolate(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b,
							  real_t p_weight) const;
	Vector2 cubic_interpolate_in_time(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b,
									  real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const;
	Vector2 bezier_interpolate(const Vector2 &p_control_1, const Vector2 &p_control_2, const Vector2 &p_end,
							   real_t p_t) const;
	Vector2 bezier_derivative(const Vector2 &p_control_1, const Vector2 &p_control_2, const Vector2 &p_end,
							  real_t p_t) const;
	int64_t max_axis_index() const { return x < y ? 1 : 0; }
	int64_t min_axis_index() const { return x < y ? 0 : 1; }
	Vector2 move_toward(const Vector2 &p_to, real_t p_delta) const;
	Vector2 rotated(real_t p_by) const;
	Vector2 orthogonal() const { return Vector2(y, -x); }
	Vector2 floor() const { return Vector2(Math::floor(x), Math::floor(y)); }
	Vector2 ceil() const { return Vector2(Math::ceil(x), Math::ceil(y)); }
	Vector2 round() const { return Vector2(Math::round(x), Math::round(y)); }
	real_t aspect() const { return x / y; }
	real_t cross(const Vector2 &p_other) const { return x * p_other.y - y * p_other.x; }
	Vector2 slide(const Vector2 &p_normal) const { return *this - p_normal * dot(p_normal); }
	Vector2 bounce(const Vector2 &p_normal) const { return -reflect(p_normal); }
	Vector2 reflect(const Vector2 &p_normal) const {
		const real_t k = dot(p_normal);
		return Vector2(p_normal.x * 2.0f * k - x, p_normal.y * 2.0f * k - y);
	}
	Vector2 abs() const { return Vector2(Math::abs(x), Math::abs(y)); }
	Vector2 sign() const;
	Vector2 clamp(const Vector2 &p_min, const Vector2 &p_max) const;
	Vector2 clampf(real_t p_min, real_t p_max) const;
	Vector2 snapped(const Vector2 &p_step) const;
	Vector2 snappedf(real_t p_step) const;
	Vector2 min(const Vector2 &p_v) const { return Vector2(x < p_v.x ? x : p_v.x, y < p_v.y ? y : p_v.y); }
	Vector2 minf(real_t p_s) const { return Vector2(x < p_s ? x : p_s, y < p_s ? y : p_s); }
	Vector2 max(const Vector2 &p_v) const { return Vector2(x > p_v.x ? x : p_v.x, y > p_v.y ? y : p_v.y); }
	Vector2 maxf(real_t p_s) const { return Vector2(x > p_s ? x : p_s, y > p_s ? y : p_s); }
	static Vector2 from_angle(real_t p_angle) { return Vector2(Math::cos(p_angle), Math::sin(p_angle)); }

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
