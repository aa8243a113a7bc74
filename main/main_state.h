#pragma once

// The main module's process-wide state, shared by the files of the set-up
// phases, the frame and clean-up: the start-up state, the frame timing and the
// objects Main owns. Main thread only.

#include "main/frame_timing.h"
#include "main/startup_state.h"

class AudioServer;
class DisplayServer;
class Engine;
class Input;
class InputMap;
class Logger;
class MovieWriter;
class Time;
class MessageQueue;
class PackedData;
class Performance;
class PhysicsServer2D;
class PhysicsServer2DManager;
class PhysicsServer3D;
class PhysicsServer3DManager;
class ProjectSettings;
class RenderingServer;
class TextServerManager;
class TranslationServer;
class ThemeDB;
class XRServer;

struct MainFrameStats {
	int iterating = 0;
	uint64_t last_ticks = 0;
	uint32_t frame_usec = 0;
	uint32_t frames = 0;
	int hide_fps_reports = 3;
	uint64_t process_max = 0;
	uint64_t physics_process_max = 0;
	uint64_t navigation_process_max = 0;
	bool redraw_forced = false;
};

struct MainState {
	StartupState startup;
	SetupChoices choices;
	FrameClock clock;
	VsyncSmoother vsync;
	MainFrameStats frame;
	bool start_success = false;
	int text_driver_index = -1;

	Engine *engine = nullptr;
	Time *time = nullptr;
	// The log file set-up started, if any; clean-up stops it.
	Logger *file_logger = nullptr;
	InputMap *input_map = nullptr;
	ProjectSettings *globals = nullptr;
	PackedData *packed_data = nullptr;
	Performance *performance = nullptr;
	TranslationServer *translation_server = nullptr;
	MessageQueue *message_queue = nullptr;
	TextServerManager *text_server_manager = nullptr;
	PhysicsServer3DManager *physics_server_3d_manager = nullptr;
	PhysicsServer2DManager *physics_server_2d_manager = nullptr;
	DisplayServer *display_server = nullptr;
	RenderingServer *rendering_server = nullptr;
	AudioServer *audio_server = nullptr;
	Input *input = nullptr;
	XRServer *xr_server = nullptr;
	ThemeDB *theme_db = nullptr;
	// The registered writer that records the movie path, not owned; null when not recording.
	MovieWriter *movie_writer = nullptr;
	PhysicsServer3D *physics_server_3d = nullptr;
	PhysicsServer2D *physics_server_2d = nullptr;
};

MainState &main_state();

// The choices of the first phase that turn settings and options into the
// rendering, window and audio requests; false after printing a failure.
bool main_choose_rendering(SetupChoices &r_choices);
void main_choose_window_and_audio(StartupState &r_state, SetupChoices &r_choices);
// The settings of the start-up, frame and logging groups.
void main_register_frame_settings();
// Creates the display server the start-up state asks for, falling back to the
// other registered servers except the last (headless) one; the creation error
// when none can be created.
Error main_create_display_server(StartupState &r_state, const String &p_rendering_driver,
								 DisplayServer *&r_display_server);
