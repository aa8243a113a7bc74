#include "core/math/vector3.h"

#include "core/error/error_macros.h"
#include "core/math/basis.h"
#include "core/string/ustring.h"

void Vector3::normalize() {
	const real_t l = length_squared();
	if (!is_finite() || l == 0) {
		x = y = z = 0;
		return;
	}
	const real_t len = Math::sqrt(l);
	x /= len;
	y /= len;
	z /= len;
}

Vector3 Vector3::normalized() const {
	Vector3 v = *this;
	v.normalize();
	return v;
}

Vector3 Vector3::rotated(const Vector3 &p_axis, real_t p_angle) const {
	return Basis(p_axis, p_angle).xform(*this);
}

Vector3 Vector3::snapped(const Vector3 &p_step) const {
	return Vector3(real_t(Math::snapped(x, p_step.x)), real_t(Math::snapped(y, p_step.y)),
				   real_t(Math::snapped(z, p_step.z)));
}

Vector3 Vector3::snappedf(real_t p_step) const {
	return snapped(Vector3(p_step, p_step, p_step));
}

Vector3 Vector3::limit_length(real_t p_len) const {
	const real_t l = length();
	Vector3 v = *this;
	if (l > 0 && p_len < l) {
		v /= l;
		v *= p_len;
	}
	return v;
}

Vector3 Vector3::move_toward(const Vector3 &p_to, real_t p_delta) const {
	const Vector3 vd = p_to - *this;
	const real_t len = vd.length();
	return len <= p_delta || len < CMP_EPSILON ? p_to : *this + vd / len * p_delta;
}

// 1 for a >= 0 (so -0.0 too), -1 otherwise.
static real_t octahedron_sign(real_t p_value) {
	return p_value >= 0 ? 1.0f : -1.0f;
}

Vector2 Vector3::octahedron_encode() const {
	Vector3 n = *this;
	n /= Math::abs(n.x) + Math::abs(n.y) + Math::abs(n.z);
	Vector2 o;
	if (n.z >= 0.0f) {
		o = Vector2(n.x, n.y);
	} else {
		o.x = (1.0f - Math::abs(n.y)) * octahedron_sign(n.x);
		o.y = (1.0f - Math::abs(n.x)) * octahedron_sign(n.y);
	}
	return Vector2(o.x * 0.5f + 0.5f, o.y * 0.5f + 0.5f);
}

Vector3 Vector3::octahedron_decode(const Vector2 &p_oct) {
	const Vector2 f(p_oct.x * 2.0f - 1.0f, p_oct.y * 2.0f - 1.0f);
	Vector3 n(f.x, f.y, 1.0f - Math::abs(f.x) - Math::abs(f.y));
	const real_t t = CLAMP(-n.z, 0.0f, 1.0f);
	n.x += n.x >= 0 ? -t : t;
	n.y += n.y >= 0 ? -t : t;
	return n.normalized();
}

Basis Vector3::outer(const Vector3 &p_b) const {
	return Basis(p_b * x, p_b * y, p_b * z);
}

Vector3 Vector3::any_perpendicular() const {
	const Vector3 seed = Math::abs(x) > 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
	return (seed - *this * dot(seed)).normalized();
}

Vector3 Vector3::get_any_perpendicular() const {
	ERR_FAIL_COND_V_MSG(is_zero_approx(), Vector3(0, 0, 0), "The Vector3 must not be zero.");
	const bool x_least = Math::abs(x) <= Math::abs(y) && Math::abs(x) <= Math::abs(z);
	return cross(x_least ? Vector3(1, 0, 0) : Vector3(0, 1, 0)).normalized();
}

bool Vector3::is_equal_approx(const Vector3 &p_v) const {
	return Math::is_equal_approx(x, p_v.x) && Math::is_equal_approx(y, p_v.y) && Math::is_equal_approx(z, p_v.z);
}

