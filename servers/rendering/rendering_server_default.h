#pragma once

// The rendering server the runtime creates. With no rendering device (a
// headless run) it renders nothing: frames are counted, nothing ever changes,
// and the clear colour is only remembered. It holds no textures or meshes,
// measures no frame and knows no adapter; the profiling switch is only kept.

#include "servers/rendering_server.h"

#include <cstdint>

class RenderingServerDefault : public RenderingServer {
	ZVCLASS(RenderingServerDefault, RenderingServer);

	bool create_thread = false;
	uint64_t frames_drawn = 0;
	Color default_clear_color;
	bool frame_profiling = false;

public:
	void init() override {}
	void finish() override {}
	void sync() override {}
	void draw(bool, double) override { frames_drawn++; }
	bool has_changed() const override { return false; }
	void set_default_clear_color(const Color &p_color) override { default_clear_color = p_color; }
	Color get_default_clear_color() const { return default_clear_color; }
	void global_shader_parameters_clear() override {}
	void texture_list_usage(List<RenderingServerTypes::TextureInfo> *) override {}
	void mesh_list_usage(List<RenderingServerTypes::MeshInfo> *) override {}
	void set_frame_profiling_enabled(bool p_enable) override { frame_profiling = p_enable; }
	bool is_frame_profiling_enabled() const { return frame_profiling; }
	Vector<RenderingServerTypes::FrameProfileArea> get_frame_profile() override { return {}; }
	uint64_t get_frame_profile_frame() override { return 0; }
	bool has_os_feature(const String &) const override { return false; }
	String get_video_adapter_name() const override { return String(); }
	uint64_t get_frames_drawn() const { return frames_drawn; }
	bool is_threaded() const { return create_thread; }

	explicit RenderingServerDefault(bool p_create_thread = false) : create_thread(p_create_thread) {}
};
