#include "core/math/vector2.h"

#include "core/string/ustring.h"

void Vector2::normalize() {
	const real_t l = length_squared();
	if (!is_finite() || l == 0) {
		x = y = 0;
		return;
	}
	const real_t len = Math::sqrt(l);
	x /= len;
	y /= len;
}

Vector2 Vector2::normalized() const {
	Vector2 v = *this;
	v.normalize();
	return v;
}

Vector2::operator String() const {
	return "(" + String::num_real32(x, true) + ", " + String::num_real32(y, true) + ")";
}

Vector2 Vector2::direction_to(const Vector2 &p_to) const {
	return Vector2(p_to.x - x, p_to.y - y).normalized();
}

Vector2 Vector2::limit_length(real_t p_len) const {
	const real_t l = length();
	if (l > 0 && p_len < l) {
		return Vector2(x / l * p_len, y / l * p_len);
	}
	return *this;
}

bool Vector2::is_normalized() const {
	const real_t s = length_squared();
	return s == 1.0f || Math::abs(s - 1.0f) < UNIT_EPSILON;
}

Vector2 Vector2::slerp(const Vector2 &p_to, real_t p_weight) const {
	const real_t start_length_sq = length_squared();
	const real_t end_length_sq = p_to.length_squared();
	if (start_length_sq == 0.0f || end_length_sq == 0.0f) {
		return lerp(p_to, p_weight);
	}
	const real_t start_length = Math::sqrt(start_length_sq);
	const real_t result_length = (Math::sqrt(end_length_sq) - start_length) * p_weight + start_length;
	const real_t angle = p_weight * angle_to(p_to);
	const real_t k = result_length / start_length;
	const real_t c = Math::cos(angle);
	const real_t s = Math::sin(angle);
	return Vector2((x * c - y * s) * k, (y * c + x * s) * k);
}

Vector2 Vector2::cubic_interpolate(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b,
								   real_t p_weight) const {
	return Vector2(Math::cubic_interpolate(x, p_b.x, p_pre_a.x, p_post_b.x, p_weight),
				   Math::cubic_interpolate(y, p_b.y, p_pre_a.y, p_post_b.y, p_weight));
}

Vector2 Vector2::cubic_interpolate_in_time(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b,
										   real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
	return Vector2(
			Math::cubic_interpolate_in_time(x, p_b.x, p_pre_a.x, p_post_b.x, p_weight, p_b_t, p_pre_a_t, p_post_b_t),
			Math::cubic_interpolate_in_time(y, p_b.y, p_pre_a.y, p_post_b.y, p_weight, p_b_t, p_pre_a_t, p_post_b_t));
}

Vector2 Vector2::bezier_interpolate(const Vector2 &p_control_1, const Vector2 &p_control_2, const Vector2 &p_end,
									real_t p_t) const {
	return Vector2(Math::bezier_interpolate(x, p_control_1.x, p_control_2.x, p_end.x, p_t),
				   Math::bezier_interpolate(y, p_control_1.y, p_control_2.y, p_end.y, p_t));
}

Vector2 Vector2::bezier_derivative(const Vector2 &p_control_1, const Vector2 &p_control_2, const Vector2 &p_end,
								   real_t p_t) const {
	return Vector2(Math::bezier_derivative(x, p_control_1.x, p_control_2.x, p_end.x, p_t),
				   Math::bezier_derivative(y, p_control_1.y, p_control_2.y, p_end.y, p_t));
}

Vector2 Vector2::move_toward(const Vector2 &p_to, real_t p_delta) const {
	const Vector2 offset = p_to - *this;
	const real_t len = offset.length();
	if (p_delta >= len || len < CMP_EPSILON) {
		return p_to;
	}
	return Vector2(offset.x / len * p_delta + x, offset.y / len * p_delta + y);
}

Vector2 Vector2::rotated(real_t p_by) const {
	const real_t s = Math::sin(p_by);
	const real_t c = Math::cos(p_by);
	return Vector2(x * c - y * s, x * s + y * c);
}

Vector2 Vector2::sign() const {
	return Vector2(x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f), y > 0 ? 1.0f : (y < 0 ? -1.0f : 0.0f));
}

Vector2 Vector2::clamp(const Vector2 &p_min, const Vector2 &p_max) const {
	return Vector2(x < p_min.x ? p_min.x : (x > p_max.x ? p_max.x : x),
				   y < p_min.y ? p_min.y : (y > p_max.y ? p_max.y : y));
}

Vector2 Vector2::clampf(real_t p_min, real_t p_max) const {
	return clamp(Vector2(p_min, p_min), Vector2(p_max, p_max));
}

Vector2 Vector2::snapped(const Vector2 &p_step) const {
	return Vector2(real_t(Math::snapped(x, p_step.x)), real_t(Math::snapped(y, p_step.y)));
}

Vector2 Vector2::snappedf(real_t p_step) const {
	return snapped(Vector2(p_step, p_step));
}
