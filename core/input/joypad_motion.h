#pragma once

// The motion state of one joypad with motion sensors: its last gyroscope and
// acceleration samples, a gravity estimate and the gyroscope calibration
// (an offset averaged over the samples taken while calibrating).

#include "core/math/vector3.h"

class JoypadMotion {
	Vector3 gyroscope;
	Vector3 acceleration;
	Vector3 gravity;
	bool has_gravity = false;
	Vector3 offset_sum;
	int sample_count = 0;
	bool continuous_calibration = false;

public:
	// Gyroscope in degrees per second, acceleration in units of standard
	// gravity, p_delta in seconds since the previous sample.
	void process_motion(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta);

	void reset_calibration();
	void start_continuous_calibration() { continuous_calibration = true; }
	void pause_continuous_calibration() { continuous_calibration = false; }
	// The mean offset in degrees per second; zero without samples.
	Vector3 get_calibration_offset() const;
	// Replaces the samples with one of p_offset.
	void set_calibration_offset(const Vector3 &p_offset);

	// The calibrated gyroscope in degrees per second.
	Vector3 get_gyroscope() const { return gyroscope; }
	Vector3 get_acceleration() const { return acceleration; }
	Vector3 get_gravity() const { return gravity; }
};
