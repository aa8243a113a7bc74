#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/math/color.h"

#include "tests/core/input/input_test_support.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_input_joypad_features_local {

// A driver's feature object that records what Input asks of it.
class RecordingJoypadFeatures : public Input::JoypadFeatures {
public:
	std::vector<Color> lights;
	std::vector<bool> motion_enables;
	bool has_joy_light() const override { return true; }
	bool has_joy_vibration() const override { return true; }
	bool has_joy_motion_sensors() const override { return true; }
	void set_joy_light(const Color &p_color) override { lights.push_back(p_color); }
	void set_joy_motion_sensors_enabled(bool p_enable) override { motion_enables.push_back(p_enable); }
};

class InputJoypadFeaturesTest : public testing::Test {
protected:
	InputTestMapScope map;
	Engine *engine = Engine::get_singleton() ? nullptr : memnew(Engine);
	Input *input = memnew(Input);
	RecordingJoypadFeatures features;

	void SetUp() override {
		input->update_joy_connection(0, true, "Pad", "fguid");
		input->set_joy_features(0, &features, 250.0f);
	}
	void TearDown() override {
		memdelete(input);
		if (engine) {
			memdelete(engine);
		}
	}
	std::vector<std::string> errors_of(const ErrorCapture &p_capture) const {
		std::vector<std::string> result;
		for (const CapturedError &error : p_capture.get_errors()) {
			result.push_back(error.error + " " + error.message);
		}
		return result;
	}
};

TEST_F(InputJoypadFeaturesTest, LightIsConvertedToLinearAndGated) {
	EXPECT_TRUE(input->has_joy_light(0));
	EXPECT_FALSE(input->has_joy_light(1));
	input->set_joy_light(0, Color(1, 0, 0, 1));
	input->set_joy_light(0, Color(0.5f, 0.02f, 0.5f, 0.5f));
	input->set_joy_light(1, Color(1, 1, 1, 1));
	input->set_ignore_joypad_on_unfocused_application(true);
	input->set_application_focused(false);
	input->set_joy_light(0, Color(1, 1, 1, 1));
	ASSERT_EQ(features.lights.size(), 2u);
	EXPECT_EQ(features.lights[0], Color(1, 0, 0, 1));
	EXPECT_NEAR(features.lights[1].r, 0.214f, 0.001f);
	EXPECT_NEAR(features.lights[1].g, 0.02f / 12.92f, 1e-6f);
	EXPECT_EQ(features.lights[1].a, 0.5f);
}

TEST_F(InputJoypadFeaturesTest, MotionReadingsAndGate) {
	EXPECT_TRUE(input->has_joy_motion_sensors(0));
	EXPECT_EQ(input->get_joy_motion_sensors_rate(0), 250.0f);
	EXPECT_FALSE(input->is_joy_motion_sensors_enabled(0));
	input->set_joy_motion_sensors_enabled(0, true);
	EXPECT_TRUE(input->is_joy_motion_sensors_enabled(0));
	EXPECT_EQ(features.motion_enables, std::vector<bool>{true});

	input->feed_joy_motion(0, Vector3(180, 0, 0), Vector3(0, -1, 0), 0.01f);
	EXPECT_TRUE(input->get_joy_gyroscope(0).is_equal_approx(Vector3(3.1415927f, 0, 0)));
	EXPECT_TRUE(input->get_joy_gravity(0).is_equal_approx(Vector3(0, -9.80665f, 0)));
	EXPECT_TRUE(input->get_joy_accelerometer(0).is_zero_approx());
	EXPECT_EQ(input->get_joy_gyroscope(5), Vector3());
	// A push along x: the accelerometer reports it without gravity, and the
	// gravity estimate keeps its length.
	input->feed_joy_motion(0, Vector3(), Vector3(0.2f, -1, 0), 0.01f);
	EXPECT_LT(input->get_joy_accelerometer(0).distance_to(Vector3(-0.2f * 9.80665f, 0, 0)), 0.05f);
	EXPECT_NEAR(input->get_joy_gravity(0).length(), 9.80665f, 1e-3f);

	input->set_ignore_joypad_on_unfocused_application(true);
	input->set_application_focused(false);
	EXPECT_EQ(input->get_joy_gyroscope(0), Vector3());
	EXPECT_TRUE(input->is_joy_motion_sensors_enabled(0));

	input->update_joy_connection(0, false, "");
	EXPECT_FALSE(input->has_joy_motion_sensors(0));
	EXPECT_FALSE(input->has_joy_light(0));
}

TEST_F(InputJoypadFeaturesTest, CalibrationLifecycle) {
	{
		ErrorCapture capture;
		input->start_joy_motion_sensors_calibration(0);
		input->stop_joy_motion_sensors_calibration(0);
		EXPECT_EQ(
				errors_of(capture),
				(std::vector<std::string>{
						"Condition \"!motion->sensors_enabled\" is true. Motion sensors are not enabled on the joypad.",
						"Condition \"!motion->sensors_enabled\" is true. Motion sensors are not enabled on the "
						"joypad."}));
	}
	input->set_joy_motion_sensors_enabled(0, true);
	{
		ErrorCapture capture;
		input->stop_joy_motion_sensors_calibration(0);
		input->start_joy_motion_sensors_calibration(0);
		input->start_joy_motion_sensors_calibration(0);
		input->set_joy_motion_sensors_calibration(0, Dictionary());
		EXPECT_EQ(errors_of(capture),
				  (std::vector<std::string>{
						  "Condition \"!motion->calibrating\" is true. Calibration hasn't been started.",
						  "Condition \"motion->calibrating\" is true. Calibration already in progress.",
						  "Condition \"motion->calibrating\" is true. Calibration is currently in progress."}));
	}
	EXPECT_TRUE(input->is_joy_motion_sensors_calibrating(0));
	EXPECT_TRUE(input->get_joy_motion_sensors_calibration(0).is_empty());
	input->feed_joy_motion(0, Vector3(2, 0, 0), Vector3(0, -1, 0), 0.01f);
	input->feed_joy_motion(0, Vector3(4, 0, 0), Vector3(0, -1, 0), 0.01f);
	input->stop_joy_motion_sensors_calibration(0);
	EXPECT_TRUE(input->is_joy_motion_sensors_calibrated(0));
	const Vector3 offset = input->get_joy_motion_sensors_calibration(0)["gyroscope_offset"];
	EXPECT_TRUE(offset.is_equal_approx(Vector3(3.0f * 3.1415927f / 180.0f, 0, 0)));
	input->feed_joy_motion(0, Vector3(3, 0, 0), Vector3(0, -1, 0), 0.01f);
	EXPECT_TRUE(input->get_joy_gyroscope(0).is_zero_approx());

	input->clear_joy_motion_sensors_calibration(0);
	EXPECT_TRUE(input->is_joy_motion_sensors_calibrated(0));
	EXPECT_EQ(Vector3(input->get_joy_motion_sensors_calibration(0)["gyroscope_offset"]), Vector3());

	Dictionary calibration;
	calibration["gyroscope_offset"] = Vector3(0.1f, 0, 0);
	input->set_joy_motion_sensors_calibration(0, calibration);
	const Vector3 restored = input->get_joy_motion_sensors_calibration(0)["gyroscope_offset"];
	EXPECT_TRUE(restored.is_equal_approx(Vector3(0.1f, 0, 0)));
}

} // namespace test_input_joypad_features_local
