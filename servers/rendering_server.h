#pragma once

// RenderingServer: the interface through which the engine hands the renderer
// its work. The frame calls `sync` then `draw` once per frame on the main
// thread; set-up and clean-up call `init` and `finish`. One instance, the
// singleton, exists between the second set-up phase and clean-up.

#include "core/math/color.h"
#include "core/object/object.h"

class RenderingServer : public Object {
	ZVCLASS(RenderingServer, Object);

	static RenderingServer *singleton;

public:
	static RenderingServer *get_singleton() { return singleton; }

	virtual void init() = 0;
	virtual void finish() = 0;
	virtual void sync() = 0;
	// p_frame_step is the scaled process step in seconds.
	virtual void draw(bool p_present, double p_frame_step) = 0;
	virtual bool has_changed() const = 0;
	virtual void set_default_clear_color(const Color &p_color) = 0;
	virtual void global_shader_parameters_clear() = 0;

	void set_render_loop_enabled(bool p_enabled) { render_loop_enabled = p_enabled; }
	bool is_render_loop_enabled() const { return render_loop_enabled; }
	void set_print_gpu_profile(bool p_enabled) { print_gpu_profile = p_enabled; }
	bool is_printing_gpu_profile() const { return print_gpu_profile; }

	RenderingServer();
	~RenderingServer() override;

private:
	bool render_loop_enabled = true;
	bool print_gpu_profile = false;
};
