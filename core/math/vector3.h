#pragma once

// Vector3: a 3D vector of three 32-bit floats, x, y, z.
// Equality is exact per component: a NaN component never compares equal and
// 0.0 equals -0.0. is_same() is the identity that treats two NaNs as equal.

#include "core/math/vector2.h"

class String;
struct Basis;

struct Vector3 {
	real_t x = 0;
	real_t y = 0;
	real_t z = 0;

	constexpr const real_t &operator[](int p_axis) const { return p_axis == 0 ? x : (p_axis == 1 ? y : z); }
	constexpr real_t &operator[](int p_axis) { return p_axis == 0 ? x : (p_axis == 1 ? y : z); }

	constexpr real_t dot(const Vector3 &p_v) const { return x * p_v.x + y * p_v.y + z * p_v.z; }
	constexpr Vector3 cross(const Vector3 &p_v) const {
		return Vector3(y * p_v.z - z * p_v.y, z * p_v.x - x * p_v.z, x * p_v.y - y * p_v.x);
	}
	constexpr real_t length_squared() const { return x * x + y * y + z * z; }
	real_t length() const { return Math::sqrt(length_squared()); }
	// Zero when a component is infinite or NaN or the squared length is 0.
	void normalize();
	Vector3 normalized() const;
	bool is_normalized() const { return Math::abs(length_squared() - 1.0f) < UNIT_EPSILON; }
	Vector3 abs() const { return Vector3(Math::abs(x), Math::abs(y), Math::abs(z)); }

	// R(axis, angle) applied to this vector; the axis is not normalised.
	Vector3 rotated(const Vector3 &p_axis, real_t p_angle) const;
	// Each component snapped to its step component (64-bit evaluation; a zero step keeps it).
	Vector3 snapped(const Vector3 &p_step) const;
	Vector3 snappedf(real_t p_step) const;
	Vector3 limit_length(real_t p_len = 1.0) const;
	Vector3 move_toward(const Vector3 &p_to, real_t p_delta) const;
	// Maps a unit vector to the unit square; the zero vector gives NaNs.
	Vector2 octahedron_encode() const;
	static Vector3 octahedron_decode(const Vector2 &p_oct);
	// The matrix whose row i is this[i] * p_b.
	Basis outer(const Vector3 &p_b) const;
	// A unit vector perpendicular to this unit normal.
	Vector3 any_perpendicular() const;
	// This x the axis it is least aligned with, normalised; a zero vector is reported.
	Vector3 get_any_perpendicular() const;

	bool is_equal_approx(const Vector3 &p_v) const;
	bool is_zero_approx() const;
	bool is_same(const Vector3 &p_v) const;
	bool is_finite() const { return Math::is_finite(x) && Math::is_finite(y) && Math::is_finite(z); }

