#include "core/math/vector4.h"

#include "core/string/ustring.h"

bool Vector4::is_zero_approx() const {
	return Math::is_zero_approx(x) && Math::is_zero_approx(y) && Math::is_zero_approx(z) && Math::is_zero_approx(w);
}

bool Vector4::is_finite() const {
	return Math::is_finite(x) && Math::is_finite(y) && Math::is_finite(z) && Math::is_finite(w);
}

void Vector4::normalize() {
	const real_t l = length_squared();
	if (!is_finite() || l == 0) {
		*this = Vector4();
		return;
	}
	*this /= Math::sqrt(l);
}

Vector4 Vector4::normalized() const {
	Vector4 v = *this;
	v.normalize();
	return v;
}

Vector4 Vector4::abs() const {
	return Vector4(Math::abs(x), Math::abs(y), Math::abs(z), Math::abs(w));
}

static real_t sign_component(real_t p_value) {
	return p_value > 0 ? 1.0f : (p_value < 0 ? -1.0f : 0.0f);
}

Vector4 Vector4::sign() const {
	return Vector4(sign_component(x), sign_component(y), sign_component(z), sign_component(w));
}

Vector4 Vector4::round() const {
	return Vector4(Math::round(x), Math::round(y), Math::round(z), Math::round(w));
}

Vector4 Vector4::lerp(const Vector4 &p_to, real_t p_weight) const {
	return Vector4(x + (p_to.x - x) * p_weight, y + (p_to.y - y) * p_weight, z + (p_to.z - z) * p_weight,
				   w + (p_to.w - w) * p_weight);
}

static real_t cubic_component(real_t p_from, real_t p_to, real_t p_pre, real_t p_post, real_t p_weight) {
	const real_t t2 = p_weight * p_weight;
	const real_t t3 = t2 * p_weight;
	return 0.5f *
		   ((2.0f * p_from) + (p_to - p_pre) * p_weight + (2.0f * p_pre - 5.0f * p_from + 4.0f * p_to - p_post) * t2 +
			(3.0f * p_from - p_pre - 3.0f * p_to + p_post) * t3);
}

Vector4 Vector4::cubic_interpolate(const Vector4 &p_b, const Vector4 &p_pre_a, const Vector4 &p_post_b,
								   real_t p_weight) const {
	Vector4 r;
	for (int i = 0; i < 4; i++) {
		r[i] = cubic_component((*this)[i], p_b[i], p_pre_a[i], p_post_b[i], p_weight);
	}
	return r;
}

// p_numerator / p_divisor, or p_fallback when the divisor is exactly zero.
static real_t time_factor(real_t p_numerator, real_t p_divisor, real_t p_fallback) {
	return p_divisor == 0 ? p_fallback : p_numerator / p_divisor;
}

Vector4 Vector4::cubic_interpolate_in_time(const Vector4 &p_b, const Vector4 &p_pre_a, const Vector4 &p_post_b,
										   real_t p_weight, real_t p_b_t, real_t p_pre_a_t, real_t p_post_b_t) const {
	const real_t t = p_b_t * p_weight;
	const Vector4 a1 = p_pre_a.lerp(*this, time_factor(t - p_pre_a_t, 0 - p_pre_a_t, 0));
	const Vector4 a2 = lerp(p_b, time_factor(t, p_b_t, 0.5f));
	const Vector4 a3 = p_b.lerp(p_post_b, time_factor(t - p_b_t, p_post_b_t - p_b_t, 1));
	const Vector4 b1 = a1.lerp(a2, time_factor(t - p_pre_a_t, p_b_t - p_pre_a_t, 0));
	const Vector4 b2 = a2.lerp(a3, time_factor(t, p_post_b_t, 1));
	return b1.lerp(b2, time_factor(t, p_b_t, 0.5f));
}

Vector4 Vector4::posmod(real_t p_mod) const {
	return posmodv(Vector4(p_mod, p_mod, p_mod, p_mod));
}

Vector4 Vector4::posmodv(const Vector4 &p_modv) const {
	return Vector4(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y), Math::fposmod(z, p_modv.z),
				   Math::fposmod(w, p_modv.w));
}

Vector4 Vector4::snapped(const Vector4 &p_step) const {
	return Vector4(real_t(Math::snapped(x, p_step.x)), real_t(Math::snapped(y, p_step.y)),
				   real_t(Math::snapped(z, p_step.z)), real_t(Math::snapped(w, p_step.w)));
}

Vector4 Vector4::snappedf(real_t p_step) const {
	return snapped(Vector4(p_step, p_step, p_step, p_step));
}

namespace vector4_local {
static real_t clamp_component(real_t p_value, real_t p_min, real_t p_max) {
	return p_min > p_value ? p_min : (p_max < p_value ? p_max : p_value);
}
} // namespace vector4_local

Vector4 Vector4::clampf(real_t p_min, real_t p_max) const {
	return Vector4(vector4_local::clamp_component(x, p_min, p_max), vector4_local::clamp_component(y, p_min, p_max),
				   vector4_local::clamp_component(z, p_min, p_max), vector4_local::clamp_component(w, p_min, p_max));
}

Vector4 Vector4::clamp(const Vector4 &p_min, const Vector4 &p_max) const {
	return Vector4(
			vector4_local::clamp_component(x, p_min.x, p_max.x), vector4_local::clamp_component(y, p_min.y, p_max.y),
			vector4_local::clamp_component(z, p_min.z, p_max.z), vector4_local::clamp_component(w, p_min.w, p_max.w));
}

bool Vector4::is_equal_approx(const Vector4 &p_v) const {
	return Math::is_equal_approx(x, p_v.x) && Math::is_equal_approx(y, p_v.y) && Math::is_equal_approx(z, p_v.z) &&
		   Math::is_equal_approx(w, p_v.w);
}

Vector4::operator String() const {
	return "(" + String::num_real32(x, true) + ", " + String::num_real32(y, true) + ", " + String::num_real32(z, true) +
		   ", " + String::num_real32(w, true) + ")";
}

int64_t Vector4::min_axis_index() const {
	int64_t axis = 0;
	for (int i = 1; i < 4; i++) {
		if ((*this)[axis] >= (*this)[i]) {
			axis = i;
		}
	}
	return axis;
}

int64_t Vector4::max_axis_index() const {
	int64_t axis = 0;
	for (int i = 1; i < 4; i++) {
		if ((*this)[i] > (*this)[axis]) {
			axis = i;
		}
	}
	return axis;
}

Vector4 Vector4::direction_to(const Vector4 &p_to) const {
	return (p_to - *this).normalized();
}

real_t Vector4::distance_squared_to(const Vector4 &p_to) const {
	return (p_to - *this).length_squared();
}

Vector4 Vector4::inverse() const {
	return Vector4(1.0f / x, 1.0f / y, 1.0f / z, 1.0f / w);
}

Vector4 Vector4::min(const Vector4 &p_v) const {
	Vector4 result;
	for (int i = 0; i < 4; i++) {
		result[i] = (*this)[i] < p_v[i] ? (*this)[i] : p_v[i];
	}
	return result;
}

Vector4 Vector4::max(const Vector4 &p_v) const {
	Vector4 result;
	for (int i = 0; i < 4; i++) {
		result[i] = (*this)[i] > p_v[i] ? (*this)[i] : p_v[i];
	}
	return result;
}
