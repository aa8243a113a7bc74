#pragma once

// Quaternion: x, y, z (the vector part) and w (the scalar part), 32-bit floats.
// The default is the identity rotation (0, 0, 0, 1). Equality is exact per component.

#include "core/math/math_funcs.h"

class String;
struct Vector3;
enum EulerOrder : int;

struct Quaternion {
	real_t x = 0;
	real_t y = 0;
	real_t z = 0;
	real_t w = 1;

	constexpr const real_t &operator[](int p_axis) const {
		return p_axis == 0 ? x : (p_axis == 1 ? y : (p_axis == 2 ? z : w));
	}
	constexpr real_t &operator[](int p_axis) { return p_axis == 0 ? x : (p_axis == 1 ? y : (p_axis == 2 ? z : w)); }

	constexpr real_t dot(const Quaternion &p_q) const { return x * p_q.x + y * p_q.y + z * p_q.z + w * p_q.w; }
	constexpr real_t length_squared() const { return dot(*this); }
	real_t length() const { return Math::sqrt(length_squared()); }
	bool is_finite() const {
		return Math::is_finite(x) && Math::is_finite(y) && Math::is_finite(z) && Math::is_finite(w);
	}
	// Each component equal within the relative tolerance of Math::is_equal_approx.
	bool is_equal_approx(const Quaternion &p_q) const {
		return Math::is_equal_approx(x, p_q.x) && Math::is_equal_approx(y, p_q.y) && Math::is_equal_approx(z, p_q.z) &&
			   Math::is_equal_approx(w, p_q.w);
	}
	bool is_normalized() const { return Math::abs(length_squared() - 1.0f) < UNIT_EPSILON; }
	// All four components times 1 / length; a zero quaternion becomes NaN.
	void normalize();
	Quaternion normalized() const;
	Quaternion inverse() const { return Quaternion(-x, -y, -z, w); }
	real_t angle_to(const Quaternion &p_to) const;
	Vector3 get_axis() const;
	real_t get_angle() const;
	// Always in YXZ order.
	static Quaternion from_euler(const Vector3 &p_euler);
	Vector3 get_euler(EulerOrder p_order) const;
	Quaternion log() const;
	Quaternion exp() const;
	// Spherical interpolation on the shorter arc; not renormalised.
	Quaternion slerp(const Quaternion &p_to, real_t p_weight) const;
	// Spherical interpolation without the shortest-path flip.
	Quaternion slerpni(const Quaternion &p_to, real_t p_weight) const;
	Quaternion spherical_cubic_interpolate(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b,
										   real_t p_weight) const;
	Quaternion spherical_cubic_interpolate_in_time(const Quaternion &p_b, const Quaternion &p_pre_a,
												   const Quaternion &p_post_b, real_t p_weight, real_t p_b_t,
												   real_t p_pre_a_t, real_t p_post_b_t) const;

	// this = this * p_q (the Hamilton product), every term read before this is written.
	constexpr Quaternion &operator*=(const Quaternion &p_q) {
		const real_t xx = x * p_q.w + w * p_q.x + y * p_q.z - z * p_q.y;
		const real_t yy = y * p_q.w + w * p_q.y + z * p_q.x - x * p_q.z;
		const real_t zz = z * p_q.w + w * p_q.z + x * p_q.y - y * p_q.x;
		w = w * p_q.w - x * p_q.x - y * p_q.y - z * p_q.z;
		x = xx;
		y = yy;
		z = zz;
		return *this;
	}
	constexpr Quaternion operator*(const Quaternion &p_q) const {
		Quaternion r = *this;
		r *= p_q;
		return r;
	}

	constexpr Quaternion operator+(const Quaternion &p_q) const {
		return Quaternion(x + p_q.x, y + p_q.y, z + p_q.z, w + p_q.w);
	}
	constexpr Quaternion operator-(const Quaternion &p_q) const {
		return Quaternion(x - p_q.x, y - p_q.y, z - p_q.z, w - p_q.w);
	}
	constexpr Quaternion operator-() const { return Quaternion(-x, -y, -z, -w); }
	constexpr Quaternion operator*(real_t p_s) const { return Quaternion(x * p_s, y * p_s, z * p_s, w * p_s); }
	// Multiplies by the reciprocal 1 / p_s, computed once in single precision.
	constexpr Quaternion operator/(real_t p_s) const { return *this * (1.0f / p_s); }
	constexpr Quaternion &operator+=(const Quaternion &p_q) { return *this = *this + p_q; }
	constexpr Quaternion &operator-=(const Quaternion &p_q) { return *this = *this - p_q; }
	constexpr Quaternion &operator*=(real_t p_s) { return *this = *this * p_s; }
	constexpr Quaternion &operator/=(real_t p_s) { return *this = *this / p_s; }

	constexpr bool operator==(const Quaternion &p_q) const {
		return x == p_q.x && y == p_q.y && z == p_q.z && w == p_q.w;
	}
	constexpr bool operator!=(const Quaternion &p_q) const { return !(*this == p_q); }

	// "(x, y, z, w)", each component in the shortest float text without a forced ".0".
	operator String() const;

	constexpr Quaternion() = default;
	constexpr Quaternion(real_t p_x, real_t p_y, real_t p_z, real_t p_w) : x(p_x), y(p_y), z(p_z), w(p_w) {}
	// About an axis of any non-zero length; a zero axis gives (0, 0, 0, 0).
	Quaternion(const Vector3 &p_axis, real_t p_angle);
};

constexpr Quaternion operator*(real_t p_s, const Quaternion &p_q) {
	return p_q * p_s;
}
