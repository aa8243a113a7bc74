#include "core/math/transform_3d.h"

#include "core/math/plane.h"
#include "core/string/ustring.h"

void Transform3D::affine_invert() {
	basis.invert();
	origin = basis.xform(-origin);
}

Transform3D Transform3D::affine_inverse() const {
	Transform3D t = *this;
	t.affine_invert();
	return t;
}

void Transform3D::invert() {
	basis.transpose();
	origin = basis.xform(-origin);
}

Transform3D Transform3D::inverse() const {
	Transform3D t = *this;
	t.invert();
	return t;
}

Transform3D Transform3D::rotated(const Vector3 &p_axis, real_t p_angle) const {
	const Basis r(p_axis, p_angle);
	return Transform3D(r * basis, r.xform(origin));
}

Transform3D Transform3D::rotated_local(const Vector3 &p_axis, real_t p_angle) const {
	return Transform3D(basis * Basis(p_axis, p_angle), origin);
}

void Transform3D::scale(const Vector3 &p_scale) {
	basis.scale(p_scale);
	origin *= p_scale;
}

Transform3D Transform3D::scaled(const Vector3 &p_scale) const {
	Transform3D t = *this;
	t.scale(p_scale);
	return t;
}

Transform3D Transform3D::scaled_local(const Vector3 &p_scale) const {
	return Transform3D(basis.scaled_local(p_scale), origin);
}

void Transform3D::translate_local(const Vector3 &p_translation) {
	origin += basis.xform(p_translation);
}

Transform3D Transform3D::translated_local(const Vector3 &p_translation) const {
	Transform3D t = *this;
	t.translate_local(p_translation);
	return t;
}

Transform3D Transform3D::looking_at(const Vector3 &p_target, const Vector3 &p_up, bool p_use_model_front) const {
	return Transform3D(Basis::looking_at(p_target - origin, p_up, p_use_model_front), origin);
}

Transform3D Transform3D::interpolate_with(const Transform3D &p_transform, real_t p_weight) const {
	const Vector3 s1 = basis.get_scale();
	const Vector3 s2 = p_transform.basis.get_scale();
	Quaternion q = basis.get_rotation_quaternion().slerp(p_transform.basis.get_rotation_quaternion(), p_weight);
	const real_t length = Math::sqrt(q.length_squared());
	q = Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
	Transform3D t;
	t.basis.set_quaternion_scale(q, s1 + (s2 - s1) * p_weight);
	t.origin = origin + (p_transform.origin - origin) * p_weight;
	return t;
}

Plane Transform3D::xform(const Plane &p_plane) const {
	const Basis m = basis.inverse().transposed();
	const Vector3 normal = m.xform(p_plane.normal).normalized();
	const Vector3 point = xform(p_plane.normal * p_plane.d);
	return Plane(normal, normal.dot(point));
}

bool Transform3D::is_equal_approx(const Transform3D &p_transform) const {
	return basis.is_equal_approx(p_transform.basis) && origin.is_equal_approx(p_transform.origin);
}

Transform3D &Transform3D::operator*=(const Transform3D &p_transform) {
	origin = xform(p_transform.origin);
	basis *= p_transform.basis;
	return *this;
}

Transform3D Transform3D::operator*(const Transform3D &p_transform) const {
	Transform3D t = *this;
	t *= p_transform;
	return t;
}

Transform3D::operator String() const {
	return "[X: " + String(basis.get_column(0)) + ", Y: " + String(basis.get_column(1)) +
		   ", Z: " + String(basis.get_column(2)) + ", O: " + String(origin) + "]";
}
