#include "core/math/quaternion.h"

#include "core/math/basis.h"
#include "core/string/ustring.h"

void Quaternion::normalize() {
	*this *= 1.0f / Math::sqrt(length_squared());
}

Quaternion Quaternion::normalized() const {
	Quaternion q = *this;
	q.normalize();
	return q;
}

real_t Quaternion::angle_to(const Quaternion &p_to) const {
	const real_t d = dot(p_to);
	return Math::acos(d * d * 2 - 1);
}

Vector3 Quaternion::get_axis() const {
	if (double(Math::abs(w)) > 1 - double(CMP_EPSILON)) {
		return Vector3(x, y, z);
	}
	const real_t r = 1.0f / Math::sqrt(1 - w * w);
	return Vector3(x * r, y * r, z * r);
}

real_t Quaternion::get_angle() const {
	return 2 * Math::acos(w);
}

Quaternion::Quaternion(const Vector3 &p_axis, real_t p_angle) {
	const real_t d = p_axis.length();
	if (d == 0) {
		x = y = z = w = 0;
		return;
	}
	const real_t s = Math::sin(p_angle * 0.5f) / d;
	x = p_axis.x * s;
	y = p_axis.y * s;
	z = p_axis.z * s;
	w = Math::cos(p_angle * 0.5f);
}

Quaternion Quaternion::from_euler(const Vector3 &p_euler) {
	const real_t hx = p_euler.x * 0.5f, hy = p_euler.y * 0.5f, hz = p_euler.z * 0.5f;
	const real_t cx = Math::cos(hx), sx = Math::sin(hx);
	const real_t cy = Math::cos(hy), sy = Math::sin(hy);
	const real_t cz = Math::cos(hz), sz = Math::sin(hz);
	return Quaternion(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
					  sy * sx * sz + cy * cx * cz);
}

Vector3 Quaternion::get_euler(EulerOrder p_order) const {
	return Basis(*this).get_euler(p_order);
}

Quaternion Quaternion::log() const {
	const Vector3 v = get_axis() * get_angle();
	return Quaternion(v.x, v.y, v.z, 0);
}

Quaternion Quaternion::exp() const {
	const Vector3 v(x, y, z);
	const real_t theta = v.length();
	const Vector3 axis = v.normalized();
	if (double(theta) < double(CMP_EPSILON) || !axis.is_normalized()) {
		return Quaternion();
	}
	return Quaternion(axis, theta);
}

Quaternion Quaternion::slerp(const Quaternion &p_to, real_t p_weight) const {
	real_t cosom = dot(p_to);
	Quaternion to = p_to;
	if (cosom < 0) {
		cosom = -cosom;
		to = -p_to;
	}
	real_t scale0, scale1;
	if (1.0f - cosom > CMP_EPSILON) {
		const real_t omega = Math::acos(cosom);
		const real_t sinom = Math::sin(omega);
		scale0 = real_t(Math::sin((1.0 - double(p_weight)) * double(omega)) / double(sinom));
		scale1 = Math::sin(p_weight * omega) / sinom;
	} else {
		scale0 = 1.0f - p_weight;
		scale1 = p_weight;
	}
	return Quaternion(scale0 * x + scale1 * to.x, scale0 * y + scale1 * to.y, scale0 * z + scale1 * to.z,
					  scale0 * w + scale1 * to.w);
}

Quaternion Quaternion::slerpni(const Quaternion &p_to, real_t p_weight) const {
	const real_t d = dot(p_to);
	if (Math::abs(d) > 0.9999f) {
		return *this;
	}
	const real_t theta = Math::acos(d);
	const real_t r = 1.0f / Math::sin(theta);
	const real_t k_to = Math::sin(p_weight * theta) * r;
	const real_t k_from = Math::sin((1.0f - p_weight) * theta) * r;
	return Quaternion(k_from * x + k_to * p_to.x, k_from * y + k_to * p_to.y, k_from * z + k_to * p_to.z,
					  k_from * w + k_to * p_to.w);
}

