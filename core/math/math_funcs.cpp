#include "core/math/math_funcs.h"

#include "core/error/error_macros.h"
#include "core/math/random_pcg.h"

#include <mutex>

namespace math_funcs_local {
// The process-wide generator behind the global random functions. Constant
// initialisation puts it in the default-seeded state before any code runs.
constinit RandomPCG default_rand;
constinit std::mutex default_rand_mutex;
} // namespace math_funcs_local

uint32_t Math::rand() {
	std::lock_guard<std::mutex> guard(math_funcs_local::default_rand_mutex);
	return math_funcs_local::default_rand.randi();
}

double Math::random(double p_from, double p_to) {
	std::lock_guard<std::mutex> guard(math_funcs_local::default_rand_mutex);
	return math_funcs_local::default_rand.randf_range(p_from, p_to);
}

int32_t Math::random(int32_t p_from, int32_t p_to) {
	std::lock_guard<std::mutex> guard(math_funcs_local::default_rand_mutex);
	return math_funcs_local::default_rand.randi_range(p_from, p_to);
}

float Math::randf() {
	std::lock_guard<std::mutex> guard(math_funcs_local::default_rand_mutex);
	return math_funcs_local::default_rand.randf();
}

double Math::randfn(double p_mean, double p_deviation) {
	std::lock_guard<std::mutex> guard(math_funcs_local::default_rand_mutex);
	return math_funcs_local::default_rand.randfn(p_mean, p_deviation);
}

void Math::randomize() {
	std::lock_guard<std::mutex> guard(math_funcs_local::default_rand_mutex);
	math_funcs_local::default_rand.randomize();
}

void Math::seed(uint64_t p_seed) {
	std::lock_guard<std::mutex> guard(math_funcs_local::default_rand_mutex);
	math_funcs_local::default_rand.set_seed(p_seed);
}

int64_t Math::posmod(int64_t p_x, int64_t p_y) {
	ERR_FAIL_COND_V_MSG(p_y == 0, 0, "Division by zero in posmod is undefined. Returning 0 as fallback.");
	int64_t value = p_y == -1 ? 0 : p_x % p_y;
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	return value;
}

double Math::ease(double p_x, double p_curve) {
	if (p_x < 0) {
		p_x = 0;
	} else if (p_x > 1.0) {
		p_x = 1.0;
	}
	if (p_curve > 0) {
		return p_curve < 1.0 ? 1.0 - pow(1.0 - p_x, 1.0 / p_curve) : pow(p_x, p_curve);
	}
	if (p_curve < 0) {
		if (p_x < 0.5) {
			return pow(p_x * 2.0, -p_curve) * 0.5;
		}
		return (1.0 - pow(1.0 - (p_x - 0.5) * 2.0, -p_curve)) * 0.5 + 0.5;
	}
	return 0;
}

int32_t Math::step_decimals(double p_step) {
	static constexpr double THRESHOLDS[10] = {0.9999,		  0.09999,		  0.009999,		0.0009999,
											  0.00009999,	  0.000009999,	  0.0000009999, 0.00000009999,
											  0.000000009999, 0.0000000009999};
	const double value = abs(p_step);
	// NaN and magnitudes past the 32-bit range count as whole: no decimals.
	if (!(value < 2147483648.0)) {
		return 0;
	}
	const double fraction = value - double(double_to_int32(value));
	for (int32_t i = 0; i < 10; i++) {
		if (fraction >= THRESHOLDS[i]) {
			return i;
		}
	}
	return 0;
}

float Math::lerp_angle(float p_from, float p_to, float p_weight) {
	const float tau = float(MATH_TAU);
	const float difference = fmod(p_to - p_from, tau);
	const float distance = fmod(2.0f * difference, tau) - difference;
	return p_from + distance * p_weight;
}

float Math::cubic_interpolate(float p_from, float p_to, float p_pre, float p_post, float p_weight) {
	return 0.5f * ((p_from * 2.0f) + (-p_pre + p_to) * p_weight +
				   (2.0f * p_pre - 5.0f * p_from + 4.0f * p_to - p_post) * (p_weight * p_weight) +
				   (-p_pre + 3.0f * p_from - 3.0f * p_to + p_post) * (p_weight * p_weight * p_weight));
}

float Math::cubic_interpolate_in_time(float p_from, float p_to, float p_pre, float p_post, float p_weight, float p_to_t,
									  float p_pre_t, float p_post_t) {
	const float t = p_to_t * p_weight;
	const float f1 = p_pre_t == 0 ? 0.0f : (t - p_pre_t) / -p_pre_t;
	const float a1 = p_pre + (p_from - p_pre) * f1;
	const float f2 = p_to_t == 0 ? 0.5f : t / p_to_t;
	const float a2 = p_from + (p_to - p_from) * f2;
	const float f3 = p_post_t - p_to_t == 0 ? 1.0f : (t - p_to_t) / (p_post_t - p_to_t);
	const float a3 = p_to + (p_post - p_to) * f3;
	const float f4 = p_to_t - p_pre_t == 0 ? 0.0f : (t - p_pre_t) / (p_to_t - p_pre_t);
	const float b1 = a1 + (a2 - a1) * f4;
	const float f5 = p_post_t == 0 ? 1.0f : t / p_post_t;
	const float b2 = a2 + (a3 - a2) * f5;
	return b1 + (b2 - b1) * f2;
}

float Math::bezier_interpolate(float p_start, float p_control_1, float p_control_2, float p_end, float p_t) {
	const float omt = 1.0f - p_t;
	const float omt2 = omt * omt;
	const float omt3 = omt2 * omt;
	const float t2 = p_t * p_t;
	const float t3 = t2 * p_t;
	return p_control_1 * omt2 * p_t * 3.0f + p_start * omt3 + p_control_2 * omt * t2 * 3.0f + p_end * t3;
}

float Math::bezier_derivative(float p_start, float p_control_1, float p_control_2, float p_end, float p_t) {
	const float omt = 1.0f - p_t;
	const float omt2 = omt * omt;
	const float t2 = p_t * p_t;
	return (p_control_1 - p_start) * 3.0f * omt2 + (p_control_2 - p_control_1) * 6.0f * omt * p_t +
		   (p_end - p_control_2) * 3.0f * t2;
}
