#pragma once

// What the command line and the first set-up phase decide for the rest of the
// run: requested drivers, the main window request, frame limits, the quit
// count and the option flags (StartupState), and the values only the first
// phase consumes (SetupChoices). Written once on the main thread during
// set-up, read afterwards by the later phases and the frame.

#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

#include <cstdint>

struct StartupState {
	String display_driver;
	String text_driver;
	String tablet_driver;
	String accessibility_driver;
	int32_t audio_driver_index = -1;
	String locale;
	String log_file;
	int32_t window_mode = 0;
	int32_t window_flags = 0;
	Vector2i window_size = Vector2i(1152, 648);
	int32_t window_screen = -2;
	bool window_screen_set = false;
	Vector2 window_position;
	bool window_position_set = false;
	int32_t window_orientation = 0;
	int32_t window_vsync_mode = 1;
	int32_t fixed_fps = -1;
	int32_t max_fps = -1;
	int32_t frame_delay = 0;
	int32_t audio_output_latency = 0;
	uint64_t quit_after = 0;
	int64_t editor_pid = 0;
	int64_t embed_parent_window_id = 0;
	int32_t accessibility_mode = 0;
	bool accessibility_mode_set = false;
	bool fullscreen_requested = false;
	bool maximized_requested = false;
	bool windowed_requested = false;
	bool always_on_top_requested = false;
	bool resolution_forced = false;
	bool single_window = false;
	bool disable_render_loop = false;
	bool disable_vsync = false;
	bool print_fps = false;
	bool profiling = false;
	bool gpu_profile = false;
	bool show_help = false;
};

// Where a rendering choice came from, as the OS is told.
enum RenderingSource {
	RENDERING_SOURCE_DEFAULT,
	RENDERING_SOURCE_PROJECT_SETTING,
	RENDERING_SOURCE_COMMAND_LINE,
};

struct SetupChoices {
	String audio_driver;
	String rendering_method;
	String rendering_driver;
	RenderingSource rendering_driver_source = RENDERING_SOURCE_DEFAULT;
	RenderingSource rendering_method_source = RENDERING_SOURCE_DEFAULT;
	bool quiet = false;
	// -1 not given, 0 on the main thread, 1 on a thread of its own.
	int render_thread_mode = -1;
	bool separate_render_thread = false;
	String debug_uri;
	Vector<String> breakpoints;
	bool skip_breakpoints = false;
	bool ignore_error_breaks = false;
	bool delta_smoothing_override = false;
	int gpu_index = -1;
	bool gpu_validation = false;
	bool generate_spirv_debug_info = false;
	bool debug_stdout = false;
	List<String> main_args;
	List<String> user_args;
};