namespace quaternion_local {

struct CubicKeys {
	Quaternion from, to, pre, post;
};

// Unit, sign-chosen forms of the four keys, then the shortest-path flips.
CubicKeys align_keys(const Quaternion &p_from, const Quaternion &p_to, const Quaternion &p_pre,
					 const Quaternion &p_post) {
	CubicKeys k;
	k.from = Basis(p_from).get_rotation_quaternion();
	k.pre = Basis(p_pre).get_rotation_quaternion();
	k.to = Basis(p_to).get_rotation_quaternion();
	k.post = Basis(p_post).get_rotation_quaternion();
	if (__builtin_signbit(k.from.dot(k.pre))) {
		k.pre = -k.pre;
	}
	const bool flip2 = __builtin_signbit(k.from.dot(k.to));
	if (flip2) {
		k.to = -k.to;
	}
	const real_t to_post = k.to.dot(k.post);
	if (flip2 ? to_post <= 0 : __builtin_signbit(to_post)) {
		k.post = -k.post;
	}
	return k;
}

template <typename Interpolate>
Quaternion cubic_blend(const CubicKeys &p_k, real_t p_weight, Interpolate p_interpolate) {
	const Quaternion from_inv = p_k.from.inverse();
	const Quaternion l_to = (from_inv * p_k.to).log();
	const Quaternion l_pre = (from_inv * p_k.pre).log();
	const Quaternion l_post = (from_inv * p_k.post).log();
	Quaternion l1(0, 0, 0, 0);
	for (int i = 0; i < 3; i++) {
		l1[i] = p_interpolate(0.0f, l_to[i], l_pre[i], l_post[i], p_weight);
	}
	const Quaternion q1 = p_k.from * l1.exp();

	const Quaternion to_inv = p_k.to.inverse();
	const Quaternion m_from = (to_inv * p_k.from).log();
	const Quaternion m_pre = (to_inv * p_k.pre).log();
	const Quaternion m_post = (to_inv * p_k.post).log();
	Quaternion l2(0, 0, 0, 0);
	for (int i = 0; i < 3; i++) {
		l2[i] = p_interpolate(m_from[i], 0.0f, m_pre[i], m_post[i], p_weight);
	}
	const Quaternion q2 = p_k.to * l2.exp();
	return q1.slerp(q2, p_weight);
}

} // namespace quaternion_local

Quaternion Quaternion::spherical_cubic_interpolate(const Quaternion &p_b, const Quaternion &p_pre_a,
												   const Quaternion &p_post_b, real_t p_weight) const {
	const quaternion_local::CubicKeys k = quaternion_local::align_keys(*this, p_b, p_pre_a, p_post_b);
	return quaternion_local::cubic_blend(k, p_weight, [](real_t a, real_t b, real_t pre, real_t post, real_t t) {
		return Math::cubic_interpolate(a, b, pre, post, t);
	});
}

Quaternion Quaternion::spherical_cubic_interpolate_in_time(const Quaternion &p_b, const Quaternion &p_pre_a,
														   const Quaternion &p_post_b, real_t p_weight, real_t p_b_t,
														   real_t p_pre_a_t, real_t p_post_b_t) const {
	const quaternion_local::CubicKeys k = quaternion_local::align_keys(*this, p_b, p_pre_a, p_post_b);
	return quaternion_local::cubic_blend(k, p_weight, [&](real_t a, real_t b, real_t pre, real_t post, real_t t) {
		return Math::cubic_interpolate_in_time(a, b, pre, post, t, p_b_t, p_pre_a_t, p_post_b_t);
	});
}

Quaternion::operator String() const {
	return "(" + String::num_real32(x, false) + ", " + String::num_real32(y, false) + ", " +
		   String::num_real32(z, false) + ", " + String::num_real32(w, false) + ")";
}
