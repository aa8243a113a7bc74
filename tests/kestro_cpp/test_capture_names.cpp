#include "kestro_cpp/capture_names.h"

#include <gtest/gtest.h>

namespace test_capture_names_local {

TEST(CaptureNames, NamesPropertyValuesOrSaysUnknown) {
	const int32_t mjpg = 'M' | ('J' << 8) | ('P' << 16) | ('G' << 24);
	EXPECT_EQ(kestro::fourcc_text(mjpg), "MJPG" + std::to_string(mjpg));
	EXPECT_EQ(kestro::fourcc_text(-1), "Unknown -1");
	EXPECT_EQ(kestro::fourcc_text(0), "0");
	// Letters end at the first zero byte.
	EXPECT_EQ(kestro::fourcc_text('Y' | ('U' << 8)), "YU" + std::to_string('Y' | ('U' << 8)));
	EXPECT_EQ(kestro::backend_name(1400), "MSMF");
	EXPECT_EQ(kestro::backend_name(1800), "GSTREAMER");
	EXPECT_EQ(kestro::backend_name(1900), "FFMPEG");
	EXPECT_EQ(kestro::backend_name(2200), "Unknown2200");
	EXPECT_EQ(kestro::hw_acceleration_name(0), "NONE");
	EXPECT_EQ(kestro::hw_acceleration_name(4), "MFX");
	EXPECT_EQ(kestro::hw_acceleration_name(7), "Unknown7");
}

} // namespace test_capture_names_local
