// The settings the first set-up phase registers, and the rendering, window and
// audio choices it makes from them and from the command line.

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/os/os.h"
#include "main/command_line.h"
#include "main/main_state.h"
#include "servers/audio_server.h"
#include "servers/display_server.h"

namespace main_settings_local {

// A setting registered with its default: the key, the value and its attributes.
struct SettingDefault {
	const char *key;
	Variant (*value)();
	bool restart;
	bool basic;
};

#define ZV_SETTING(m_key, m_value, m_restart, m_basic)                                                                 \
	{                                                                                                                  \
		m_key, [] { return Variant(m_value); }, m_restart, m_basic                                                     \
	}
const SettingDefault FRAME_SETTINGS[] = {
		ZV_SETTING("physics/common/physics_ticks_per_second", 60, false, true),
		ZV_SETTING("physics/common/max_physics_steps_per_frame", 8, false, true),
		ZV_SETTING("physics/common/physics_jitter_fix", 0.5, false, false),
		ZV_SETTING("application/run/max_fps", 0, false, false),
		ZV_SETTING("application/run/low_processor_mode", false, false, false),
		ZV_SETTING("application/run/low_processor_mode_sleep_usec", 6900, false, false),
		ZV_SETTING("debug/settings/stdout/print_fps", false, false, false),
		ZV_SETTING("debug/settings/stdout/print_gpu_profile", false, false, false),
		ZV_SETTING("debug/settings/stdout/verbose_stdout", false, false, false),
		ZV_SETTING("debug/settings/physics_interpolation/enable_warnings", true, false, false),
		ZV_SETTING("network/limits/debugger/max_chars_per_second", 32768, false, false),
		ZV_SETTING("network/limits/debugger/max_queued_messages", 2048, false, false),
		ZV_SETTING("network/limits/debugger/max_errors_per_second", 400, false, false),
		ZV_SETTING("network/limits/debugger/max_warnings_per_second", 400, false, false),
		ZV_SETTING("debug/file_logging/enable_file_logging", false, false, false),
		ZV_SETTING("debug/file_logging/enable_file_logging.pc", true, false, false),
		ZV_SETTING("debug/file_logging/log_path", "user://logs/zorva.log", false, false),
		ZV_SETTING("debug/file_logging/max_log_files", 5, false, false),
};

const SettingDefault RENDERING_SETTINGS[] = {
		ZV_SETTING("rendering/rendering_device/driver", "vulkan", true, false),
		ZV_SETTING("rendering/rendering_device/driver.windows", "vulkan", true, false),
		ZV_SETTING("rendering/gl_compatibility/driver", "opengl3", true, false),
		ZV_SETTING("rendering/gl_compatibility/driver.windows", "opengl3", true, false),
		ZV_SETTING("rendering/renderer/rendering_method", "forward_plus", true, true),
		ZV_SETTING("rendering/renderer/rendering_method.mobile", "mobile", true, true),
		ZV_SETTING("rendering/renderer/rendering_method.web", "gl_compatibility", true, true),
};

const SettingDefault WINDOW_SETTINGS[] = {
		ZV_SETTING("display/window/dpi/allow_hidpi", true, false, false),
		ZV_SETTING("display/window/per_pixel_transparency/allowed", false, true, false),
		ZV_SETTING("application/run/load_shell_environment", false, false, false),
		ZV_SETTING("display/display_server/driver", "default", false, false),
		ZV_SETTING("display/display_server/driver.windows", "default", false, false),
		ZV_SETTING("display/window/handheld/orientation", 0, false, true),
		ZV_SETTING("display/window/vsync/vsync_mode", 1, false, true),
		ZV_SETTING("audio/driver/output_latency", 15, true, false),
		ZV_SETTING("audio/driver/output_latency.web", 50, true, false),
};
#undef ZV_SETTING

void register_settings(const SettingDefault *p_settings, int p_count) {
	for (int i = 0; i < p_count; i++) {
		_GLOBAL_DEF(p_settings[i].key, p_settings[i].value(), p_settings[i].restart, false, p_settings[i].basic);
	}
}

template <int N>
void register_settings(const SettingDefault (&p_settings)[N]) {
	register_settings(p_settings, N);
}

const char *const RENDERING_METHODS[] = {"forward_plus", "mobile", "gl_compatibility", "dummy"};

// The drivers a rendering method allows.
Vector<String> method_drivers(const String &p_method) {
	Vector<String> drivers;
	if (p_method == "forward_plus" || p_method == "mobile") {
		drivers.push_back("vulkan");
		drivers.push_back("d3d12");
	} else if (p_method == "gl_compatibility") {
		drivers.push_back("opengl3");
		drivers.push_back("opengl3_angle");
		drivers.push_back("opengl3_es");
	} else if (p_method == "dummy") {
		drivers.push_back("dummy");
	}
	return drivers;
}

// Every rendering driver of the registered display servers, each once.
Vector<String> registered_rendering_drivers() {
	Vector<String> drivers;
	for (int i = 0; i < DisplayServer::get_create_function_count(); i++) {
		for (const String &driver : DisplayServer::get_create_function_rendering_drivers(i)) {
			if (!drivers.has(driver)) {
				drivers.push_back(driver);
			}
		}
	}
	return drivers;
}

bool check_command_line_rendering(SetupChoices &r_choices) {
	if (!r_choices.rendering_method.is_empty()) {
		Vector<String> methods;
		for (const char *method : RENDERING_METHODS) {
			methods.push_back(method);
		}
		if (!methods.has(r_choices.rendering_method)) {
			const String message = vformat("Unknown rendering method '%s', aborting.\nValid options are ",
										   r_choices.rendering_method) +
								   command_line_option_list(methods);
			OS::get_singleton()->print("%s", message.utf8().get_data());
			return false;
		}
	}
	if (r_choices.rendering_driver.is_empty()) {
		return true;
	}
	const Vector<String> drivers = registered_rendering_drivers();
	if (!drivers.has(r_choices.rendering_driver)) {
		const String message =
				vformat("Unknown rendering driver '%s', aborting.\nValid options are ", r_choices.rendering_driver) +
				command_line_option_list(drivers);
		OS::get_singleton()->print("%s", message.utf8().get_data());
		return false;
	}
	if (r_choices.rendering_method.is_empty()) {
		const String &driver = r_choices.rendering_driver;
		r_choices.rendering_method = driver == "dummy"				 ? "dummy"
									 : driver.begins_with("opengl3") ? "gl_compatibility"
																	 : "forward_plus";
	}
	const Vector<String> allowed = method_drivers(r_choices.rendering_method);
	if (!allowed.has(r_choices.rendering_driver)) {
		String message = vformat("Invalid renderer/driver combination '%s' and '%s', aborting. %s only supports the "
								 "following drivers ",
								 r_choices.rendering_method, r_choices.rendering_driver, r_choices.rendering_method);
		for (const String &driver : allowed) {
			message += "'" + driver + "', ";
		}
		OS::get_singleton()->print("%s", (message + ".\n").utf8().get_data());
		return false;
	}
	return true;
}

// Window flag settings, in the order they are read; "resizable" adds its flag when false.
struct WindowFlagSetting {
	const char *key;
	DisplayServer::WindowFlags flag;
};

const WindowFlagSetting WINDOW_FLAG_SETTINGS[] = {
		{"display/window/size/resizable", DisplayServer::WINDOW_FLAG_RESIZE_DISABLED},
		{"display/window/size/minimize_disabled", DisplayServer::WINDOW_FLAG_MINIMIZE_DISABLED},
		{"display/window/size/maximize_disabled", DisplayServer::WINDOW_FLAG_MAXIMIZE_DISABLED},
		{"display/window/size/borderless", DisplayServer::WINDOW_FLAG_BORDERLESS},
		{"display/window/size/always_on_top", DisplayServer::WINDOW_FLAG_ALWAYS_ON_TOP},
		{"display/window/size/transparent", DisplayServer::WINDOW_FLAG_TRANSPARENT},
		{"display/window/size/extend_to_title", DisplayServer::WINDOW_FLAG_EXTEND_TO_TITLE},
		{"display/window/size/no_focus", DisplayServer::WINDOW_FLAG_NO_FOCUS},
		{"display/window/size/sharp_corners", DisplayServer::WINDOW_FLAG_SHARP_CORNERS},
};

void choose_window_size(StartupState &r_state) {
	if (r_state.resolution_forced) {
		return;
	}
	r_state.window_size = Vector2i(GLOBAL_GET("display/window/size/viewport_width"),
								   GLOBAL_GET("display/window/size/viewport_height"));
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings->has_setting("display/window/size/window_width_override") &&
		settings->has_setting("display/window/size/window_height_override")) {
		const int width = GLOBAL_GET("display/window/size/window_width_override");
		const int height = GLOBAL_GET("display/window/size/window_height_override");
		r_state.window_size.x = width >= 1 ? width : r_state.window_size.x;
		r_state.window_size.y = height >= 1 ? height : r_state.window_size.y;
	}
}

