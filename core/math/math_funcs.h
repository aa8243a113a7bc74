#pragma once

// Scalar helpers of the math value types.
//
// They use the compiler's built-in maths so that this widely included header
// needs no <cmath>; the float forms stay in single precision.

#include "core/math/math_defs.h"
#include "core/typedefs.h"

namespace Math {

constexpr bool is_nan(float p_value) {
	return __builtin_isnan(p_value);
}
constexpr bool is_nan(double p_value) {
	return __builtin_isnan(p_value);
}
constexpr bool is_inf(float p_value) {
	return __builtin_isinf(p_value);
}
constexpr bool is_inf(double p_value) {
	return __builtin_isinf(p_value);
}
constexpr bool is_finite(float p_value) {
	return __builtin_isfinite(p_value);
}
constexpr bool is_finite(double p_value) {
	return __builtin_isfinite(p_value);
}

constexpr float abs(float p_value) {
	return __builtin_fabsf(p_value);
}
constexpr double abs(double p_value) {
	return __builtin_fabs(p_value);
}
inline float sqrt(float p_value) {
	return __builtin_sqrtf(p_value);
}
inline double sqrt(double p_value) {
	return __builtin_sqrt(p_value);
}
inline float sin(float p_value) {
	return __builtin_sinf(p_value);
}
inline double sin(double p_value) {
	return __builtin_sin(p_value);
}
inline float cos(float p_value) {
	return __builtin_cosf(p_value);
}
inline double cos(double p_value) {
	return __builtin_cos(p_value);
}
inline float floor(float p_value) {
	return __builtin_floorf(p_value);
}
inline double floor(double p_value) {
	return __builtin_floor(p_value);
}
// Halves round away from zero; the sign of the input is kept (-0.4 gives -0.0).
inline float round(float p_value) {
	return __builtin_roundf(p_value);
}
// The remainder with the sign of p_x.
inline float fmod(float p_x, float p_y) {
	return __builtin_fmodf(p_x, p_y);
}
inline double fmod(double p_x, double p_y) {
	return __builtin_fmod(p_x, p_y);
}
inline double ldexp(double p_value, int p_exponent) {
	return __builtin_ldexp(p_value, p_exponent);
}
inline float tan(float p_value) {
	return __builtin_tanf(p_value);
}
inline double tan(double p_value) {
	return __builtin_tan(p_value);
}
inline float atan(float p_value) {
	return __builtin_atanf(p_value);
}
inline double atan(double p_value) {
	return __builtin_atan(p_value);
}
inline float atan2(float p_y, float p_x) {
	return __builtin_atan2f(p_y, p_x);
}
inline double atan2(double p_y, double p_x) {
	return __builtin_atan2(p_y, p_x);
}
inline float log(float p_value) {
	return __builtin_logf(p_value);
}
inline double log(double p_value) {
	return __builtin_log(p_value);
}
inline double exp(double p_value) {
	return __builtin_exp(p_value);
}
inline double pow(double p_base, double p_exponent) {
	return __builtin_pow(p_base, p_exponent);
}
inline float ceil(float p_value) {
	return __builtin_ceilf(p_value);
}
inline double ceil(double p_value) {
	return __builtin_ceil(p_value);
}
inline double round(double p_value) {
	return __builtin_round(p_value);
}
inline double acos(double p_value) {
	return p_value < -1.0 ? MATH_PI : (p_value > 1.0 ? 0.0 : __builtin_acos(p_value));
}
inline double asin(double p_value) {
	return p_value < -1.0 ? -MATH_PI / 2 : (p_value > 1.0 ? MATH_PI / 2 : __builtin_asin(p_value));
}

// Arc cosine and arc sine of the argument clamped to [-1, 1].
inline float acos(float p_value) {
	return p_value < -1.0f ? float(MATH_PI) : (p_value > 1.0f ? 0.0f : __builtin_acosf(p_value));
}
inline float asin(float p_value) {
	return p_value < -1.0f ? float(-MATH_PI / 2) : (p_value > 1.0f ? float(MATH_PI / 2) : __builtin_asinf(p_value));
}

// Equal, or closer than CMP_EPSILON scaled by |p_a| (never below CMP_EPSILON).
constexpr bool is_equal_approx(float p_a, float p_b) {
	if (p_a == p_b) {
		return true;
	}
	float tolerance = CMP_EPSILON * abs(p_a);
	if (tolerance < CMP_EPSILON) {
		tolerance = CMP_EPSILON;
	}
	return abs(p_a - p_b) < tolerance;
}
constexpr bool is_zero_approx(float p_value) {
	return abs(p_value) < CMP_EPSILON;
}
// The double form of is_equal_approx, with the same tolerance.
constexpr bool is_equal_approx(double p_a, double p_b) {
	if (p_a == p_b) {
		return true;
	}
	double tolerance = double(CMP_EPSILON) * abs(p_a);
	if (tolerance < double(CMP_EPSILON)) {
		tolerance = double(CMP_EPSILON);
	}
	return abs(p_a - p_b) < tolerance;
}
constexpr bool is_zero_approx(double p_value) {
	return abs(p_value) < double(CMP_EPSILON);
}
// Equal, or both NaN: the identity used where values must hash and compare alike.
constexpr bool is_same(float p_a, float p_b) {
	return p_a == p_b || (is_nan(p_a) && is_nan(p_b));
}

// p_value snapped to a multiple of p_step in 64-bit precision; a zero step keeps the value.
inline double snapped(double p_value, double p_step) {
	if (p_step != 0) {
		p_value = floor(p_value / p_step + 0.5) * p_step;
	}
	return p_value;
}

// The remainder moved into the sign of the divisor; a negative zero comes out positive.
inline float fposmod(float p_x, float p_y) {
	float value = fmod(p_x, p_y);
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	return value + 0.0f;
}

// Integer quotient truncated toward zero on 32-bit two's complement values:
// INT32_MIN / -1 wraps to INT32_MIN and a zero divisor gives 0, so neither traps.
constexpr int32_t division_i32(int32_t p_dividend, int32_t p_divisor) {
	if (p_divisor == 0) {
		return 0;
	}
	if (p_divisor == -1) {
		return wrapping_neg(p_dividend);
	}
	return p_dividend / p_divisor;
}
// The remainder of division_i32, with the sign of the dividend; 0 for a divisor of 0 or -1.
constexpr int32_t remainder_i32(int32_t p_dividend, int32_t p_divisor) {
	if (p_divisor == 0 || p_divisor == -1) {
		return 0;
	}
	return p_dividend % p_divisor;
}

// The remainder moved into the sign of the divisor. A zero divisor is reported and
// gives 0; a divisor of -1 gives 0 (INT64_MIN % -1 would trap).
int64_t posmod(int64_t p_x, int64_t p_y);

// The easing curve: p_curve above 0 eases in (1 linear, below 1 eases out), below 0
// eases in and out, 0 or NaN gives 0. p_x is limited to [0, 1] first.
double ease(double p_x, double p_curve);
// The number of decimals a step shows: 0.1 -> 1, 0.05 -> 2, whole numbers -> 0.
int32_t step_decimals(double p_step);
// Linear interpolation of the shorter arc between two angles (radians).
float lerp_angle(float p_from, float p_to, float p_weight);
// Scalar cubic interpolation through pre, from, to, post.
float cubic_interpolate(float p_from, float p_to, float p_pre, float p_post, float p_weight);
// Cubic interpolation over key times, p_from sitting at time 0.
float cubic_interpolate_in_time(float p_from, float p_to, float p_pre, float p_post, float p_weight, float p_to_t,
								float p_pre_t, float p_post_t);

// Point and derivative of the cubic Bezier curve start, control 1, control 2, end at p_t (32-bit).
float bezier_interpolate(float p_start, float p_control_1, float p_control_2, float p_end, float p_t);
float bezier_derivative(float p_start, float p_control_1, float p_control_2, float p_end, float p_t);

// The process-wide random generator. Each call locks it, so worker threads may
// draw concurrently; one thread alone sees the generator's plain sequence.
uint32_t rand();
// (p_to - p_from) * randd + p_from.
double random(double p_from, double p_to);
// randi_range on the process-wide generator.
int32_t random(int32_t p_from, int32_t p_to);
// randf (single-precision draw), randfn (Box-Muller on double draws), reseeding
// from the clock or from a given seed, all on the process-wide generator.
float randf();
double randfn(double p_mean, double p_deviation);
void randomize();
void seed(uint64_t p_seed);

} // namespace Math
