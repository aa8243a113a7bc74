#include "core/input/joypad_motion_calibrators.h"

#include "core/math/math_funcs.h"

namespace joypad_motion_calibrators_local {

// A pad counts as still while each gyroscope axis stays within this band
// (degrees per second) and each acceleration axis within ACCEL_BAND (g).
constexpr float GYRO_BAND = 1.0f;
constexpr float ACCEL_BAND = 0.02f;
// Still periods shorter than this say nothing; confidence reaches its
// maximum after STILL_FULL_TIME seconds.
constexpr float STILL_MIN_TIME = 0.5f;
constexpr float STILL_FULL_TIME = 3.0f;
constexpr float STILL_MAX_CONFIDENCE = 0.9f;
// No real offset is this large (degrees per second): a pad reading more is
// turning steadily, as on a turntable, not lying still.
constexpr float MAX_OFFSET = 10.0f;

// Fusion compares gravity's turn with the gyroscope over intervals of this
// length (seconds), only while the acceleration stays within CALM_ACCEL of 1 g
// and the pad turns slower than MAX_RATE (degrees per second).
constexpr float INTERVAL = 0.1f;
constexpr float CALM_ACCEL = 0.05f;
constexpr float MAX_RATE = 120.0f;
// Each interval moves the estimate towards its reading with this time constant.
constexpr float SMOOTHING_TIME = 2.0f;
constexpr float FUSION_FULL_TIME = 5.0f;
constexpr float FUSION_MAX_CONFIDENCE = 0.5f;

constexpr float RAD_TO_DEG = 57.29577951f;

bool within_band(const Vector3 &p_min, const Vector3 &p_max, float p_band) {
	return p_max.x - p_min.x <= p_band && p_max.y - p_min.y <= p_band && p_max.z - p_min.z <= p_band;
}

Vector3 component_min(const Vector3 &p_a, const Vector3 &p_b) {
	return Vector3(MIN(p_a.x, p_b.x), MIN(p_a.y, p_b.y), MIN(p_a.z, p_b.z));
}

Vector3 component_max(const Vector3 &p_a, const Vector3 &p_b) {
	return Vector3(MAX(p_a.x, p_b.x), MAX(p_a.y, p_b.y), MAX(p_a.z, p_b.z));
}

// The part of p_v across the unit direction p_axis.
Vector3 across(const Vector3 &p_v, const Vector3 &p_axis) {
	return p_v - p_axis * p_v.dot(p_axis);
}

} // namespace joypad_motion_calibrators_local

void JoypadStillnessCalibrator::reset() {
	*this = JoypadStillnessCalibrator();
}

void JoypadStillnessCalibrator::restart(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta) {
	gyro_min = gyro_max = gyro_sum = p_gyroscope;
	accel_min = accel_max = p_acceleration;
	still_time = p_delta;
	sample_count = 1;
}

void JoypadStillnessCalibrator::add_sample(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta) {
	using namespace joypad_motion_calibrators_local;
	if (p_gyroscope.length() > MAX_OFFSET) {
		sample_count = 0;
		still_time = 0.0f;
		return;
	}
	if (sample_count == 0) {
		restart(p_gyroscope, p_acceleration, p_delta);
		return;
	}
	const Vector3 new_gyro_min = component_min(gyro_min, p_gyroscope);
	const Vector3 new_gyro_max = component_max(gyro_max, p_gyroscope);
	const Vector3 new_accel_min = component_min(accel_min, p_acceleration);
	const Vector3 new_accel_max = component_max(accel_max, p_acceleration);
	if (!within_band(new_gyro_min, new_gyro_max, GYRO_BAND) || !within_band(new_accel_min, new_accel_max, ACCEL_BAND)) {
		restart(p_gyroscope, p_acceleration, p_delta);
		return;
	}
	gyro_min = new_gyro_min;
	gyro_max = new_gyro_max;
	accel_min = new_accel_min;
	accel_max = new_accel_max;
	gyro_sum += p_gyroscope;
	still_time += p_delta;
	sample_count++;
}

float JoypadStillnessCalibrator::get_confidence() const {
	using namespace joypad_motion_calibrators_local;
	if (still_time < STILL_MIN_TIME) {
		return 0.0f;
	}
	return STILL_MAX_CONFIDENCE * MIN(1.0f, still_time / STILL_FULL_TIME);
}

Vector3 JoypadStillnessCalibrator::get_offset() const {
	return sample_count > 0 ? gyro_sum / float(sample_count) : Vector3();
}

void JoypadFusionCalibrator::reset() {
	*this = JoypadFusionCalibrator();
}

void JoypadFusionCalibrator::seed(const Vector3 &p_offset) {
	offset = p_offset;
}

void JoypadFusionCalibrator::add_sample(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta) {
	using namespace joypad_motion_calibrators_local;
	const float accel_length = p_acceleration.length();
	const bool calm = Math::abs(accel_length - 1.0f) <= CALM_ACCEL && p_gyroscope.length() <= MAX_RATE;
	if (!calm || !(p_delta > 0.0f)) {
		has_start = false;
		return;
	}
	const Vector3 direction = p_acceleration / accel_length;
	if (!has_start) {
		start_direction = direction;
		gyro_integral = Vector3();
		interval_time = 0.0f;
		has_start = true;
		return;
	}
	gyro_integral += p_gyroscope * p_delta;
	interval_time += p_delta;
	if (interval_time >= INTERVAL) {
		finish_interval(direction);
	}
}

// A fixed direction seen from a turning pad turns the other way, so the pad's
// rotation across gravity is (end x start) over the interval, at the angle
// between the two directions.
void JoypadFusionCalibrator::finish_interval(const Vector3 &p_direction) {
	using namespace joypad_motion_calibrators_local;
	const Vector3 turn = p_direction.cross(start_direction);
	const float sine = turn.length();
	Vector3 measured;
	if (sine > 0.0f) {
		measured = turn * (Math::asin(MIN(sine, 1.0f)) / sine / interval_time * RAD_TO_DEG);
	}
	const Vector3 axis = (start_direction + p_direction).normalized();
	const Vector3 gyro_mean = gyro_integral / interval_time;
	const Vector3 reading = across(gyro_mean, axis) - across(measured, axis);
	const float follow = 1.0f - float(Math::exp(-double(interval_time / SMOOTHING_TIME)));
	offset += (reading - across(offset, axis)) * follow;
	accepted_time += interval_time;
	start_direction = p_direction;
	gyro_integral = Vector3();
	interval_time = 0.0f;
}

float JoypadFusionCalibrator::get_confidence() const {
	using namespace joypad_motion_calibrators_local;
	return FUSION_MAX_CONFIDENCE * MIN(1.0f, accepted_time / FUSION_FULL_TIME);
}
