#pragma once

// The navigation servers of both dimensions, as the frame drives them: one
// physics-frame and one idle-frame step each, then `finish` at clean-up. Until
// path finding is built, the server created is the one that keeps no maps.

#include "core/object/object.h"

class NavigationServer : public Object {
	ZVCLASS(NavigationServer, Object);

	uint64_t physics_frames = 0;
	uint64_t process_frames = 0;

public:
	// p_delta_time in seconds, already scaled by the time scale.
	void physics_process(double) { physics_frames++; }
	void process(double) { process_frames++; }
	void finish() {}
	uint64_t get_physics_frames() const { return physics_frames; }
	uint64_t get_process_frames() const { return process_frames; }
};

// The 2D and 3D servers and their lifetimes; Main creates and frees them.
class NavigationServerManager {
public:
	static NavigationServer *get_2d();
	static NavigationServer *get_3d();
	static void initialize_servers();
	static void finalize_servers();
};
