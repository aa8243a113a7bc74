#pragma once

// The display server of a run without windows: no screens, no events, no
// feature, and a main window that never draws. `--headless` and dedicated
// servers run on it; it is registered last and never chosen as a fallback.

#include "servers/display_server.h"

class DisplayServerHeadless : public DisplayServer {
	ZVCLASS(DisplayServerHeadless, DisplayServer);

	String title;
	WindowMode mode = WINDOW_MODE_WINDOWED;
	uint32_t flags = 0;

public:
	static void register_headless_driver();
	static Vector<String> get_rendering_drivers_func();
	static DisplayServer *create_func(const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode,
									  uint32_t p_flags, const Vector2i *p_position, const Vector2i &p_resolution,
									  int p_screen, int64_t p_parent_window, Error &r_error);

	bool has_feature(Feature) const override { return false; }
	String get_name() const override { return "headless"; }
	void process_events() override {}
	// Main thread only; with no events there is nothing to drop.
	void force_process_and_drop_events() override;

	void window_set_title(const String &p_title, WindowID) override { title = p_title; }
	String window_get_title() const { return title; }
	void window_set_mode(WindowMode p_mode, WindowID) override { mode = p_mode; }
	WindowMode window_get_mode(WindowID) const override { return mode; }
	void window_set_flag(WindowFlags p_flag, bool p_enabled, WindowID) override;
	bool window_get_flag(WindowFlags p_flag, WindowID) const override;
	bool window_can_draw(WindowID) const override { return false; }
	bool can_any_window_draw() const override { return false; }
	// There is no window to raise.
	void window_move_to_foreground(WindowID) override {}
	VSyncMode window_get_vsync_mode(WindowID) const override { return VSYNC_DISABLED; }
	void window_set_vsync_mode(VSyncMode, WindowID) override {}
};
