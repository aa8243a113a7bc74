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
