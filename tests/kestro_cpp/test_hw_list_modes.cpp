#include "kestro_cpp/hw_list_modes.h"

#include <gtest/gtest.h>

namespace test_hw_list_modes_local {

using kestro::CaptureMode;
using kestro::RawMode;

TEST(HwListModes, KeepsEachUsableModeOnceLargestFirst) {
	const std::vector<RawMode> modes = {
			{640, 480, 30, 1},	 {1920, 1080, 30, 1}, {1280, 720, 60, 1}, {1920, 1080, 60, 1}, {640, 480, 30, 1},
			{1920, 1080, 30, 1}, {320, 180, 30, 1},	  {1280, 720, 15, 1}, {320, 240, 30, 1},   {800, 600, 30000, 1001},
			{800, 600, 30, 0},	 {0, 0, 30, 1},		  {1024, 768, 59, 2}, {1024, 768, 61, 2},
	};
	const std::vector<CaptureMode> expected = {
			{1920, 1080, 60}, {1920, 1080, 30}, {1280, 720, 60}, {1024, 768, 31},
			{1024, 768, 30},  {800, 600, 30},	{640, 480, 30},	 {320, 240, 30},
	};
	EXPECT_EQ(kestro::usable_modes(modes), expected);
}

TEST(HwListModes, NoModesGiveAnEmptyList) {
	EXPECT_TRUE(kestro::usable_modes({}).empty());
}

} // namespace test_hw_list_modes_local
