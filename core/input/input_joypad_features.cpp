#include "core/input/input.h"

#include "core/input/joypad_motion.h"
#include "core/math/color.h"

#include <cmath>

// Joypad lights, motion sensors and gyroscope calibration.

namespace input_joypad_features_local {

constexpr float STANDARD_GRAVITY = 9.80665f;
constexpr float DEG_TO_RAD = 3.1415927f / 180.0f;

float srgb_to_linear(float p_channel) {
	return p_channel < 0.04045f ? p_channel / 12.92f : std::pow((p_channel + 0.055f) / 1.055f, 2.4f);
}

} // namespace input_joypad_features_local

bool Input::has_joy_light(int p_device) const {
	const Joypad *joy = joy_names.getptr(p_device);
	return joy && joy->has_light;
}

void Input::set_joy_light(int p_device, const Color &p_color) {
	using input_joypad_features_local::srgb_to_linear;
	MutexLock lock(mutex);
	if (ignore_joypad_on_unfocused_application && !application_focused) {
		return;
	}
	Joypad *joy = joy_names.getptr(p_device);
	if (!joy || !joy->has_light || !joy->features) {
		return;
	}
	joy->features->set_joy_light(
			Color(srgb_to_linear(p_color.r), srgb_to_linear(p_color.g), srgb_to_linear(p_color.b), p_color.a));
}

bool Input::has_joy_motion_sensors(int p_device) const {
	MutexLock lock(mutex);
	return joy_motion.has(p_device);
}

void Input::set_joy_motion_sensors_enabled(int p_device, bool p_enable) {
	MutexLock lock(mutex);
	Joypad *joy = joy_names.getptr(p_device);
	MotionInfo *info = joy_motion.getptr(p_device);
	if (!joy || !joy->features || !info) {
		return;
	}
	joy->features->set_joy_motion_sensors_enabled(p_enable);
	info->sensors_enabled = p_enable;
}

bool Input::is_joy_motion_sensors_enabled(int p_device) const {
	MutexLock lock(mutex);
	const MotionInfo *info = joy_motion.getptr(p_device);
	return info && info->sensors_enabled;
}

float Input::get_joy_motion_sensors_rate(int p_device) const {
	MutexLock lock(mutex);
	const MotionInfo *info = joy_motion.getptr(p_device);
	return info ? info->rate : 0.0f;
}

Vector3 Input::get_joy_accelerometer(int p_device) const {
	MutexLock lock(mutex);
	const MotionInfo *info = joy_motion.getptr(p_device);
	if ((ignore_joypad_on_unfocused_application && !application_focused) || !info) {
		return Vector3();
	}
	return (info->motion->get_gravity() - info->motion->get_acceleration()) *
		   input_joypad_features_local::STANDARD_GRAVITY;
}

Vector3 Input::get_joy_gravity(int p_device) const {
	MutexLock lock(mutex);
	const MotionInfo *info = joy_motion.getptr(p_device);
	if ((ignore_joypad_on_unfocused_application && !application_focused) || !info) {
		return Vector3();
	}
	// normalized() gives zero for a zero, infinite or not-a-number estimate.
	return info->motion->get_gravity().normalized() * input_joypad_features_local::STANDARD_GRAVITY;
}

Vector3 Input::get_joy_gyroscope(int p_device) const {
	MutexLock lock(mutex);
	const MotionInfo *info = joy_motion.getptr(p_device);
	if ((ignore_joypad_on_unfocused_application && !application_focused) || !info) {
		return Vector3();
	}
	return info->motion->get_gyroscope() * input_joypad_features_local::DEG_TO_RAD;
}

void Input::start_joy_motion_sensors_calibration(int p_device) {
	MutexLock lock(mutex);
	MotionInfo *motion = joy_motion.getptr(p_device);
	if (!motion) {
		return;
	}
	ERR_FAIL_COND_MSG(!motion->sensors_enabled, "Motion sensors are not enabled on the joypad.");
	ERR_FAIL_COND_MSG(motion->calibrating, "Calibration already in progress.");
	motion->motion->reset_calibration();
	motion->motion->start_continuous_calibration();
	motion->calibrating = true;
	motion->calibrated = false;
}

void Input::stop_joy_motion_sensors_calibration(int p_device) {
	MutexLock lock(mutex);
	MotionInfo *motion = joy_motion.getptr(p_device);
	if (!motion) {
		return;
	}
	ERR_FAIL_COND_MSG(!motion->sensors_enabled, "Motion sensors are not enabled on the joypad.");
	ERR_FAIL_COND_MSG(!motion->calibrating, "Calibration hasn't been started.");
	motion->motion->pause_continuous_calibration();
	motion->calibrating = false;
	motion->calibrated = true;
}

void Input::clear_joy_motion_sensors_calibration(int p_device) {
	MutexLock lock(mutex);
	MotionInfo *motion = joy_motion.getptr(p_device);
	if (motion) {
		motion->motion->reset_calibration();
	}
}

Dictionary Input::get_joy_motion_sensors_calibration(int p_device) const {
	MutexLock lock(mutex);
	Dictionary calibration;
	const MotionInfo *motion = joy_motion.getptr(p_device);
	if (motion && motion->calibrated) {
		calibration["gyroscope_offset"] =
				motion->motion->get_calibration_offset() * input_joypad_features_local::DEG_TO_RAD;
	}
	return calibration;
}

void Input::set_joy_motion_sensors_calibration(int p_device, const Dictionary &p_calibration) {
	MutexLock lock(mutex);
	MotionInfo *motion = joy_motion.getptr(p_device);
	if (!motion) {
		return;
	}
	ERR_FAIL_COND_MSG(motion->calibrating, "Calibration is currently in progress.");
	const Vector3 offset = p_calibration.get("gyroscope_offset", Vector3());
	motion->motion->set_calibration_offset(offset / input_joypad_features_local::DEG_TO_RAD, 1.0f);
	motion->calibrating = false;
	motion->calibrated = true;
}

bool Input::is_joy_motion_sensors_calibrating(int p_device) const {
	MutexLock lock(mutex);
	const MotionInfo *motion = joy_motion.getptr(p_device);
	return motion && motion->calibrating;
}

bool Input::is_joy_motion_sensors_calibrated(int p_device) const {
	MutexLock lock(mutex);
	const MotionInfo *motion = joy_motion.getptr(p_device);
	return motion && motion->calibrated;
}

void Input::set_joy_features(int p_device, JoypadFeatures *p_features, float p_motion_rate) {
	MutexLock lock(mutex);
	Joypad &joy = joy_names[p_device];
	joy.features = p_features;
	joy.has_light = p_features && p_features->has_joy_light();
	joy.has_vibration = p_features && p_features->has_joy_vibration();
	if (p_features && p_features->has_joy_motion_sensors() && !joy_motion.has(p_device)) {
		MotionInfo &info = joy_motion[p_device];
		info.rate = p_motion_rate;
		info.motion = memnew(JoypadMotion);
	}
}

void Input::feed_joy_motion(int p_device, const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta) {
	MutexLock lock(mutex);
	MotionInfo *info = joy_motion.getptr(p_device);
	if (info) {
		info->motion->process_motion(p_gyroscope, p_acceleration, p_delta);
	}
}

void Input::_erase_joy_motion(int p_device) {
	MotionInfo *info = joy_motion.getptr(p_device);
	if (info) {
		memdelete(info->motion);
		joy_motion.erase(p_device);
	}
}
