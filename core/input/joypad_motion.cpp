#include "core/input/joypad_motion.h"

#include "core/math/basis.h"
#include "core/math/math_funcs.h"

namespace joypad_motion_local {

// Time constant (seconds) with which a calm pad's gravity estimate follows the
// accelerometer; the gyroscope carries it in between.
constexpr float CORRECTION_TIME = 1.0f;
// An acceleration this far (g) from 1 g or further is not trusted at all.
constexpr float SHAKE_LIMIT = 0.25f;

constexpr float DEG_TO_RAD = 0.017453292f;

} // namespace joypad_motion_local

void JoypadMotion::process_motion(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta) {
	calibrate(p_gyroscope, p_acceleration, p_delta);
	gyroscope = p_gyroscope - get_calibration_offset();
	acceleration = p_acceleration;
	fuse_gravity(p_acceleration, p_delta);
}

void JoypadMotion::calibrate(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta) {
	if (continuous_calibration) {
		offset_sum += p_gyroscope;
		sample_count++;
		weight = 1.0f;
		return;
	}
	stillness.add_sample(p_gyroscope, p_acceleration, p_delta);
	if (fusion.get_confidence() < weight) {
		fusion.seed(get_calibration_offset());
	}
	fusion.add_sample(p_gyroscope, p_acceleration, p_delta);
	const float still_confidence = stillness.get_confidence();
	if (still_confidence > 0.0f && still_confidence >= weight) {
		offset_sum = stillness.get_offset();
		sample_count = 1;
		weight = still_confidence;
	}
	const float fusion_confidence = fusion.get_confidence();
	if (fusion_confidence > 0.0f && fusion_confidence >= weight) {
		offset_sum = fusion.get_offset();
		sample_count = 1;
		weight = fusion_confidence;
	}
}

// A direction fixed in the world, seen from a pad turning by w, turns by -w.
void JoypadMotion::fuse_gravity(const Vector3 &p_acceleration, float p_delta) {
	using namespace joypad_motion_local;
	const float accel_length = p_acceleration.length();
	if (!has_gravity) {
		if (accel_length > 0.0f && p_acceleration.is_finite()) {
			gravity = p_acceleration / accel_length;
			has_gravity = true;
		}
		return;
	}
	const float rate = gyroscope.length();
	if (rate > 0.0f && p_delta > 0.0f && gyroscope.is_finite()) {
		gravity = Basis(gyroscope / rate, -rate * DEG_TO_RAD * p_delta).xform(gravity);
	}
	if (!(accel_length > 0.0f) || !p_acceleration.is_finite() || !(p_delta > 0.0f)) {
		return;
	}
	const float trust = CLAMP(1.0f - Math::abs(accel_length - 1.0f) / SHAKE_LIMIT, 0.0f, 1.0f);
	const float follow = trust * (1.0f - float(Math::exp(-double(p_delta / CORRECTION_TIME))));
	const Vector3 corrected = gravity + (p_acceleration / accel_length - gravity) * follow;
	if (corrected.length_squared() > 0.0f) {
		gravity = corrected.normalized();
	}
}

void JoypadMotion::reset_calibration() {
	offset_sum = Vector3();
	sample_count = 0;
	weight = 0.0f;
	stillness.reset();
	fusion.reset();
}

Vector3 JoypadMotion::get_calibration_offset() const {
	if (sample_count <= 0) {
		return Vector3();
	}
	return offset_sum / float(sample_count);
}

void JoypadMotion::set_calibration_offset(const Vector3 &p_offset, float p_weight) {
	weight = sample_count < 2 ? p_weight : p_weight / float(sample_count);
	offset_sum = p_offset;
	sample_count = 1;
}
