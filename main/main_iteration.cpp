// One frame: timing, physics ticks, idle processing, drawing, audio, the
// once-a-second report and the frame delay.

#include "main/main.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/extension/zvextension_manager.h"
#include "core/input/input.h"
#include "core/object/message_queue.h"
#include "core/object/script_language.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/typedefs.h"
#include "main/main_debugger.h"
#include "main/main_state.h"
#include "main/performance.h"
#include "servers/audio_server.h"
#include "servers/display_server.h"
#include "servers/movie_writer/movie_writer.h"
#include "servers/navigation_server.h"
#include "servers/physics_server_2d.h"
#include "servers/physics_server_3d.h"
#include "servers/rendering_server.h"
#include "servers/xr_server.h"

namespace main_iteration_local {

struct FrameTimes {
	uint64_t physics_ticks = 0;
};

// With agile flushing, input reaches every physics tick and the idle step
// instead of once a frame.
void flush_agile_input() {
	Input *input = Input::get_singleton();
	if (input && input->is_agile_input_event_flushing()) {
		input->flush_buffered_events();
	}
}

// The physics ticks of one frame; true when the main loop asked to quit.
bool run_physics_ticks(MainState &p_state, MainLoop *p_main_loop, int p_steps, double p_physics_delta,
					   FrameTimes &r_times) {
	Engine *engine = Engine::get_singleton();
	OS *os = OS::get_singleton();
	PhysicsServer3D *physics_3d = PhysicsServer3D::get_singleton();
	PhysicsServer2D *physics_2d = PhysicsServer2D::get_singleton();
	for (int i = 0; i < p_steps; i++) {
		flush_agile_input();
		engine->increment_physics_frames();
		engine->set_in_physics_frame(true);
		const uint64_t physics_begin = os->get_ticks_usec();
		p_main_loop->before_physics_step();
		physics_3d->sync();
		physics_3d->flush_queries();
		physics_2d->sync();
		physics_2d->flush_queries();
		if (p_main_loop->physics_process(p_physics_delta)) {
			physics_3d->end_sync();
			physics_2d->end_sync();
			engine->set_in_physics_frame(false);
			return true;
		}
		const uint64_t navigation_begin = os->get_ticks_usec();
		NavigationServerManager::get_2d()->physics_process(p_physics_delta);
		NavigationServerManager::get_3d()->physics_process(p_physics_delta);
		const uint64_t navigation_time = os->get_ticks_usec() - navigation_begin;
		p_state.frame.navigation_process_max = MAX(p_state.frame.navigation_process_max, navigation_time);
		MessageQueue::get_singleton()->flush();
		physics_3d->end_sync();
		physics_3d->step(float(p_physics_delta));
		physics_2d->end_sync();
		physics_2d->step(float(p_physics_delta));
		MessageQueue::get_singleton()->flush();
		p_main_loop->after_physics_step();
		const uint64_t tick_time = os->get_ticks_usec() - physics_begin;
		r_times.physics_ticks = MAX(r_times.physics_ticks, tick_time);
		p_state.frame.physics_process_max = MAX(p_state.frame.physics_process_max, tick_time);
		engine->set_in_physics_frame(false);
	}
	return false;
}

void draw(MainState &p_state, double p_scaled_step) {
	RenderingServer *rendering = RenderingServer::get_singleton();
	DisplayServer *display = DisplayServer::get_singleton();
	bool wants_present = (display->can_any_window_draw() || display->get_display_server_extra_outputs() > 0) &&
						 rendering->is_render_loop_enabled();
	if (!wants_present) {
		return;
	}
	Engine *engine = Engine::get_singleton();
	wants_present |= p_state.frame.redraw_forced;
	if (!p_state.frame.redraw_forced && OS::get_singleton()->is_in_low_processor_usage_mode()) {
		if (rendering->has_changed()) {
			rendering->draw(wants_present, p_scaled_step);
			engine->count_drawn_frame();
		}
		return;
	}
	rendering->draw(wants_present, p_scaled_step);
	engine->count_drawn_frame();
	p_state.frame.redraw_forced = false;
}

void report_once_a_second(MainState &p_state) {
	MainFrameStats &frame = p_state.frame;
	if (frame.frame_usec <= 1000000) {
		return;
	}
	if (frame.hide_fps_reports) {
		frame.hide_fps_reports--;
	} else if (p_state.startup.print_fps || GLOBAL_GET("debug/settings/stdout/print_fps")) {
		print_line(vformat("Project FPS: %d (%s mspf)", frame.frames,
						   String::num(1000.0 / frame.frames, 2).pad_decimals(2)));
	}
	Engine::get_singleton()->set_frames_per_second(frame.frames);
	Performance::get_singleton()->set_frame_times(frame.process_max / 1000000.0, frame.physics_process_max / 1000000.0,
												  frame.navigation_process_max / 1000000.0);
	frame.process_max = frame.physics_process_max = frame.navigation_process_max = 0;
	frame.frames = 0;
	frame.frame_usec %= 1000000;
}

uint64_t advance_frame_clock(MainState &p_state, uint64_t p_ticks, double p_physics_step, int p_tps,
							 FrameClock::Advance &r_advance) {
	FrameClock &clock = p_state.clock;
	clock.current_cpu_ticks = p_ticks;
	clock.fixed_fps = p_state.startup.fixed_fps;
	uint64_t delta = clock.current_cpu_ticks - clock.last_cpu_ticks;
	clock.last_cpu_ticks = clock.current_cpu_ticks;
	if (OS::get_singleton()->is_delta_smoothing_enabled() &&
		DisplayServer::get_singleton()->window_get_vsync_mode(DisplayServer::MAIN_WINDOW_ID) ==
				DisplayServer::VSYNC_ENABLED &&
		delta <= 1000000) {
		delta = p_state.vsync.smooth(delta);
	}
	double step = double(delta) / 1000000.0;
	if (clock.fixed_fps != -1) {
		step = 1.0 / clock.fixed_fps;
	}
	r_advance = clock.advance(step, p_tps, p_physics_step, Engine::get_singleton()->get_physics_jitter_fix());
	return delta;
}

} // namespace main_iteration_local

