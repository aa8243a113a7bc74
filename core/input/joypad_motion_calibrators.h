#pragma once

// The automatic gyroscope calibrators of a joypad's motion object. Both watch
// raw samples (gyroscope in degrees per second, acceleration in units of
// standard gravity, time step in seconds) and offer an estimate of the
// gyroscope's offset with a confidence from 0 to 1; the motion object takes an
// estimate only when it is at least as confident as the calibration it holds.
//
// - Stillness: while the pad lies still (every gyroscope axis and the
//   acceleration stay within a narrow band), the mean gyroscope reading is the
//   offset. Confidence grows with the length of the still period.
// - Sensor fusion: while the pad turns gently and nothing but gravity pulls on
//   it, the turn of the measured gravity direction gives the true rotation
//   about the two axes across gravity; the gyroscope's excess over it is the
//   offset on those axes. It never sees the axis along gravity, so its
//   confidence stays below a still pad's.

#include "core/math/vector3.h"

class JoypadStillnessCalibrator {
	Vector3 gyro_min, gyro_max, gyro_sum;
	Vector3 accel_min, accel_max;
	float still_time = 0.0f;
	int sample_count = 0;

	void restart(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta);

public:
	void reset();
	void add_sample(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta);
	// 0 until the pad has been still long enough to judge.
	float get_confidence() const;
	// The mean gyroscope reading of the current still period.
	Vector3 get_offset() const;
};

class JoypadFusionCalibrator {
	Vector3 offset;
	float accepted_time = 0.0f;
	// The interval being gathered: its first gravity direction, the gyroscope
	// integrated over it and its length.
	Vector3 start_direction;
	Vector3 gyro_integral;
	float interval_time = 0.0f;
	bool has_start = false;

	void finish_interval(const Vector3 &p_direction);

public:
	void reset();
	void add_sample(const Vector3 &p_gyroscope, const Vector3 &p_acceleration, float p_delta);
	float get_confidence() const;
	// Starts from p_offset, so the axis along gravity keeps what it had.
	void seed(const Vector3 &p_offset);
	Vector3 get_offset() const { return offset; }
};
