#include "core/variant/variant_utility.h"

#include "core/math/math_funcs.h"

#include <cmath>

namespace variant_utility_math_local {

constexpr double PI = 3.141592653589793;
constexpr double TAU = 6.283185307179586;
constexpr double EPSILON = 0.00001;

// The remainder truncated toward zero; a divisor of -1 gives 0 rather than trapping on INT64_MIN.
int64_t remainder(int64_t p_a, int64_t p_b) {
	return p_b == -1 ? 0 : p_a % p_b;
}

double lerp(double p_a, double p_b, double p_k) {
	return (p_b - p_a) * p_k + p_a;
}

// Brings an angle next to p_reference on the circle.
double near_angle(double p_reference, double p_angle) {
	const double diff = std::fmod(p_angle - p_reference, TAU);
	return p_reference + std::fmod(2.0 * diff, TAU) - diff;
}

} // namespace variant_utility_math_local

double VariantUtilityFunctions::sin(double p_angle_rad) {
	return std::sin(p_angle_rad);
}
double VariantUtilityFunctions::cos(double p_angle_rad) {
	return std::cos(p_angle_rad);
}
double VariantUtilityFunctions::tan(double p_angle_rad) {
	return std::tan(p_angle_rad);
}
double VariantUtilityFunctions::sinh(double p_x) {
	return std::sinh(p_x);
}
double VariantUtilityFunctions::cosh(double p_x) {
	return std::cosh(p_x);
}
double VariantUtilityFunctions::tanh(double p_x) {
	return std::tanh(p_x);
}
double VariantUtilityFunctions::asin(double p_x) {
	return p_x < -1 ? -variant_utility_math_local::PI / 2.0
					: (p_x > 1 ? variant_utility_math_local::PI / 2.0 : std::asin(p_x));
}
double VariantUtilityFunctions::acos(double p_x) {
	return p_x < -1 ? variant_utility_math_local::PI : (p_x > 1 ? 0.0 : std::acos(p_x));
}
double VariantUtilityFunctions::atan(double p_x) {
	return std::atan(p_x);
}
double VariantUtilityFunctions::atan2(double p_y, double p_x) {
	return std::atan2(p_y, p_x);
}
double VariantUtilityFunctions::asinh(double p_x) {
	return std::asinh(p_x);
}
double VariantUtilityFunctions::acosh(double p_x) {
	return p_x < 1 ? 0.0 : std::acosh(p_x);
}
double VariantUtilityFunctions::atanh(double p_x) {
	if (p_x <= -1) {
		return -INFINITY;
	}
	return p_x >= 1 ? INFINITY : std::atanh(p_x);
}
double VariantUtilityFunctions::sqrt(double p_x) {
	return std::sqrt(p_x);
}
double VariantUtilityFunctions::fmod(double p_b, double p_r) {
	return std::fmod(p_b, p_r);
}
double VariantUtilityFunctions::fposmod(double p_b, double p_r) {
	double value = std::fmod(p_b, p_r);
	if ((value < 0 && p_r > 0) || (value > 0 && p_r < 0)) {
		value += p_r;
	}
	return value + 0.0;
}
int64_t VariantUtilityFunctions::posmod(int64_t p_b, int64_t p_r) {
	return Math::posmod(p_b, p_r);
}
double VariantUtilityFunctions::floorf(double p_x) {
	return std::floor(p_x);
}
int64_t VariantUtilityFunctions::floori(double p_x) {
	return double_to_int64(std::floor(p_x));
}
double VariantUtilityFunctions::ceilf(double p_x) {
	return std::ceil(p_x);
}
int64_t VariantUtilityFunctions::ceili(double p_x) {
	return double_to_int64(std::ceil(p_x));
}
double VariantUtilityFunctions::roundf(double p_x) {
	return std::round(p_x);
}
int64_t VariantUtilityFunctions::roundi(double p_x) {
	return double_to_int64(std::round(p_x));
}
double VariantUtilityFunctions::absf(double p_x) {
	return std::fabs(p_x);
}
int64_t VariantUtilityFunctions::absi(int64_t p_x) {
	return p_x < 0 ? wrapping_neg(p_x) : p_x;
}
double VariantUtilityFunctions::signf(double p_x) {
	return p_x > 0 ? 1.0 : (p_x < 0 ? -1.0 : 0.0);
}
int64_t VariantUtilityFunctions::signi(int64_t p_x) {
	return p_x > 0 ? 1 : (p_x < 0 ? -1 : 0);
}
double VariantUtilityFunctions::snappedf(double p_x, double p_step) {
	return Math::snapped(p_x, p_step);
}
int64_t VariantUtilityFunctions::snappedi(double p_x, int64_t p_step) {
	return double_to_int64(Math::snapped(p_x, double(p_step)));
}
double VariantUtilityFunctions::pow(double p_x, double p_y) {
	return std::pow(p_x, p_y);
}
double VariantUtilityFunctions::log(double p_x) {
	return std::log(p_x);
}
double VariantUtilityFunctions::exp(double p_x) {
	return std::exp(p_x);
}
bool VariantUtilityFunctions::is_nan(double p_x) {
	return std::isnan(p_x);
}
bool VariantUtilityFunctions::is_inf(double p_x) {
	return std::isinf(p_x);
}
bool VariantUtilityFunctions::is_equal_approx(double p_x, double p_y) {
	return Math::is_equal_approx(p_x, p_y);
}
bool VariantUtilityFunctions::is_zero_approx(double p_x) {
	return Math::is_zero_approx(p_x);
}
bool VariantUtilityFunctions::is_finite(double p_x) {
	return std::isfinite(p_x);
}
double VariantUtilityFunctions::ease(double p_x, double p_curve) {
	return Math::ease(p_x, p_curve);
}
int64_t VariantUtilityFunctions::step_decimals(double p_step) {
	return Math::step_decimals(p_step);
}
double VariantUtilityFunctions::lerpf(double p_from, double p_to, double p_weight) {
	return variant_utility_math_local::lerp(p_from, p_to, p_weight);
}
double VariantUtilityFunctions::cubic_interpolate(double p_from, double p_to, double p_pre, double p_post,
												  double p_weight) {
	const double w = p_weight;
	const double c1 = p_to - p_pre;
	const double c2 = 2.0 * p_pre - 5.0 * p_from + 4.0 * p_to - p_post;
	const double c3 = 3.0 * p_from - p_pre - 3.0 * p_to + p_post;
	return 0.5 * ((w * w * w) * c3 + ((w * w) * c2 + (c1 * w + 2.0 * p_from)));
}
double VariantUtilityFunctions::cubic_interpolate_angle(double p_from, double p_to, double p_pre, double p_post,
														double p_weight) {
	const double from = std::fmod(p_from, variant_utility_math_local::TAU);
	const double pre = variant_utility_math_local::near_angle(from, p_pre);
	const double to = variant_utility_math_local::near_angle(from, p_to);
	const double post = variant_utility_math_local::near_angle(to, p_post);
	return cubic_interpolate(from, to, pre, post, p_weight);
}
double VariantUtilityFunctions::cubic_interpolate_in_time(double p_from, double p_to, double p_pre, double p_post,
														  double p_weight, double p_to_t, double p_pre_t,
														  double p_post_t) {
	const double t = (p_to_t - 0) * p_weight + 0;
	const double a1 = variant_utility_math_local::lerp(p_pre, p_from, p_pre_t == 0 ? 0.0 : (t - p_pre_t) / -p_pre_t);
	const double a2 = variant_utility_math_local::lerp(p_from, p_to, p_to_t == 0 ? 0.5 : t / p_to_t);
	const double a3 = variant_utility_math_local::lerp(
			p_to, p_post, p_post_t - p_to_t == 0 ? 1.0 : (t - p_to_t) / (p_post_t - p_to_t));
	const double b1 =
			variant_utility_math_local::lerp(a1, a2, p_to_t - p_pre_t == 0 ? 0.0 : (t - p_pre_t) / (p_to_t - p_pre_t));
	const double b2 = variant_utility_math_local::lerp(a2, a3, p_post_t == 0 ? 1.0 : t / p_post_t);
	return variant_utility_math_local::lerp(b1, b2, p_to_t == 0 ? 0.5 : t / p_to_t);
}
double VariantUtilityFunctions::cubic_interpolate_angle_in_time(double p_from, double p_to, double p_pre, double p_post,
																double p_weight, double p_to_t, double p_pre_t,
																double p_post_t) {
	const double from = std::fmod(p_from, variant_utility_math_local::TAU);
	const double pre = variant_utility_math_local::near_angle(from, p_pre);
	const double to = variant_utility_math_local::near_angle(from, p_to);
	const double post = variant_utility_math_local::near_angle(to, p_post);
	return cubic_interpolate_in_time(from, to, pre, post, p_weight, p_to_t, p_pre_t, p_post_t);
}
double VariantUtilityFunctions::bezier_interpolate(double p_start, double p_control_1, double p_control_2, double p_end,
												   double p_t) {
	const double u = 1.0 - p_t;
	return ((p_control_1 * (u * u) * p_t * 3.0) + p_start * (u * u * u)) + (p_control_2 * u * (p_t * p_t) * 3.0) +
		   p_end * (p_t * p_t * p_t);
}
double VariantUtilityFunctions::bezier_derivative(double p_start, double p_control_1, double p_control_2, double p_end,
												  double p_t) {
	const double u = 1.0 - p_t;
	return ((p_control_2 - p_control_1) * 6.0 * u * p_t + (p_control_1 - p_start) * 3.0 * (u * u)) +
		   (p_end - p_control_2) * 3.0 * (p_t * p_t);
}
double VariantUtilityFunctions::angle_difference(double p_from, double p_to) {
	const double d = std::fmod(p_to - p_from, variant_utility_math_local::TAU);
	return std::fmod(2.0 * d, variant_utility_math_local::TAU) - d;
}
double VariantUtilityFunctions::lerp_angle(double p_from, double p_to, double p_weight) {
	return angle_difference(p_from, p_to) * p_weight + p_from;
}
double VariantUtilityFunctions::inverse_lerp(double p_from, double p_to, double p_weight) {
	return (p_weight - p_from) / (p_to - p_from);
}
double VariantUtilityFunctions::remap(double p_value, double p_istart, double p_istop, double p_ostart,
									  double p_ostop) {
	return (p_ostop - p_ostart) * ((p_value - p_istart) / (p_istop - p_istart)) + p_ostart;
}
double VariantUtilityFunctions::smoothstep(double p_from, double p_to, double p_x) {
	if (Math::is_equal_approx(p_from, p_to)) {
		if (p_from <= p_to) {
			return p_x <= p_from ? 0.0 : 1.0;
		}
		return p_x <= p_to ? 1.0 : 0.0;
	}
	double s = (p_x - p_from) / (p_to - p_from);
	s = s < 0 ? 0.0 : (s > 1.0 ? 1.0 : s);
	return (3.0 - 2.0 * s) * (s * s);
}
double VariantUtilityFunctions::move_toward(double p_from, double p_to, double p_delta) {
	const double d = p_to - p_from;
	if (std::fabs(d) <= p_delta) {
		return p_to;
	}
	return signf(d) * p_delta + p_from;
}
double VariantUtilityFunctions::rotate_toward(double p_from, double p_to, double p_delta) {
	const double diff = angle_difference(p_from, p_to);
	const double a = std::fabs(diff);
	const double s = diff >= 0 ? 1.0 : -1.0;
	const double step = a - variant_utility_math_local::PI > p_delta ? a - variant_utility_math_local::PI
																	 : (a < p_delta ? a : p_delta);
	return s * step + p_from;
}
double VariantUtilityFunctions::deg_to_rad(double p_angle_deg) {
	return (variant_utility_math_local::PI / 180.0) * p_angle_deg;
}
double VariantUtilityFunctions::rad_to_deg(double p_angle_rad) {
	return (180.0 / variant_utility_math_local::PI) * p_angle_rad;
}
double VariantUtilityFunctions::linear_to_db(double p_linear) {
	return std::log(p_linear) * 8.685889638065037;
}
double VariantUtilityFunctions::db_to_linear(double p_db) {
	return std::exp(p_db * 0.11512925464970228);
}
int64_t VariantUtilityFunctions::wrapi(int64_t p_value, int64_t p_min, int64_t p_max) {
	const int64_t range = wrapping_sub(p_max, p_min);
	if (range == 0) {
		return p_min;
	}
	const int64_t shifted = variant_utility_math_local::remainder(wrapping_sub(p_value, p_min), range);
	return wrapping_add(variant_utility_math_local::remainder(wrapping_add(shifted, range), range), p_min);
}
double VariantUtilityFunctions::wrapf(double p_value, double p_min, double p_max) {
	const double range = p_max - p_min;
	if (std::fabs(range) < variant_utility_math_local::EPSILON) {
		return p_min;
	}
	const double result = p_value - std::floor((p_value - p_min) / range) * range;
	return Math::is_equal_approx(result, p_max) ? p_min : result;
}
int64_t VariantUtilityFunctions::maxi(int64_t p_a, int64_t p_b) {
	return p_a > p_b ? p_a : p_b;
}
double VariantUtilityFunctions::maxf(double p_a, double p_b) {
	return p_a > p_b ? p_a : p_b;
}
int64_t VariantUtilityFunctions::mini(int64_t p_a, int64_t p_b) {
	return p_a < p_b ? p_a : p_b;
}
double VariantUtilityFunctions::minf(double p_a, double p_b) {
	return p_a < p_b ? p_a : p_b;
}
int64_t VariantUtilityFunctions::clampi(int64_t p_value, int64_t p_min, int64_t p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}
double VariantUtilityFunctions::clampf(double p_value, double p_min, double p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}
int64_t VariantUtilityFunctions::nearest_po2(int64_t p_x) {
	uint64_t x = uint64_t(p_x) - 1;
	x |= x >> 1;
	x |= x >> 2;
	x |= x >> 4;
	x |= x >> 8;
	x |= x >> 16;
	x |= x >> 32;
	return int64_t(x + 1);
}
double VariantUtilityFunctions::pingpong(double p_value, double p_length) {
	if (p_length == 0) {
		return 0.0;
	}
	const double v = (p_value - p_length) / (p_length * 2.0);
	const double f = v - std::floor(v);
	return std::fabs(f * p_length * 2.0 - p_length);
}