using namespace main_iteration_local;

bool Main::iteration() {
	MainState &state = main_state();
	Engine *engine = Engine::get_singleton();
	OS *os = OS::get_singleton();
	MainLoop *main_loop = os->get_main_loop();

	state.frame.iterating++;
	const uint64_t ticks = os->get_ticks_usec();
	engine->set_frame_ticks(ticks);
	const uint64_t ticks_elapsed = ticks - state.frame.last_ticks;
	const int tps = engine->get_physics_ticks_per_second();
	const double physics_step = 1.0 / tps;
	const double time_scale = engine->get_effective_time_scale();

	FrameClock::Advance advance;
	advance_frame_clock(state, ticks, physics_step, tps, advance);
	state.frame.frame_usec += uint32_t(ticks_elapsed);
	state.frame.last_ticks = ticks;

	engine->set_physics_interpolation_fraction(state.clock.accumulated_time / physics_step);
	engine->set_process_step(advance.process_step);
	const double scaled_step = advance.process_step * time_scale;
	const int max_steps = engine->get_max_physics_steps_per_frame();
	if (state.startup.fixed_fps == -1 && advance.physics_steps > max_steps) {
		advance.process_step -= (advance.physics_steps - max_steps) * physics_step;
		advance.physics_steps = max_steps;
	}
	XRServer::get_singleton()->process_interfaces();

	FrameTimes times;
	bool exit = run_physics_ticks(state, main_loop, advance.physics_steps, physics_step * time_scale, times);

	flush_agile_input();
	const uint64_t process_begin = os->get_ticks_usec();
	if (main_loop->process(advance.process_step * time_scale)) {
		exit = true;
	}
	MessageQueue::get_singleton()->flush();
	NavigationServerManager::get_2d()->process(advance.process_step * time_scale);
	NavigationServerManager::get_3d()->process(advance.process_step * time_scale);
	RenderingServer::get_singleton()->sync();
	draw(state, scaled_step);
	const uint64_t process_ticks = os->get_ticks_usec() - process_begin;
	state.frame.process_max = MAX(state.frame.process_max, process_ticks);
	main_debugger_iteration(os->get_ticks_usec() - ticks, process_ticks, times.physics_ticks, physics_step);

	ZVExtensionManager::get_singleton()->run_frame_callbacks();
	for (int i = 0; i < ScriptServer::get_language_count(); i++) {
		ScriptServer::get_language(i)->frame();
	}
	AudioServer::get_singleton()->update();
	state.frame.frames++;
	engine->increment_process_frames();
	report_once_a_second(state);
	state.frame.iterating--;
	if (state.movie_writer) {
		state.movie_writer->capture_frame();
	}

	if (state.startup.quit_after != 0 && engine->get_process_frames() >= state.startup.quit_after) {
		exit = true;
	}
	if (state.startup.fixed_fps == -1) {
		os->wait_frame_delay(DisplayServer::get_singleton()->window_can_draw(), false);
	}
	return exit;
}
