#pragma once

// The frame's timing: the V-Sync smoother, which snaps measured frame times to
// whole refresh intervals once it has estimated the display's rate, and the
// frame clock, which splits elapsed time into fixed physics ticks and a process
// step, keeping the tick counts typical over the last twelve frames. Both are
// plain state owned by the main module, advanced once per frame on the main
// thread; they allocate nothing.

#include <cstdint>

class VsyncSmoother {
public:
	int64_t vsync_delta_usec = 16666;
	int64_t leftover_usec = 0;
	int64_t measure_time_usec = 0;
	int64_t measure_frames = 0;
	int64_t measure_end_frame = 64;
	int64_t measure_start_time_usec = 0;
	bool measurement_allows_smoothing = true;
	int estimated_fps = 0;
	int hits_at_estimate = 0;
	int hits_above = 0;
	int hits_below = 0;
	int hits_one_above = 0;
	int hits_one_below = 0;
	bool estimate_complete = false;
	bool estimate_locked = false;
	int64_t estimate_sum_usec = 0;
	int estimate_frames = 0;

	// The frame time to use for a measured p_delta (microseconds); the caller
	// has checked that smoothing is switched on and V-Sync is enabled.
	uint64_t smooth(uint64_t p_delta);

private:
	void measure(int64_t p_delta);
	// False when this frame takes a new estimate (and is not smoothed).
	bool estimate(int64_t p_delta);
	void set_estimate(int p_fps);
	void hit_at_estimate();
};

class FrameClock {
public:
	static constexpr int HISTORY = 12;

	uint64_t last_cpu_ticks = 0;
	uint64_t current_cpu_ticks = 0;
	int fixed_fps = -1;
	double accumulated_time = 0.0;
	double process_deficit = 0.0;
	int step_sums[HISTORY] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
	int typical_sums[HISTORY] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

	struct Advance {
		int physics_steps = 0;
		double process_step = 0.0;
	};

	// Turns p_step seconds into physics ticks of 1 / p_ticks_per_second and a
	// process step; p_jitter is the allowed deviation in ticks.
	Advance advance(double p_step, int p_ticks_per_second, double p_physics_step, double p_jitter);

private:
	int keep_typical(int p_steps, double p_ticks_per_second, double p_jitter, bool &r_reset_typical) const;
	void update_typical_sums();
	double clamp_to_typical_average(double p_process_step, double p_physics_step) const;
};
