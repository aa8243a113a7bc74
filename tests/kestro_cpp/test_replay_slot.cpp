#include "kestro_cpp/replay_slot.h"

#include <gtest/gtest.h>

#include <limits>

namespace test_replay_slot_local {

TEST(ReplaySlot, MapsProgressIntoTheReplayHalf) {
	struct Case {
		int32_t replay_start, nr_frames;
		double progress;
		int32_t slot;
	};
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const Case cases[] = {
			{120, 90, 0.5, 164}, {120, 90, 1.0, 119}, {120, 90, 0.0, 120}, {0, 90, 0.0, 0},
			{0, 90, 1.0, 89},	 {30, 90, 1.0, 29},	  {0, 90, 2.0, 88},	   {0, 90, -0.05, -1},
			{0, 90, nan, -1},	 {0, 90, 1e12, -1},	  {0, 1, 0.7, 0},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(kestro::replay_slot(c.replay_start, c.nr_frames, c.progress), c.slot)
				<< c.replay_start << " " << c.nr_frames << " " << c.progress;
	}
}

} // namespace test_replay_slot_local