void choose_window_position(StartupState &r_state) {
	const int type = GLOBAL_GET("display/window/size/initial_position_type");
	if (type == 0) {
		if (!r_state.window_position_set) {
			const Vector2i position = GLOBAL_GET("display/window/size/initial_position");
			r_state.window_position = Vector2(position.x, position.y);
			r_state.window_position_set = true;
		}
		return;
	}
	if (type < 1 || type > 5 || r_state.window_screen_set) {
		return;
	}
	const int SCREENS[] = {0, -2, -2, 0, -4, -3};
	r_state.window_screen = type == 3 ? int(GLOBAL_GET("display/window/size/initial_screen")) : SCREENS[type];
	r_state.window_screen_set = true;
}

void choose_window(StartupState &r_state) {
	choose_window_size(r_state);
	for (const WindowFlagSetting &setting : WINDOW_FLAG_SETTINGS) {
		const bool value = GLOBAL_GET(setting.key);
		if (value != (setting.flag == DisplayServer::WINDOW_FLAG_RESIZE_DISABLED)) {
			r_state.window_flags |= 1 << setting.flag;
		}
	}
	r_state.window_mode = GLOBAL_GET("display/window/size/mode");
	choose_window_position(r_state);
	r_state.window_orientation = GLOBAL_GET("display/window/handheld/orientation");
	r_state.window_vsync_mode = GLOBAL_GET("display/window/vsync/vsync_mode");
	if (r_state.disable_vsync) {
		r_state.window_vsync_mode = DisplayServer::VSYNC_DISABLED;
	}
}

