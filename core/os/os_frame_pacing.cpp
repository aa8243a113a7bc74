#include "core/os/os.h"

#include "core/config/engine.h"

namespace {

// When the next frame should start, in microseconds on the OS tick counter. Used
// only by the main loop's thread.
uint64_t target_ticks = 0;

uint64_t engine_frame_delay_usec() {
	const Engine *engine = Engine::get_singleton();
	return engine ? uint64_t(engine->get_frame_delay()) * 1000 : 0;
}

} // namespace

// The delay that keeps frames apart: the low-processor sleep when the engine does
// not need to draw, and at least one frame's time under a frame-rate cap.
static uint64_t dynamic_delay_usec(const OS &p_os, bool p_can_draw) {
	uint64_t delay = 0;
	if (p_os.is_in_low_processor_usage_mode() || !p_can_draw) {
		delay = uint64_t(MAX(0, p_os.get_low_processor_usage_mode_sleep_usec()));
	}
	const Engine *engine = Engine::get_singleton();
	const int max_fps = engine ? engine->get_max_fps() : 0;
	if (max_fps > 0) {
		delay = MAX(delay, uint64_t(1000000 / max_fps));
	}
	return delay;
}

void OS::wait_frame_delay(bool p_can_draw, bool) {
	const uint64_t frame_delay = engine_frame_delay_usec();
	if (frame_delay != 0) {
		delay_usec(uint32_t(MIN(frame_delay, uint64_t(UINT32_MAX))));
	}
	const uint64_t delay = dynamic_delay_usec(*this, p_can_draw);
	if (delay == 0) {
		return;
	}
	target_ticks += delay;
	const uint64_t current = get_ticks_usec();
	if (current < target_ticks) {
		delay_usec(uint32_t(MIN(target_ticks - current, uint64_t(UINT32_MAX))));
	}
	// A late frame may catch up by at most one frame's delay, an early one may not
	// run ahead. The lower bound saturates at 0 so that it never wraps around during
	// the first frames after start, which would make the next frame sleep for ages.
	const uint64_t now = get_ticks_usec();
	const uint64_t lowest = now > delay ? now - delay : 0;
	target_ticks = CLAMP(target_ticks, lowest, now + delay);
}

uint64_t OS::get_frame_wait_usec(bool p_can_draw) {
	return engine_frame_delay_usec() + dynamic_delay_usec(*this, p_can_draw);
}