bool Vector3::is_zero_approx() const {
	return Math::is_zero_approx(x) && Math::is_zero_approx(y) && Math::is_zero_approx(z);
}

bool Vector3::is_same(const Vector3 &p_v) const {
	return Math::is_same(x, p_v.x) && Math::is_same(y, p_v.y) && Math::is_same(z, p_v.z);
}

Vector3::operator String() const {
	return "(" + String::num_real32(x, true) + ", " + String::num_real32(y, true) + ", " + String::num_real32(z, true) +
		   ")";
}

real_t Vector3::signed_angle_to(const Vector3 &p_to, const Vector3 &p_axis) const {
	const Vector3 cross_to = cross(p_to);
	const real_t unsigned_angle = Math::atan2(cross_to.length(), dot(p_to));
	return cross_to.dot(p_axis) < 0 ? -unsigned_angle : unsigned_angle;
}

Vector3 Vector3::clamp(const Vector3 &p_min, const Vector3 &p_max) const {
	return Vector3(p_min.x > x ? p_min.x : (p_max.x < x ? p_max.x : x),
				   p_min.y > y ? p_min.y : (p_max.y < y ? p_max.y : y),
				   p_min.z > z ? p_min.z : (p_max.z < z ? p_max.z : z));
}

Vector3 Vector3::slerp(const Vector3 &p_to, real_t p_weight) const {
	const real_t start_length_sq = length_squared();
	const real_t end_length_sq = p_to.length_squared();
	if (start_length_sq == 0.0f || end_length_sq == 0.0f) {
		return lerp(p_to, p_weight);
	}
	Vector3 axis = cross(p_to);
	const real_t axis_length_sq = axis.length_squared();
	if (axis_length_sq == 0.0f) {
		return lerp(p_to, p_weight);
	}
	axis /= Math::sqrt(axis_length_sq);
	const real_t start_length = Math::sqrt(start_length_sq);
	const real_t result_length = start_length + (Math::sqrt(end_length_sq) - start_length) * p_weight;
	const real_t angle = angle_to(p_to);
	return rotated(axis, angle * p_weight) * (result_length / start_length);
}

Vector3 Vector3::cubic_interpolate(const Vector3 &p_b, const Vector3 &p_pre_a, const Vector3 &p_post_b,
								   real_t p_weight) const {
	Vector3 result;
	for (int i = 0; i < 3; i++) {
		result[i] = Math::cubic_interpolate((*this)[i], p_b[i], p_pre_a[i], p_post_b[i], p_weight);
	}
	return result;
}

Vector3 Vector3::cubic_interpolate_in_time(const Vector3 &p_b, const Vector3 &p_pre_a, const Vector3 &p_post_b,
										   real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
	Vector3 result;
	for (int i = 0; i < 3; i++) {
		result[i] = Math::cubic_interpolate_in_time((*this)[i], p_b[i], p_pre_a[i], p_post_b[i], p_weight, p_b_t,
													p_pre_a_t, p_post_b_t);
	}
	return result;
}

Vector3 Vector3::bezier_interpolate(const Vector3 &p_control_1, const Vector3 &p_control_2, const Vector3 &p_end,
									real_t p_t) const {
	Vector3 result;
	for (int i = 0; i < 3; i++) {
		result[i] = Math::bezier_interpolate((*this)[i], p_control_1[i], p_control_2[i], p_end[i], p_t);
	}
	return result;
}

Vector3 Vector3::bezier_derivative(const Vector3 &p_control_1, const Vector3 &p_control_2, const Vector3 &p_end,
								   real_t p_t) const {
	Vector3 result;
	for (int i = 0; i < 3; i++) {
		result[i] = Math::bezier_derivative((*this)[i], p_control_1[i], p_control_2[i], p_end[i], p_t);
	}
	return result;
}

Vector3 Vector3::sign() const {
	Vector3 result;
	for (int i = 0; i < 3; i++) {
		const real_t v = (*this)[i];
		result[i] = v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
	}
	return result;
}
