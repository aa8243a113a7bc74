#include "core/input/joypad_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace test_joypad_motion_local {

constexpr double PI = 3.14159265358979323846;
constexpr float RATE_HZ = 250.0f;
constexpr float STEP = 1.0f / RATE_HZ;

struct Vec3d {
	double x, y, z;
};

// A fixed world direction as the pad sees it after turning by p_degrees about
// the unit axis p_axis: turned by minus that angle (Rodrigues' formula).
Vec3d seen_after_turn(const Vec3d &p_v, const Vec3d &p_axis, double p_degrees) {
	const double angle = -p_degrees * PI / 180.0;
	const double c = std::cos(angle), s = std::sin(angle);
	const Vec3d k = p_axis;
	const Vec3d cross = {k.y * p_v.z - k.z * p_v.y, k.z * p_v.x - k.x * p_v.z, k.x * p_v.y - k.y * p_v.x};
	const double dot = k.x * p_v.x + k.y * p_v.y + k.z * p_v.z;
	return {p_v.x * c + cross.x * s + k.x * dot * (1 - c), p_v.y * c + cross.y * s + k.y * dot * (1 - c),
			p_v.z * c + cross.z * s + k.z * dot * (1 - c)};
}

Vector3 to_vector3(const Vec3d &p_v) {
	return Vector3(float(p_v.x), float(p_v.y), float(p_v.z));
}

// Deterministic noise in [-p_amplitude, p_amplitude].
class MotionNoise {
	uint32_t state = 12345u;

public:
	float next(float p_amplitude) {
		state = state * 1664525u + 1013904223u;
		return p_amplitude * (float(state >> 8) / float(1u << 24) * 2.0f - 1.0f);
	}
	Vector3 vector(float p_amplitude) { return Vector3(next(p_amplitude), next(p_amplitude), next(p_amplitude)); }
};

enum class AccelKind {
	TRUE_GRAVITY, // only gravity pulls on the pad
	SHAKEN,		  // a steady 2 g pull the pad must not believe
	SWINGING,	  // gravity plus a changing sideways pull
};

// A pad turning steadily about one axis from a start where the accelerometer
// reads p_start; the gyroscope reads the turn plus a bias and a little noise.
struct MotionScript {
	const char *name;
	Vec3d axis;
	double degrees_per_second;
	Vec3d start;
	Vector3 gyro_bias;
	AccelKind accel;
	float seconds;
	float gyro_noise;
	float accel_noise;
};

// Feeds the script at 250 Hz and returns the direction the pad should see
// gravity in after its last sample.
Vec3d play(JoypadMotion &p_motion, const MotionScript &p_script) {
	MotionNoise noise;
	const int samples = int(p_script.seconds * RATE_HZ);
	const Vector3 turn = to_vector3(p_script.axis) * float(p_script.degrees_per_second);
	Vec3d truth = p_script.start;
	for (int i = 0; i < samples; i++) {
		const double t = double(i) * STEP;
		truth = seen_after_turn(p_script.start, p_script.axis, p_script.degrees_per_second * t);
		Vector3 accel = to_vector3(truth);
		// The pad is picked up at rest: its first sample feels gravity only.
		if (i == 0) {
		} else if (p_script.accel == AccelKind::SHAKEN) {
			accel = Vector3(0, 0, 2);
		} else if (p_script.accel == AccelKind::SWINGING) {
			accel += Vector3(0.6f * float(std::sin(t * 7.0)), 0, 0.6f);
		}
		accel += noise.vector(p_script.accel_noise);
		p_motion.process_motion(turn + p_script.gyro_bias + noise.vector(p_script.gyro_noise), accel, STEP);
	}
	return truth;
}

TEST(JoypadMotion, GravityFollowsTheTurnsOfThePad) {
	const MotionScript scripts[] = {
			{"quarter turn about z", {0, 0, 1}, 90, {0, -1, 0}, {}, AccelKind::TRUE_GRAVITY, 1.0f, 0, 0},
			{"half turn about x", {1, 0, 0}, -180, {0, -1, 0}, {}, AccelKind::TRUE_GRAVITY, 1.0f, 0, 0},
			{"turn about a slanted axis",
			 {0.6, 0, 0.8},
			 45,
			 {0, 0, -1},
			 {},
			 AccelKind::TRUE_GRAVITY,
			 2.0f,
			 0.5f,
			 0.01f},
			{"shaken pad trusts the gyroscope", {0, 0, 1}, 60, {0, -1, 0}, {}, AccelKind::SHAKEN, 1.5f, 0, 0},
			{"swinging pad trusts the gyroscope", {1, 0, 0}, 30, {0, -1, 0}, {}, AccelKind::SWINGING, 3.0f, 0, 0},
			{"turn about gravity changes nothing", {0, 1, 0}, 120, {0, 1, 0}, {}, AccelKind::TRUE_GRAVITY, 1.0f, 0, 0},
			{"a biased gyroscope does not drift away",
			 {0, 0, 1},
			 0,
			 {0, -1, 0},
			 {0, 0, 8},
			 AccelKind::TRUE_GRAVITY,
			 8.0f,
			 0,
			 0},
	};
	for (const MotionScript &script : scripts) {
		SCOPED_TRACE(script.name);
		JoypadMotion motion;
		const Vector3 expected = to_vector3(play(motion, script));
		const Vector3 gravity = motion.get_gravity();
		EXPECT_NEAR(gravity.length(), 1.0f, 1e-4f);
		EXPECT_LT(gravity.distance_to(expected), 0.03f) << gravity.x << " " << gravity.y << " " << gravity.z;
	}
}

