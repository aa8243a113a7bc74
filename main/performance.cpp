#include "main/performance.h"

#include "core/config/engine.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

Performance *Performance::singleton = nullptr;

void Performance::_bind_methods() {
	ClassDB::bind_method("get_monitor", &Performance::get_monitor);
	BIND_CONSTANT(TIME_FPS);
	BIND_CONSTANT(TIME_PROCESS);
	BIND_CONSTANT(TIME_PHYSICS_PROCESS);
	BIND_CONSTANT(TIME_NAVIGATION_PROCESS);
}

void Performance::set_frame_times(double p_process_time, double p_physics_time, double p_navigation_time) {
	process_time = p_process_time;
	physics_process_time = p_physics_time;
	navigation_process_time = p_navigation_time;
}

double Performance::get_monitor(int p_monitor) const {
	switch (p_monitor) {
		case TIME_FPS:
			return Engine::get_singleton()->get_frames_per_second();
		case TIME_PROCESS:
			return process_time;
		case TIME_PHYSICS_PROCESS:
			return physics_process_time;
		case TIME_NAVIGATION_PROCESS:
			return navigation_process_time;
		default:
			return 0.0;
	}
}

Performance::Performance() {
	singleton = this;
}

Performance::~Performance() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
