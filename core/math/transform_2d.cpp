#include "core/math/transform_2d.h"

#include "core/string/ustring.h"

namespace transform_2d_local {
real_t sign_of(real_t p_value) {
	return p_value > 0 ? 1.0f : (p_value < 0 ? -1.0f : 0.0f);
}
} // namespace transform_2d_local

Transform2D::Transform2D(real_t p_rotation, const Vector2 &p_position) {
	const real_t c = Math::cos(p_rotation), s = Math::sin(p_rotation);
	columns[0] = Vector2(c, s);
	columns[1] = Vector2(-s, c);
	columns[2] = p_position;
}

Transform2D::Transform2D(real_t p_rotation, const Vector2 &p_scale, real_t p_skew, const Vector2 &p_position) {
	columns[0] = Vector2(Math::cos(p_rotation) * p_scale.x, Math::sin(p_rotation) * p_scale.x);
	columns[1] = Vector2(-Math::sin(p_rotation + p_skew) * p_scale.y, Math::cos(p_rotation + p_skew) * p_scale.y);
	columns[2] = p_position;
}

void Transform2D::set_rotation(real_t p_rotation) {
	const Vector2 scale = get_scale();
	const real_t c = Math::cos(p_rotation), s = Math::sin(p_rotation);
	columns[0] = Vector2(c, s);
	columns[1] = Vector2(-s, c);
	set_scale(scale);
}

Vector2 Transform2D::get_scale() const {
	return Vector2(columns[0].length(), transform_2d_local::sign_of(determinant()) * columns[1].length());
}

void Transform2D::set_scale(const Vector2 &p_scale) {
	columns[0] = columns[0].normalized() * p_scale.x;
	columns[1] = columns[1].normalized() * p_scale.y;
}

real_t Transform2D::get_skew() const {
	const real_t sign = transform_2d_local::sign_of(determinant());
	return Math::acos(columns[0].normalized().dot(columns[1].normalized() * sign)) - 1.5707964f;
}

Transform2D Transform2D::inverse() const {
	Transform2D t(Vector2(columns[0].x, columns[1].x), Vector2(columns[0].y, columns[1].y), Vector2());
	t.columns[2] = t.basis_xform(-columns[2]);
	return t;
}

void Transform2D::affine_invert() {
	const real_t idet = 1.0f / determinant();
	const real_t xx = columns[0].x;
	columns[0].x = columns[1].y;
	columns[1].y = xx;
	columns[0] = Vector2(columns[0].x * idet, columns[0].y * -idet);
	columns[1] = Vector2(columns[1].x * -idet, columns[1].y * idet);
	columns[2] = basis_xform(-columns[2]);
}

Transform2D Transform2D::affine_inverse() const {
	Transform2D t = *this;
	t.affine_invert();
	return t;
}

void Transform2D::rotate(real_t p_angle) {
	*this = Transform2D(p_angle, Vector2()) * *this;
}

Transform2D Transform2D::rotated(real_t p_angle) const {
	return Transform2D(p_angle, Vector2()) * *this;
}

Transform2D Transform2D::rotated_local(real_t p_angle) const {
	return *this * Transform2D(p_angle, Vector2());
}

Transform2D Transform2D::orthonormalized() const {
	Transform2D t = *this;
	const Vector2 x = t.columns[0].normalized();
	t.columns[1] = (t.columns[1] - x * x.dot(t.columns[1])).normalized();
	t.columns[0] = x;
	return t;
}

Transform2D Transform2D::scaled(const Vector2 &p_scale) const {
	return Transform2D(columns[0] * p_scale, columns[1] * p_scale, columns[2] * p_scale);
}

Transform2D Transform2D::scaled_local(const Vector2 &p_scale) const {
	return Transform2D(columns[0] * p_scale.x, columns[1] * p_scale.y, columns[2]);
}

Transform2D Transform2D::translated(const Vector2 &p_offset) const {
	return Transform2D(columns[0], columns[1], columns[2] + p_offset);
}

Transform2D Transform2D::translated_local(const Vector2 &p_offset) const {
	return Transform2D(columns[0], columns[1], columns[2] + basis_xform(p_offset));
}

Transform2D Transform2D::looking_at(const Vector2 &p_target) const {
	Transform2D r(get_rotation(), columns[2]);
	const Vector2 target = affine_inverse().xform(p_target);
	const Vector2 scale = get_scale();
	r.set_rotation(r.get_rotation() + Math::atan2(target.y * scale.y, target.x * scale.x));
	return r;
}

Transform2D Transform2D::interpolate_with(const Transform2D &p_transform, real_t p_weight) const {
	const Vector2 s1 = get_scale();
	const Vector2 s2 = p_transform.get_scale();
	return Transform2D(Math::lerp_angle(get_rotation(), p_transform.get_rotation(), p_weight),
					   s1 + (s2 - s1) * p_weight, Math::lerp_angle(get_skew(), p_transform.get_skew(), p_weight),
					   columns[2] + (p_transform.columns[2] - columns[2]) * p_weight);
}

bool Transform2D::is_conformal() const {
	const Vector2 &x = columns[0], &y = columns[1];
	if (Math::is_equal_approx(x.x, y.y) && Math::is_equal_approx(x.y, -y.x)) {
		return true;
	}
	return Math::is_equal_approx(x.x, -y.y) && Math::is_equal_approx(x.y, y.x);
}

bool Transform2D::is_equal_approx(const Transform2D &p_transform) const {
	return columns[0].is_equal_approx(p_transform.columns[0]) && columns[1].is_equal_approx(p_transform.columns[1]) &&
		   columns[2].is_equal_approx(p_transform.columns[2]);
}

Transform2D &Transform2D::operator*=(const Transform2D &p_transform) {
	columns[2] = xform(p_transform.columns[2]);
	const Vector2 x = basis_xform(p_transform.columns[0]);
	const Vector2 y = basis_xform(p_transform.columns[1]);
	columns[0] = x;
	columns[1] = y;
	return *this;
}

Transform2D Transform2D::operator*(const Transform2D &p_transform) const {
	Transform2D t = *this;
	t *= p_transform;
	return t;
}

Transform2D::operator String() const {
	return "[X: " + String(columns[0]) + ", Y: " + String(columns[1]) + ", O: " + String(columns[2]) + "]";
}
