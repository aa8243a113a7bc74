#include "servers/display_server.h"

#include "core/debugger/engine_debugger.h"

namespace display_server_local {

struct DisplayServerCreate {
	const char *name = nullptr;
	DisplayServer::CreateFunction create = nullptr;
	DisplayServer::GetRenderingDriversFunction get_rendering_drivers = nullptr;
};

DisplayServerCreate server_create_functions[DisplayServer::MAX_SERVERS];
int server_create_count = 0;

} // namespace display_server_local

using namespace display_server_local;

DisplayServer *DisplayServer::singleton = nullptr;

void DisplayServer::register_create_function(const char *p_name, CreateFunction p_function,
											 GetRenderingDriversFunction p_get_drivers) {
	ERR_FAIL_COND(server_create_count == MAX_SERVERS);
	server_create_functions[server_create_count++] = {p_name, p_function, p_get_drivers};
}

int DisplayServer::get_create_function_count() {
	return server_create_count;
}

const char *DisplayServer::get_create_function_name(int p_index) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, nullptr);
	return server_create_functions[p_index].name;
}

Vector<String> DisplayServer::get_create_function_rendering_drivers(int p_index) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, Vector<String>());
	return server_create_functions[p_index].get_rendering_drivers();
}

DisplayServer *DisplayServer::create(int p_index, const String &p_rendering_driver, WindowMode p_mode,
									 VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i *p_position,
									 const Vector2i &p_resolution, int p_screen, int64_t p_parent_window,
									 Error &r_error) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, nullptr);
	return server_create_functions[p_index].create(p_rendering_driver, p_mode, p_vsync_mode, p_flags, p_position,
												   p_resolution, p_screen, p_parent_window, r_error);
}

void DisplayServer::unregister_all_create_functions() {
	server_create_count = 0;
}

void DisplayServer::window_set_vsync_mode(VSyncMode p_vsync_mode, WindowID p_window) {
	ERR_FAIL_COND_MSG(p_vsync_mode != VSYNC_ENABLED, "Changing V-Sync mode is not supported by this display server.");
	(void)p_window;
}

DisplayServer::VSyncMode DisplayServer::window_get_vsync_mode(WindowID) const {
	return VSYNC_ENABLED;
}

bool DisplayServer::is_touchscreen_available() const {
	return has_feature(FEATURE_TOUCHSCREEN);
}

void DisplayServer::_process_and_drop_events_for_debugger() {
	if (singleton) {
		singleton->force_process_and_drop_events();
	}
}

DisplayServer::DisplayServer() {
	singleton = this;
	EngineDebugger::set_window_events_func(_process_and_drop_events_for_debugger);
}

DisplayServer::~DisplayServer() {
	if (singleton == this) {
		singleton = nullptr;
		EngineDebugger::set_window_events_func(nullptr);
	}
}
