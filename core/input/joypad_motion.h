#pragma once

// The motion state of one joypad with motion sensors: its last samples, the
// gravity estimate that sensor fusion keeps, and the gyroscope calibration.
//
// Units and frame: the gyroscope in degrees per second, acceleration and
// gravity in units of standard gravity, all in the pad's own frame. The
// gyroscope gives the pad's angular velocity by the right-hand rule; the
// accelerometer of a pad at rest reads the direction gravity holds it by.
//
// Fusion: each sample turns the gravity estimate against the calibrated
// rotation of the pad, then pulls it towards the measured acceleration, less
// so the further the acceleration's length is from 1 g (a shaken pad).
//
// Calibration: an offset sum over a sample count, with a weight from 0 to 1
// saying how much it is trusted. Continuous calibration adds every raw sample
// and is fully trusted; otherwise the stillness and sensor-fusion calibrators
// replace the offset whenever they are at least as confident as its weight.

#include "core/input/joypad_motion_calibrators.h"
#include "core/math/vector3.h"

class JoypadMotion {
	Vector3 gyroscope;
	Vector3 acceleration;
	Vector3 gravity;
	bool has_gravity = false;

	Vector3 offset_sum;
	int sample_count = 0;
	float weight = 0.0f;
	bool continuous_calibration = false;
	JoypadStillnessCalibrator stillness;
	JoypadFusionCalibrator fusion;

	void calibrate(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta);
	void fuse_gravity(const Vector3 &p_acceleration, float p_delta);

public:
	// One sample; p_delta in seconds since the previous one.
	void process_motion(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta);

	// Offset sum, sample count and weight to 0, automatic calibrators restarted.
	void reset_calibration();
	void start_continuous_calibration() { continuous_calibration = true; }
	void pause_continuous_calibration() { continuous_calibration = false; }
	// The mean offset in degrees per second; zero without samples.
	Vector3 get_calibration_offset() const;
	float get_calibration_weight() const { return weight; }
	// Replaces the samples with one of p_offset. The weight becomes p_weight
	// while fewer than two samples were held, else p_weight over their count.
	void set_calibration_offset(const Vector3 &p_offset, float p_weight);

	// The calibrated gyroscope in degrees per second.
	Vector3 get_gyroscope() const { return gyroscope; }
	Vector3 get_acceleration() const { return acceleration; }
	// Length 1 once a sample with acceleration arrived; zero before.
	Vector3 get_gravity() const { return gravity; }
};
