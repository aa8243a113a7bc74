#pragma once

// DisplayServer: windows, screens and the platform's event pump, behind one
// interface that the run loop, the frame and the scene tree call. Display
// servers register a creation function under a name at start-up; set-up picks
// one by index and the created server becomes the singleton until it is deleted.
// The headless server is registered last and is never a fallback target.
// Main thread only.

#include "core/error/error_list.h"
#include "core/math/vector2i.h"
#include "core/object/object.h"
#include "core/templates/vector.h"

class Image;
template <typename T>
class Ref;

class DisplayServer : public Object {
	ZVCLASS(DisplayServer, Object);

	static DisplayServer *singleton;

	// What the debugger's break loop calls between its idle waits.
	static void _process_and_drop_events_for_debugger();

public:
	enum WindowMode {
		WINDOW_MODE_WINDOWED,
		WINDOW_MODE_MINIMIZED,
		WINDOW_MODE_MAXIMIZED,
		WINDOW_MODE_FULLSCREEN,
		WINDOW_MODE_EXCLUSIVE_FULLSCREEN,
	};

	enum WindowFlags {
		WINDOW_FLAG_RESIZE_DISABLED,
		WINDOW_FLAG_BORDERLESS,
		WINDOW_FLAG_ALWAYS_ON_TOP,
		WINDOW_FLAG_TRANSPARENT,
		WINDOW_FLAG_NO_FOCUS,
		WINDOW_FLAG_POPUP,
		WINDOW_FLAG_EXTEND_TO_TITLE,
		WINDOW_FLAG_MOUSE_PASSTHROUGH,
		WINDOW_FLAG_SHARP_CORNERS,
		WINDOW_FLAG_EXCLUDE_FROM_CAPTURE,
		WINDOW_FLAG_POPUP_WM_HINT,
		WINDOW_FLAG_MINIMIZE_DISABLED,
		WINDOW_FLAG_MAXIMIZE_DISABLED,
		WINDOW_FLAG_MAX,
	};

	// A project setting may hold any integer: the fixed type keeps such a value
	// representable on its way to the display server.
	enum VSyncMode : int {
		VSYNC_DISABLED,
		VSYNC_ENABLED,
		VSYNC_ADAPTIVE,
		VSYNC_MAILBOX,
	};

	enum Feature {
		FEATURE_GLOBAL_MENU,
		FEATURE_SUBWINDOWS,
		FEATURE_TOUCHSCREEN,
		FEATURE_MOUSE,
		FEATURE_MOUSE_WARP,
		FEATURE_CLIPBOARD,
		FEATURE_VIRTUAL_KEYBOARD,
		FEATURE_CURSOR_SHAPE,
		FEATURE_CUSTOM_CURSOR_SHAPE,
		FEATURE_NATIVE_DIALOG,
		FEATURE_IME,
		FEATURE_WINDOW_TRANSPARENCY,
		FEATURE_HIDPI,
		FEATURE_ICON,
		FEATURE_NATIVE_ICON,
		FEATURE_ORIENTATION,
		FEATURE_SWAP_BUFFERS,
		FEATURE_KEEP_SCREEN_ON,
		FEATURE_CLIPBOARD_PRIMARY,
		FEATURE_TEXT_TO_SPEECH,
		FEATURE_EXTEND_TO_TITLE,
		FEATURE_SCREEN_CAPTURE,
		FEATURE_STATUS_INDICATOR,
		FEATURE_NATIVE_HELP,
		FEATURE_NATIVE_DIALOG_INPUT,
		FEATURE_NATIVE_DIALOG_FILE,
		FEATURE_NATIVE_DIALOG_FILE_EXTRA,
		FEATURE_WINDOW_DRAG,
		FEATURE_SCREEN_EXCLUDE_FROM_CAPTURE,
		FEATURE_WINDOW_EMBEDDING,
		FEATURE_NATIVE_DIALOG_FILE_MIME,
		FEATURE_EMOJI_AND_SYMBOL_PICKER,
		FEATURE_NATIVE_COLOR_PICKER,
		FEATURE_SELF_FITTING_WINDOWS,
		FEATURE_ACCESSIBILITY_SCREEN_READER,
	};

	typedef int WindowID;
	static constexpr WindowID MAIN_WINDOW_ID = 0;
	static constexpr WindowID INVALID_WINDOW_ID = -1;
	static constexpr int SCREEN_PRIMARY = -2;

	// Creates a server for the main window; r_error tells why it could not.
	typedef DisplayServer *(*CreateFunction)(const String &p_rendering_driver, WindowMode p_mode,
											 VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i *p_position,
											 const Vector2i &p_resolution, int p_screen, int64_t p_parent_window,
											 Error &r_error);
	typedef Vector<String> (*GetRenderingDriversFunction)();

	static DisplayServer *get_singleton() { return singleton; }

	// Registration; the registry holds at most MAX_SERVERS entries.
	static constexpr int MAX_SERVERS = 64;
	static void register_create_function(const char *p_name, CreateFunction p_function,
										 GetRenderingDriversFunction p_get_drivers);
	static int get_create_function_count();
	static const char *get_create_function_name(int p_index);
	static Vector<String> get_create_function_rendering_drivers(int p_index);
	static DisplayServer *create(int p_index, const String &p_rendering_driver, WindowMode p_mode,
								 VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i *p_position,
								 const Vector2i &p_resolution, int p_screen, int64_t p_parent_window, Error &r_error);
	// Empties the registry (test programs register their own servers).
	static void unregister_all_create_functions();

	virtual bool has_feature(Feature p_feature) const = 0;
	virtual String get_name() const = 0;
	virtual void process_events() = 0;
	// Handles pending window events and drops the input events they produce;
	// the base server has no events of its own, so it does nothing.
	virtual void force_process_and_drop_events() {}
	// Lets another process (the debugger front end) take the focus.
	virtual void enable_for_stealing_focus(int64_t p_pid) { (void)p_pid; }

	virtual void window_set_title(const String &p_title, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_set_mode(WindowMode p_mode, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual WindowMode window_get_mode(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_flag(WindowFlags p_flag, bool p_enabled, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual bool window_get_flag(WindowFlags p_flag, WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual bool window_can_draw(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual bool can_any_window_draw() const = 0;
	virtual void window_move_to_foreground(WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_set_vsync_mode(VSyncMode p_vsync_mode, WindowID p_window = MAIN_WINDOW_ID);
	virtual VSyncMode window_get_vsync_mode(WindowID p_window) const;
	// Outputs drawn besides the windows (an XR headset, a movie).
	virtual int get_display_server_extra_outputs() const { return 0; }
	virtual bool is_touchscreen_available() const;
	virtual int tablet_get_driver_count() const { return 0; }
	virtual String tablet_get_driver_name(int) const { return String(); }
	virtual String tablet_get_current_driver() const { return String(); }
	virtual void tablet_set_current_driver(const String &) {}
	// The icon of every window, from an image or an icon file; only servers
	// with FEATURE_ICON or FEATURE_NATIVE_ICON show one.
	virtual void set_icon(const Ref<Image> &) {}
	virtual void set_native_icon(const String &) {}

	// Becomes the singleton and lets a stopped debugger keep its window
	// responsive through it.
	DisplayServer();
	~DisplayServer() override;
};
