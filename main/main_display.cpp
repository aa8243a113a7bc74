// The display server of the second set-up phase: the driver the command line
// or the settings name, with a fallback to the other registered drivers.

#include "core/config/project_settings.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "main/main_state.h"
#include "servers/display_server.h"

namespace main_display_local {

int display_driver_index(const String &p_name) {
	if (p_name.is_empty() || p_name == "default") {
		return 0;
	}
	for (int i = 0; i < DisplayServer::get_create_function_count(); i++) {
		if (p_name == DisplayServer::get_create_function_name(i)) {
			return i;
		}
	}
	return 0;
}

DisplayServer *create_at(int p_index, const StartupState &p_state, const String &p_rendering_driver, Error &r_error) {
	r_error = FAILED;
	const Vector2i position(int(p_state.window_position.x), int(p_state.window_position.y));
	DisplayServer *server =
			DisplayServer::create(p_index, p_rendering_driver, DisplayServer::WindowMode(p_state.window_mode),
								  DisplayServer::VSyncMode(p_state.window_vsync_mode), uint32_t(p_state.window_flags),
								  p_state.window_position_set ? &position : nullptr, p_state.window_size,
								  p_state.window_screen, p_state.embed_parent_window_id, r_error);
	// A server that reports a failure is not used.
	if (server && r_error != OK) {
		memdelete(server);
		server = nullptr;
	}
	return server;
}

const char *const VSYNC_LINES[] = {
		"Requested V-Sync mode: Disabled",
		"Requested V-Sync mode: Enabled - FPS will likely be capped to the monitor refresh rate.",
		"Requested V-Sync mode: Adaptive",
		"Requested V-Sync mode: Mailbox",
};

void choose_tablet_driver(StartupState &r_state, DisplayServer *p_display_server) {
	GLOBAL_DEF_RST("input_devices/pen_tablet/driver", String());
	GLOBAL_DEF_RST("input_devices/pen_tablet/driver.windows", String());
	if (r_state.tablet_driver.is_empty()) {
		r_state.tablet_driver = GLOBAL_GET("input_devices/pen_tablet/driver");
	}
	if (r_state.tablet_driver.is_empty() && p_display_server->tablet_get_driver_count() > 0) {
		r_state.tablet_driver = p_display_server->tablet_get_driver_name(0);
	}
	for (int i = 0; i < p_display_server->tablet_get_driver_count(); i++) {
		if (r_state.tablet_driver == p_display_server->tablet_get_driver_name(i)) {
			p_display_server->tablet_set_current_driver(r_state.tablet_driver);
			break;
		}
	}
	// A server without tablet drivers has no driver 0 to fall back to.
	if (p_display_server->tablet_get_current_driver().is_empty() && p_display_server->tablet_get_driver_count() > 0) {
		p_display_server->tablet_set_current_driver(p_display_server->tablet_get_driver_name(0));
	}
	if (OS::get_singleton()->is_stdout_verbose()) {
		print_line("Using \"" + p_display_server->tablet_get_current_driver() + "\" pen tablet driver...");
	}
}

} // namespace main_display_local

using namespace main_display_local;

Error main_create_display_server(StartupState &r_state, const String &p_rendering_driver,
								 DisplayServer *&r_display_server) {
	if (r_state.display_driver.is_empty()) {
		r_state.display_driver = GLOBAL_GET("display/display_server/driver");
	}
	const int index = display_driver_index(r_state.display_driver);
	GLOBAL_DEF_BASIC("application/boot_splash/bg_color", Color(0.14, 0.14, 0.14));
	if (r_state.embed_parent_window_id != 0) {
		r_state.window_mode = DisplayServer::WINDOW_MODE_WINDOWED;
		r_state.window_flags = 1 << DisplayServer::WINDOW_FLAG_BORDERLESS;
		if (GLOBAL_GET("display/window/size/transparent")) {
			r_state.window_flags |= 1 << DisplayServer::WINDOW_FLAG_TRANSPARENT;
		}
	}
	Error err;
	r_display_server = create_at(index, r_state, p_rendering_driver, err);
	if (err != OK || !r_display_server) {
		const String failed = DisplayServer::get_create_function_name(index);
		for (int i = 0; i < DisplayServer::get_create_function_count() - 1 && (err != OK || !r_display_server); i++) {
			if (i == index) {
				continue;
			}
			WARN_PRINT(vformat("Display driver %s failed, falling back to %s.", failed,
							   DisplayServer::get_create_function_name(i)));
			r_display_server = create_at(i, r_state, p_rendering_driver, err);
		}
	}
	if (err != OK || !r_display_server) {
		ERR_PRINT("Unable to create DisplayServer, all display drivers failed.\nUse \"--headless\" command line "
				  "argument to run the engine in headless mode if this is desired (e.g. for continuous integration).");
		return err != OK ? err : ERR_UNAVAILABLE;
	}
	if (GLOBAL_GET("debug/settings/stdout/print_fps") || r_state.print_fps) {
		if (r_state.window_vsync_mode >= 0 && r_state.window_vsync_mode <= 3) {
			print_line(VSYNC_LINES[r_state.window_vsync_mode]);
		}
	}
	choose_tablet_driver(r_state, r_display_server);
	return OK;
}