TEST(JoypadMotion, FirstSampleSetsGravityAndLaterAccelerationCorrectsIt) {
	JoypadMotion motion;
	EXPECT_EQ(motion.get_gravity(), Vector3());
	motion.process_motion(Vector3(), Vector3(), STEP);
	EXPECT_EQ(motion.get_gravity(), Vector3());
	motion.process_motion(Vector3(), Vector3(0, -2, 0), STEP);
	EXPECT_EQ(motion.get_gravity(), Vector3(0, -1, 0));
	// A still pad whose accelerometer now reads another direction: the
	// estimate settles on it within a few seconds.
	for (int i = 0; i < int(6 * RATE_HZ); i++) {
		motion.process_motion(Vector3(), Vector3(1, 0, 0), STEP);
	}
	EXPECT_LT(motion.get_gravity().distance_to(Vector3(1, 0, 0)), 0.01f);
	EXPECT_EQ(motion.get_acceleration(), Vector3(1, 0, 0));
}

TEST(JoypadMotion, AutomaticCalibrationFindsTheGyroscopeOffset) {
	struct Case {
		MotionScript script;
		Vector3 expected_offset;
		float tolerance;
		float expected_weight;
	};
	const Case cases[] = {
			// Still: every axis is learnt from the mean reading.
			{{"still pad", {0, 0, 1}, 0, {0, -1, 0}, {1.5f, -0.5f, 0.25f}, AccelKind::TRUE_GRAVITY, 4.0f, 0.3f, 0.004f},
			 {1.5f, -0.5f, 0.25f},
			 0.05f,
			 0.9f},
			// Turning: the offset across gravity shows against the accelerometer.
			{{"turning pad", {0, 0, 1}, 30, {0, -1, 0}, {0, 0, 2}, AccelKind::TRUE_GRAVITY, 8.0f, 0, 0},
			 {0, 0, 2},
			 0.2f,
			 0.5f},
			// A pad that never lies still nor feels only gravity teaches nothing.
			{{"swinging pad", {1, 0, 0}, 30, {0, -1, 0}, {0, 0, 2}, AccelKind::SWINGING, 4.0f, 0, 0}, {}, 0, 0.0f},
			// A steady fast turn about gravity is a turn, not an offset: the
			// fusion calibrator gains trust in a zero offset across gravity.
			{{"turntable", {0, 1, 0}, 45, {0, 1, 0}, {}, AccelKind::TRUE_GRAVITY, 4.0f, 0, 0}, {}, 0, 0.4f},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.script.name);
		JoypadMotion motion;
		play(motion, c.script);
		const Vector3 offset = motion.get_calibration_offset();
		EXPECT_LE(offset.distance_to(c.expected_offset), c.tolerance) << offset.x << " " << offset.y << " " << offset.z;
		EXPECT_NEAR(motion.get_calibration_weight(), c.expected_weight, 0.02f);
	}
}

TEST(JoypadMotion, ContinuousAndManualCalibrationOutrankTheAutomaticOne) {
	const MotionScript still = {"", {0, 0, 1}, 0, {0, -1, 0}, {2, 0, 0}, AccelKind::TRUE_GRAVITY, 4.0f, 0, 0};
	JoypadMotion motion;
	motion.start_continuous_calibration();
	motion.process_motion(Vector3(1, 0, 0), Vector3(0, -1, 0), STEP);
	motion.process_motion(Vector3(3, 0, 0), Vector3(0, -1, 0), STEP);
	EXPECT_EQ(motion.get_calibration_offset(), Vector3(2, 0, 0));
	EXPECT_EQ(motion.get_calibration_weight(), 1.0f);
	EXPECT_EQ(motion.get_gyroscope(), Vector3(1, 0, 0));
	motion.pause_continuous_calibration();

	// Set over two samples, the offset counts for half and a long still
	// period replaces it.
	motion.set_calibration_offset(Vector3(0, 1, 0), 1.0f);
	EXPECT_EQ(motion.get_calibration_weight(), 0.5f);
	play(motion, still);
	EXPECT_TRUE(motion.get_calibration_offset().is_equal_approx(Vector3(2, 0, 0)));

	// Set over no samples, it is fully trusted and stays.
	motion.reset_calibration();
	EXPECT_EQ(motion.get_calibration_weight(), 0.0f);
	EXPECT_EQ(motion.get_calibration_offset(), Vector3());
	motion.set_calibration_offset(Vector3(0, 1, 0), 1.0f);
	EXPECT_EQ(motion.get_calibration_weight(), 1.0f);
	play(motion, still);
	EXPECT_EQ(motion.get_calibration_offset(), Vector3(0, 1, 0));
}

} // namespace test_joypad_motion_local
