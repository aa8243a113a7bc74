#include "core/input/joypad_motion.h"

namespace joypad_motion_local {

// How fast the gravity estimate follows the acceleration, per second.
constexpr float GRAVITY_FOLLOW_RATE = 5.0f;

} // namespace joypad_motion_local

void JoypadMotion::process_motion(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta) {
	if (continuous_calibration) {
		offset_sum += p_gyroscope;
		sample_count++;
	}
	gyroscope = p_gyroscope - get_calibration_offset();
	acceleration = p_acceleration;
	if (!has_gravity) {
		gravity = p_acceleration;
		has_gravity = true;
		return;
	}
	float follow = p_delta * joypad_motion_local::GRAVITY_FOLLOW_RATE;
	follow = follow < 0.0f ? 0.0f : (follow > 1.0f ? 1.0f : follow);
	gravity += (p_acceleration - gravity) * follow;
}

void JoypadMotion::reset_calibration() {
	offset_sum = Vector3();
	sample_count = 0;
}

Vector3 JoypadMotion::get_calibration_offset() const {
	if (sample_count <= 0) {
		return Vector3();
	}
	return offset_sum / float(sample_count);
}

void JoypadMotion::set_calibration_offset(const Vector3 &p_offset) {
	offset_sum = p_offset;
	sample_count = 1;
}