	// The remaining script-facing methods, in 32-bit floats; the axis-index ties go
	// to the later axis for the minimum and the earlier one for the maximum.
	int64_t min_axis_index() const { return x < y ? (x < z ? 0 : 2) : (y < z ? 1 : 2); }
	int64_t max_axis_index() const { return x < y ? (y < z ? 2 : 1) : (x < z ? 2 : 0); }
	real_t angle_to(const Vector3 &p_to) const { return Math::atan2(cross(p_to).length(), dot(p_to)); }
	real_t signed_angle_to(const Vector3 &p_to, const Vector3 &p_axis) const;
	Vector3 direction_to(const Vector3 &p_to) const { return (p_to - *this).normalized(); }
	real_t distance_to(const Vector3 &p_to) const { return (p_to - *this).length(); }
	real_t distance_squared_to(const Vector3 &p_to) const { return (p_to - *this).length_squared(); }
	Vector3 inverse() const { return Vector3(1.0f / x, 1.0f / y, 1.0f / z); }
	Vector3 clamp(const Vector3 &p_min, const Vector3 &p_max) const;
	Vector3 clampf(real_t p_min, real_t p_max) const {
		return clamp(Vector3(p_min, p_min, p_min), Vector3(p_max, p_max, p_max));
	}
	Vector3 lerp(const Vector3 &p_to, real_t p_weight) const {
		return Vector3(x + (p_to.x - x) * p_weight, y + (p_to.y - y) * p_weight, z + (p_to.z - z) * p_weight);
	}
	// Direction turned about the common normal, length interpolated linearly; parallel
	// or zero vectors fall back to lerp.
	Vector3 slerp(const Vector3 &p_to, real_t p_weight) const;
	Vector3 cubic_interpolate(const Vector3 &p_b, const Vector3 &p_pre_a, const Vector3 &p_post_b,
							  real_t p_weight) const;
	Vector3 cubic_interpolate_in_time(const Vector3 &p_b, const Vector3 &p_pre_a, const Vector3 &p_post_b,
									  real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const;
	Vector3 bezier_interpolate(const Vector3 &p_control_1, const Vector3 &p_control_2, const Vector3 &p_end,
							   real_t p_t) const;
	Vector3 bezier_derivative(const Vector3 &p_control_1, const Vector3 &p_control_2, const Vector3 &p_end,
							  real_t p_t) const;
	Vector3 floor() const { return Vector3(Math::floor(x), Math::floor(y), Math::floor(z)); }
	Vector3 ceil() const { return Vector3(Math::ceil(x), Math::ceil(y), Math::ceil(z)); }
	Vector3 round() const { return Vector3(Math::round(x), Math::round(y), Math::round(z)); }
	Vector3 posmod(real_t p_mod) const {
		return Vector3(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod), Math::fposmod(z, p_mod));
	}
	Vector3 posmodv(const Vector3 &p_modv) const {
		return Vector3(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y), Math::fposmod(z, p_modv.z));
	}
	Vector3 project(const Vector3 &p_to) const { return p_to * (dot(p_to) / p_to.length_squared()); }
	Vector3 slide(const Vector3 &p_normal) const { return *this - p_normal * dot(p_normal); }
	Vector3 bounce(const Vector3 &p_normal) const { return -reflect(p_normal); }
	Vector3 reflect(const Vector3 &p_normal) const { return p_normal * 2.0f * dot(p_normal) - *this; }
	Vector3 sign() const;
	Vector3 min(const Vector3 &p_v) const {
		return Vector3(x < p_v.x ? x : p_v.x, y < p_v.y ? y : p_v.y, z < p_v.z ? z : p_v.z);
	}
	Vector3 minf(real_t p_s) const { return min(Vector3(p_s, p_s, p_s)); }
	Vector3 max(const Vector3 &p_v) const {
		return Vector3(x > p_v.x ? x : p_v.x, y > p_v.y ? y : p_v.y, z > p_v.z ? z : p_v.z);
	}
	Vector3 maxf(real_t p_s) const { return max(Vector3(p_s, p_s, p_s)); }

	constexpr Vector3 operator+(const Vector3 &p_v) const { return Vector3(x + p_v.x, y + p_v.y, z + p_v.z); }
	constexpr Vector3 operator-(const Vector3 &p_v) const { return Vector3(x - p_v.x, y - p_v.y, z - p_v.z); }
	constexpr Vector3 operator*(const Vector3 &p_v) const { return Vector3(x * p_v.x, y * p_v.y, z * p_v.z); }
	constexpr Vector3 operator/(const Vector3 &p_v) const { return Vector3(x / p_v.x, y / p_v.y, z / p_v.z); }
	constexpr Vector3 operator*(real_t p_s) const { return Vector3(x * p_s, y * p_s, z * p_s); }
	constexpr Vector3 operator/(real_t p_s) const { return Vector3(x / p_s, y / p_s, z / p_s); }
	constexpr Vector3 operator-() const { return Vector3(-x, -y, -z); }
	constexpr Vector3 &operator+=(const Vector3 &p_v) { return *this = *this + p_v; }
	constexpr Vector3 &operator-=(const Vector3 &p_v) { return *this = *this - p_v; }
	constexpr Vector3 &operator*=(const Vector3 &p_v) { return *this = *this * p_v; }
	constexpr Vector3 &operator*=(real_t p_s) { return *this = *this * p_s; }
	constexpr Vector3 &operator/=(real_t p_s) { return *this = *this / p_s; }

	constexpr bool operator==(const Vector3 &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	constexpr bool operator!=(const Vector3 &p_v) const { return !(*this == p_v); }

	// "(x, y, z)", each component in the shortest float text with ".0" on whole numbers.
	operator String() const;

	constexpr Vector3() = default;
	constexpr Vector3(real_t p_x, real_t p_y, real_t p_z) : x(p_x), y(p_y), z(p_z) {}
};

constexpr Vector3 operator*(real_t p_s, const Vector3 &p_v) {
	return p_v * p_s;
}
