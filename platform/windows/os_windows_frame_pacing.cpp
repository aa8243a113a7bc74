// Frame pacing on Windows: a fixed delay from the settings, then the dynamic
// delay (low-processor sleep, frame-rate cap) met by sleeping in whole steps of
// the timer resolution and spinning for the rest, so frames start on time
// despite the coarse sleep.

#include "platform/windows/os_windows.h"

#include "core/config/engine.h"

namespace os_windows_frame_pacing_local {

uint64_t dynamic_delay(const OS &p_os, bool p_can_draw) {
	uint64_t delay = 0;
	if (p_os.is_in_low_processor_usage_mode() || !p_can_draw) {
		delay = uint64_t(MAX(0, p_os.get_low_processor_usage_mode_sleep_usec()));
	}
	const Engine *engine = Engine::get_singleton();
	int max_fps = engine ? engine->get_max_fps() : 0;
	if (max_fps > 0) {
		delay = MAX(delay, uint64_t(1000000 / max_fps));
	}
	return delay;
}

} // namespace os_windows_frame_pacing_local

void OS_Windows::wait_frame_delay(bool p_can_draw, bool p_wake_for_events) {
	if (p_wake_for_events && get_frame_wait_usec(p_can_draw) == 0) {
		return;
	}
	const Engine *engine = Engine::get_singleton();
	if (engine && engine->get_frame_delay() != 0) {
		delay_usec(engine->get_frame_delay() * 1000);
	}
	uint64_t delay = os_windows_frame_pacing_local::dynamic_delay(*this, p_can_draw);
	if (delay == 0) {
		return;
	}
	target_ticks += delay;
	uint64_t now = get_ticks_usec();
	if (!is_in_low_processor_usage_mode()) {
		if (target_ticks > now + delay_resolution) {
			uint64_t sleep = (target_ticks - now - delay_resolution) / delay_resolution * delay_resolution;
			if (sleep != 0) {
				delay_usec(uint32_t(MIN(sleep, uint64_t(UINT32_MAX))));
			}
		}
		while (get_ticks_usec() < target_ticks) {
			YieldProcessor();
		}
	} else if (now < target_ticks) {
		delay_usec(uint32_t(MIN(target_ticks - now, uint64_t(UINT32_MAX))));
	}
	// A late frame catches up by at most one delay; the lower bound saturates so
	// that it cannot wrap around in the first frames after start.
	now = get_ticks_usec();
	uint64_t lowest = now > delay ? now - delay : 0;
	target_ticks = MIN(MAX(target_ticks, lowest), now + delay);
}