void choose_audio(StartupState &r_state, SetupChoices &r_choices) {
	GLOBAL_DEF_RST("audio/driver/driver", String(AudioDriverManager::get_driver(0)->get_name()));
	if (r_choices.audio_driver.is_empty()) {
		r_choices.audio_driver = GLOBAL_GET("audio/driver/driver");
	}
	r_state.audio_driver_index = 0;
	for (int i = 0; i < AudioDriverManager::get_driver_count(); i++) {
		if (r_choices.audio_driver == AudioDriverManager::get_driver(i)->get_name()) {
			r_state.audio_driver_index = i;
			break;
		}
	}
	if (!Engine::get_singleton()->get_write_movie_path().is_empty()) {
		r_state.audio_driver_index = AudioDriverManager::get_driver_count() - 1;
	}
	Engine::get_singleton()->set_audio_output_latency(GLOBAL_GET("audio/driver/output_latency"));
	if (r_state.audio_output_latency >= 1) {
		Engine::get_singleton()->set_audio_output_latency(r_state.audio_output_latency);
	}
}

} // namespace main_settings_local

using namespace main_settings_local;

void main_register_frame_settings() {
	register_settings(FRAME_SETTINGS);
	Engine *engine = Engine::get_singleton();
	engine->set_physics_ticks_per_second(GLOBAL_GET("physics/common/physics_ticks_per_second"));
	engine->set_max_physics_steps_per_frame(GLOBAL_GET("physics/common/max_physics_steps_per_frame"));
	engine->set_physics_jitter_fix(GLOBAL_GET("physics/common/physics_jitter_fix"));
	engine->set_max_fps(GLOBAL_GET("application/run/max_fps"));
}

bool main_choose_rendering(SetupChoices &r_choices) {
	register_settings(RENDERING_SETTINGS);
	if (!check_command_line_rendering(r_choices)) {
		return false;
	}
	if (r_choices.rendering_method.is_empty()) {
		r_choices.rendering_method = GLOBAL_GET("rendering/renderer/rendering_method");
		r_choices.rendering_method_source = RENDERING_SOURCE_PROJECT_SETTING;
	}
	if (r_choices.rendering_driver.is_empty()) {
		if (r_choices.rendering_method == "dummy") {
			r_choices.rendering_driver = "dummy";
		} else {
			r_choices.rendering_driver =
					GLOBAL_GET(r_choices.rendering_method == "gl_compatibility" ? "rendering/gl_compatibility/driver"
																				: "rendering/rendering_device/driver");
			r_choices.rendering_driver_source = RENDERING_SOURCE_PROJECT_SETTING;
		}
	}
	r_choices.rendering_driver = r_choices.rendering_driver.to_lower();
	return true;
}

void main_choose_window_and_audio(StartupState &r_state, SetupChoices &r_choices) {
	register_settings(WINDOW_SETTINGS);
	choose_window(r_state);
	if (r_choices.render_thread_mode == -1) {
		r_choices.separate_render_thread = int(GLOBAL_DEF("rendering/driver/threads/thread_model", 1)) == 2;
	} else {
		r_choices.separate_render_thread = r_choices.render_thread_mode == 1;
	}
	choose_audio(r_state, r_choices);
}
