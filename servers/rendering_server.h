#pragma once

// RenderingServer: the interface through which the engine hands the renderer
// its work. The frame calls `sync` then `draw` once per frame on the main
// thread; set-up and clean-up call `init` and `finish`. One instance, the
// singleton, exists between the second set-up phase and clean-up.

#include "core/math/color.h"
#include "core/object/object.h"
#include "core/templates/list.h"
#include "servers/rendering/rendering_server_types.h"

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

	// Usage reports: one record per live texture or stored mesh, appended to the list.
	virtual void texture_list_usage(List<RenderingServerTypes::TextureInfo> *r_info) = 0;
	virtual void mesh_list_usage(List<RenderingServerTypes::MeshInfo> *r_info) = 0;

	// Frame profiling: while enabled, the areas measured in the last profiled
	// frame and that frame's number; empty when nothing was measured.
	virtual void set_frame_profiling_enabled(bool p_enable) = 0;
	virtual Vector<RenderingServerTypes::FrameProfileArea> get_frame_profile() = 0;
	virtual uint64_t get_frame_profile_frame() = 0;
	// Whether the renderer supports a feature tag (a texture compression such as "s3tc").
	virtual bool has_os_feature(const String &p_feature) const = 0;
	// The display adapter in use; empty when the renderer reports none.
	virtual String get_video_adapter_name() const = 0;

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
