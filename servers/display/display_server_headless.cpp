#include "servers/display/display_server_headless.h"

#include "core/os/memory.h"
#include "core/os/thread.h"

void DisplayServerHeadless::register_headless_driver() {
	register_create_function("headless", create_func, get_rendering_drivers_func);
}

Vector<String> DisplayServerHeadless::get_rendering_drivers_func() {
	Vector<String> drivers;
	drivers.push_back("dummy");
	return drivers;
}

DisplayServer *DisplayServerHeadless::create_func(const String &, WindowMode p_mode, VSyncMode, uint32_t p_flags,
												  const Vector2i *, const Vector2i &, int, int64_t, Error &r_error) {
	r_error = OK;
	DisplayServerHeadless *server = memnew(DisplayServerHeadless);
	server->mode = p_mode;
	server->flags = p_flags;
	return server;
}

void DisplayServerHeadless::window_set_flag(WindowFlags p_flag, bool p_enabled, WindowID) {
	ERR_FAIL_INDEX(int(p_flag), int(WINDOW_FLAG_MAX));
	if (p_enabled) {
		flags |= 1u << p_flag;
	} else {
		flags &= ~(1u << p_flag);
	}
}

bool DisplayServerHeadless::window_get_flag(WindowFlags p_flag, WindowID) const {
	ERR_FAIL_INDEX_V(int(p_flag), int(WINDOW_FLAG_MAX), false);
	return flags & (1u << p_flag);
}

void DisplayServerHeadless::force_process_and_drop_events() {
	ERR_FAIL_COND(!Thread::is_main_thread());
	process_events();
}
