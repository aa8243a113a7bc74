#include "core/os/os.h"

#include "core/config/engine.h"
#include "tests/support/capture_logger.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace test_os_frame_pacing_local {

// A clock that only moves when the test works or the OS sleeps. Sleeping counts
// whole milliseconds, as a platform with a millisecond timer does, so a sleep can
// end up to 999 microseconds early.
class FakeClockOS : public CaptureOS {
public:
	mutable uint64_t now_usec = 0;
	mutable std::vector<uint32_t> sleeps;

	uint64_t get_ticks_usec() const override { return now_usec; }
	void delay_usec(uint32_t p_usec) const override {
		sleeps.push_back(p_usec);
		now_usec += p_usec < 1000 ? 1000 : p_usec / 1000 * 1000;
	}
};

TEST(OSFramePacing, CapKeepsFramesOneFrameTimeApart) {
	FakeClockOS os;
	Engine engine;
	engine.set_max_fps(60);
	os.now_usec = 50000000;
	std::vector<uint64_t> frame_starts;
	for (int frame = 0; frame < 12; frame++) {
		frame_starts.push_back(os.now_usec);
		os.now_usec += 2000; // The frame's own work.
		os.wait_frame_delay(true, false);
	}
	// After the first frames the target settles; each frame then starts one
	// frame's time (16666 us) after the previous one, within the timer's grain.
	for (size_t i = 4; i < frame_starts.size(); i++) {
		EXPECT_NEAR(double(frame_starts[i] - frame_starts[i - 1]), 16666.0, 1000.0) << "frame " << i;
	}
	const uint64_t total = frame_starts.back() - frame_starts[4];
	EXPECT_NEAR(double(total), 7 * 16666.0, 1000.0);
}

TEST(OSFramePacing, FrameWaitAddsTheFrameDelayToTheDynamicDelay) {
	struct Case {
		int max_fps;
		uint32_t frame_delay_msec;
		bool low_processor;
		bool can_draw;
		uint64_t expected;
	};
	const Case cases[] = {
			{0, 0, false, true, 0},		{60, 0, false, true, 16666},  {0, 5, false, true, 5000},
			{0, 0, true, true, 10000},	{0, 0, false, false, 10000},  {200, 0, true, true, 10000},
			{50, 0, true, true, 20000}, {50, 3, false, false, 23000},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.max_fps << " fps, " << c.frame_delay_msec << " ms, low " << c.low_processor
										<< ", draw " << c.can_draw);
		FakeClockOS os;
		Engine engine;
		engine.set_max_fps(c.max_fps);
		engine.set_frame_delay(c.frame_delay_msec);
		os.set_low_processor_usage_mode(c.low_processor);
		EXPECT_EQ(os.get_frame_wait_usec(c.can_draw), c.expected);
		EXPECT_TRUE(os.sleeps.empty());
	}
}

TEST(OSFramePacing, FrameDelaySleepsEvenWithoutCap) {
	FakeClockOS os;
	Engine engine;
	engine.set_frame_delay(7);
	os.wait_frame_delay(true, false);
	EXPECT_EQ(os.sleeps, std::vector<uint32_t>{7000});
}

// The first frames after start run while the tick counter is still below one
// frame's delay. A short sleep must not let the pacing target wrap around below
// zero, which would make the next frame sleep practically forever. The pacing
// target is process-wide, so the check runs in a fresh process.
TEST(OSFramePacingDeathTest, EarlyFramesNeverWrapTheTarget) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				FakeClockOS os;
				Engine engine;
				engine.set_max_fps(1);
				os.now_usec = 200500;
				for (int frame = 0; frame < 4; frame++) {
					os.wait_frame_delay(true, false);
				}
				bool bounded = os.sleeps.size() == 4;
				for (uint32_t sleep : os.sleeps) {
					bounded = bounded && sleep <= 2000000;
				}
				std::_Exit(bounded ? 0 : 1);
			},
			testing::ExitedWithCode(0), "");
}

} // namespace test_os_frame_pacing_local
