#include "main/frame_timing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_frame_timing_local {

constexpr double TICK = 1.0 / 60;
constexpr double JITTER = 0.5;

TEST(FrameClock, SteadyFramesAtTheTickRateGiveOneTickEach) {
	FrameClock clock;
	for (int frame = 0; frame < 50; frame++) {
		const FrameClock::Advance advance = clock.advance(TICK, 60, TICK, JITTER);
		EXPECT_EQ(advance.physics_steps, 1) << "frame " << frame;
		EXPECT_NEAR(advance.process_step, TICK, 1e-12);
	}
	EXPECT_GE(clock.accumulated_time, 0.0);
	EXPECT_LE(clock.accumulated_time, TICK);
}

TEST(FrameClock, HalfRateFramesAlternateNothingAndOneTick) {
	FrameClock clock;
	int ticks = 0;
	for (int frame = 0; frame < 120; frame++) {
		ticks += clock.advance(TICK / 2, 60, TICK, JITTER).physics_steps;
	}
	EXPECT_EQ(ticks, 60);
	for (int i = 0; i < FrameClock::HISTORY; i++) {
		EXPECT_LE(std::abs(clock.step_sums[i] - (i + 1) / 2), 1) << i;
	}
}

TEST(FrameClock, ProcessTimeAndTicksAccountForEveryMicrosecond) {
	// An irregular frame sequence: what the ticks and the deficit hold adds up
	// to the time handed in.
	const double frames[] = {0.016, 0.020, 0.013, 0.050, 0.001, 0.017, 0.033, 0.016, 0.250, 0.004};
	FrameClock clock;
	double handed_in = 0, ticked = 0;
	for (int round = 0; round < 20; round++) {
		for (double step : frames) {
			const FrameClock::Advance advance = clock.advance(step, 60, TICK, JITTER);
			handed_in += step;
			ticked += advance.physics_steps * TICK;
			EXPECT_GE(advance.physics_steps, 0);
			EXPECT_GT(advance.process_step, 0.0);
		}
	}
	EXPECT_NEAR(ticked + clock.accumulated_time - clock.process_deficit, handed_in, 1e-9);
}

TEST(FrameClock, ALongFrameCatchesUpAndTheRhythmReturns) {
	FrameClock clock;
	for (int frame = 0; frame < 20; frame++) {
		clock.advance(TICK, 60, TICK, JITTER);
	}
	const FrameClock::Advance long_frame = clock.advance(0.25, 60, TICK, JITTER);
	EXPECT_GE(long_frame.physics_steps, 14);
	EXPECT_LE(long_frame.physics_steps, 15);
	int ticks = 0;
	for (int frame = 0; frame < 60; frame++) {
		ticks += clock.advance(TICK, 60, TICK, JITTER).physics_steps;
	}
	EXPECT_NEAR(ticks, 60, 1);
}

// Frames of p_usec microseconds until the smoother has seen p_count of them.
void feed(VsyncSmoother &r_smoother, uint64_t p_usec, int p_count) {
	for (int i = 0; i < p_count; i++) {
		r_smoother.smooth(p_usec);
	}
}

TEST(VsyncSmoother, ThreeBatchesAtSixtyCompleteTheEstimate) {
	VsyncSmoother smoother;
	feed(smoother, 16700, 179);
	EXPECT_FALSE(smoother.estimate_complete);
	EXPECT_EQ(smoother.estimated_fps, 60);
	smoother.smooth(16700);
	EXPECT_TRUE(smoother.estimate_complete);
	EXPECT_EQ(smoother.vsync_delta_usec, 16666);
	// Jittery frames come out as whole refresh intervals, the rest carried over.
	EXPECT_EQ(smoother.smooth(16000), 16666u);
	EXPECT_EQ(smoother.smooth(34000), 33332u);
}

TEST(VsyncSmoother, ThirtyFramesPerSecondNeverStartsSmoothing) {
	VsyncSmoother smoother;
	feed(smoother, 33333, 600);
	EXPECT_EQ(smoother.estimated_fps, 0);
	EXPECT_FALSE(smoother.estimate_complete);
	EXPECT_EQ(smoother.smooth(33333), 33333u);
}

TEST(VsyncSmoother, ShortFramesAreNotSmoothedNorEstimated) {
	VsyncSmoother smoother;
	feed(smoother, 999, 300);
	EXPECT_EQ(smoother.estimate_frames, 0);
	EXPECT_EQ(smoother.smooth(500), 500u);
}

TEST(VsyncSmoother, AMeasurementOffTheEstimateSwitchesSmoothingOff) {
	VsyncSmoother smoother;
	feed(smoother, 16667, 180);
	ASSERT_TRUE(smoother.estimate_complete);
	// 75 Hz frames: the next 64-frame measurement window disagrees with 60 and
	// smoothing stops; frames then pass unchanged.
	feed(smoother, 13333, 80);
	EXPECT_FALSE(smoother.measurement_allows_smoothing);
	EXPECT_EQ(smoother.smooth(13333), 13333u);
}

} // namespace test_frame_timing_local
