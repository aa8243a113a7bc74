#pragma once

// Registers the scene classes as start-up does: on the main thread, the only
// thread that may bind class constants. Test programs run on another thread id.

#include "core/os/thread.h"
#include "scene/register_scene_types.h"

inline void register_scene_types_on_main_thread() {
	const bool was_main_thread = Thread::is_main_thread();
	if (!was_main_thread) {
		Thread::make_main_thread();
	}
	register_scene_types();
	if (!was_main_thread) {
		Thread::release_main_thread();
	}
}
