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
