#include "main/frame_timing.h"

#include <cmath>

namespace frame_timing_local {

// Lower bound first: a value below p_min becomes p_min even when p_min > p_max.
double clamp_low_first(double p_value, double p_min, double p_max) {
	if (p_value < p_min) {
		return p_min;
	}
	return p_value > p_max ? p_max : p_value;
}

// floor() of a count of ticks; the values stay far inside the int range.
int floor_ticks(double p_value) {
	return int(std::floor(p_value));
}

} // namespace frame_timing_local

using namespace frame_timing_local;

void VsyncSmoother::measure(int64_t p_delta) {
	measure_frames++;
	measure_time_usec += p_delta;
	if (measure_frames != measure_end_frame) {
		return;
	}
	if (estimate_complete) {
		const int64_t average = (measure_time_usec - measure_start_time_usec) / 64;
		if (average != 0) {
			const double ratio = (1000000.0 / double(average)) / double(estimated_fps);
			measurement_allows_smoothing = ratio > 0.95 && ratio < 1.05;
		}
	}
	measure_end_frame += 64;
	measure_start_time_usec = measure_time_usec;
}

void VsyncSmoother::set_estimate(int p_fps) {
	estimated_fps = p_fps;
	hits_at_estimate = hits_above = hits_below = hits_one_above = hits_one_below = 0;
	estimate_complete = false;
}

void VsyncSmoother::hit_at_estimate() {
	hits_at_estimate++;
	if (estimate_complete) {
		if (hits_at_estimate == 20) {
			estimate_locked = true;
		}
	} else if (hits_at_estimate >= 3 && estimated_fps != 0) {
		estimate_complete = true;
		vsync_delta_usec = 1000000 / estimated_fps;
	}
}

bool VsyncSmoother::estimate(int64_t p_delta) {
	estimate_sum_usec += p_delta;
	estimate_frames++;
	if (estimate_frames != 60) {
		return true;
	}
	const int64_t average = estimate_sum_usec / 60;
	estimate_sum_usec = 0;
	estimate_frames = 0;
	if (average == 0) {
		return true;
	}
	const int fps = int(std::lround(1000000.0 / double(average)));
	if (estimated_fps == 0) {
		if (fps >= 50) {
			estimated_fps = fps;
			hit_at_estimate();
		}
	} else if (fps == estimated_fps) {
		hit_at_estimate();
	} else if (fps == estimated_fps - 1) {
		if (++hits_one_below > hits_at_estimate && hits_one_below > 2) {
			set_estimate(estimated_fps - 1);
			return false;
		}
	} else if (fps < estimated_fps - 1) {
		hits_below++;
		if (!(estimate_complete && hits_at_estimate > 10) && hits_below / 8 > hits_at_estimate && hits_below > 2) {
			set_estimate(estimated_fps - 1);
			return false;
		}
	} else if (fps == estimated_fps + 1) {
		if (++hits_one_above > hits_at_estimate && hits_one_above > 1) {
			set_estimate(estimated_fps + 1);
			return false;
		}
	} else if (++hits_above > hits_at_estimate && hits_above > 1) {
		const int change = (fps - estimated_fps) / 2;
		set_estimate(estimated_fps + (change > 1 ? change : 1));
		return false;
	}
	return true;
}

uint64_t VsyncSmoother::smooth(uint64_t p_delta) {
	const int64_t delta = int64_t(p_delta);
	measure(delta);
	if (!measurement_allows_smoothing || delta < 1000) {
		return p_delta;
	}
	if (!estimate_locked && !estimate(delta)) {
		return p_delta;
	}
	if (!estimate_complete) {
		return p_delta;
	}
	const int64_t x = delta + leftover_usec;
	const int64_t intervals = x / vsync_delta_usec;
	const int64_t smoothed = intervals <= 1 ? vsync_delta_usec : x - x % vsync_delta_usec;
	leftover_usec += delta - smoothed;
	return uint64_t(smoothed);
}

int FrameClock::keep_typical(int p_steps, double p_tps, double p_jitter, bool &r_reset_typical) const {
	int low = typical_sums[0];
	int high = low + 1;
	for (int i = 0; i < HISTORY - 1; i++) {
		const int left = typical_sums[i + 1] - step_sums[i];
		if (left > high || left + 1 < low) {
			r_reset_typical = true;
			break;
		}
		low = left > low ? left : low;
		high = left + 1 < high ? left + 1 : high;
	}
	int steps = p_steps;
	if (steps < low) {
		const int most = floor_ticks(p_tps * accumulated_time + p_jitter);
		if (most < low) {
			steps = most;
			r_reset_typical = true;
		} else {
			steps = low;
		}
	} else if (steps > high) {
		const int least = floor_ticks(p_tps * accumulated_time - p_jitter);
		if (least > high) {
			steps = least;
			r_reset_typical = true;
		} else {
			steps = high;
		}
	}
	return steps > 0 ? steps : 0;
}

void FrameClock::update_typical_sums() {
	for (int i = HISTORY - 1; i >= 0; i--) {
		if (typical_sums[i] > step_sums[i]) {
			typical_sums[i] = step_sums[i];
		} else if (typical_sums[i] < step_sums[i] - 1) {
			typical_sums[i] = step_sums[i] - 1;
		}
	}
}

double FrameClock::clamp_to_typical_average(double p_process_step, double p_physics_step) const {
	double avg_low = typical_sums[0];
	double avg_high = avg_low + 1;
	int consistent = HISTORY;
	for (int i = 1; i < HISTORY; i++) {
		const double t = typical_sums[i];
		if (t / (i + 1) > avg_high) {
			consistent = i;
			break;
		}
		avg_low = t / (i + 1) > avg_low ? t / (i + 1) : avg_low;
		if ((t + 1) / (i + 1) < avg_low) {
			consistent = i;
			break;
		}
		avg_high = (t + 1) / (i + 1) < avg_high ? (t + 1) / (i + 1) : avg_high;
	}
	if (consistent > 3) {
		return clamp_low_first(p_process_step, avg_low * p_physics_step, avg_high * p_physics_step);
	}
	return p_process_step;
}

FrameClock::Advance FrameClock::advance(double p_step, int p_ticks_per_second, double p_physics_step, double p_jitter) {
	const double tps = p_ticks_per_second;
	const double min_step_raw = double(float(p_step / 8));
	const double min_step = min_step_raw < 0.000001 ? 0.000001 : min_step_raw;

	double step = p_step + process_deficit;
	accumulated_time += step;
	bool reset_typical = false;
	Advance result;
	result.physics_steps = keep_typical(floor_ticks(tps * accumulated_time), tps, p_jitter, reset_typical);

	for (int i = HISTORY - 1; i >= 1; i--) {
		step_sums[i] = step_sums[i - 1] + result.physics_steps;
	}
	step_sums[0] = result.physics_steps;
	accumulated_time -= result.physics_steps * p_physics_step;
	if (reset_typical) {
		update_typical_sums();
	}

	const double offset = step - accumulated_time;
	double process_step = clamp_to_typical_average(step, p_physics_step);
	process_step = clamp_low_first(process_step, step - p_jitter * p_physics_step, step + p_jitter * p_physics_step);
	process_step = clamp_low_first(process_step, offset, offset + p_physics_step);
	process_step = process_step > min_step ? process_step : min_step;

	accumulated_time = process_step - offset;
	if (accumulated_time > p_physics_step) {
		const int extra = floor_ticks(tps * accumulated_time);
		result.physics_steps += extra;
		accumulated_time -= extra * p_physics_step;
	}
	process_deficit = step - process_step;
	result.process_step = process_step;
	return result;
}
