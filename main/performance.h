#pragma once

// Performance: the engine singleton through which scripts read the running
// figures. The frame loop hands it the longest process, physics and navigation
// times of each full second; the other monitors read their subsystems live.

#include "core/object/object.h"

class Performance : public Object {
	ZVCLASS(Performance, Object);

	static Performance *singleton;
	double process_time = 0.0;
	double physics_process_time = 0.0;
	double navigation_process_time = 0.0;

protected:
	static void _bind_methods();

public:
	enum Monitor {
		TIME_FPS,
		TIME_PROCESS,
		TIME_PHYSICS_PROCESS,
		TIME_NAVIGATION_PROCESS,
	};

	static Performance *get_singleton() { return singleton; }

	// Seconds; called by the frame loop once a second.
	void set_frame_times(double p_process_time, double p_physics_time, double p_navigation_time);
	// 0 for a monitor this build does not measure.
	double get_monitor(int p_monitor) const;

	Performance();
	~Performance() override;
};
