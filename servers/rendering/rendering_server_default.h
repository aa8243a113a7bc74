#pragma once

// The rendering server the runtime creates. With no rendering device (a
// headless run) it renders nothing: frames are counted, nothing ever changes,
// and the clear colour is only remembered. Textures keep the images they are
// given, so everything read back is what was stored. It holds no meshes and no
// viewports, measures no frame and knows no adapter; the profiling switch is
// only kept.

#include "servers/rendering/dummy/texture_storage_dummy.h"
#include "servers/rendering_server.h"

#include <cstdint>

class RenderingServerDefault : public RenderingServer {
	ZVCLASS(RenderingServerDefault, RenderingServer);

	bool create_thread = false;
	uint64_t frames_drawn = 0;
	Color default_clear_color;
	Ref<Image> boot_image;
	Color boot_color;
	RenderingServerEnums::SplashStretchMode boot_stretch_mode = RenderingServerEnums::SPLASH_STRETCH_MODE_DISABLED;
	bool boot_use_filter = true;
	bool frame_profiling = false;
	TextureStorageDummy texture_storage;

public:
	void init() override {}
	void finish() override {}
	void sync() override {}
	void draw(bool, double) override { frames_drawn++; }
	bool has_changed() const override { return false; }
	void set_default_clear_color(const Color &p_color) override { default_clear_color = p_color; }
	Color get_default_clear_color() const { return default_clear_color; }
	// Nothing is drawn: the boot image and its placement are only kept.
	void set_boot_image_with_stretch(const Ref<Image> &p_image, const Color &p_color,
									 RenderingServerEnums::SplashStretchMode p_stretch_mode,
									 bool p_use_filter = true) override {
		boot_image = p_image;
		boot_color = p_color;
		boot_stretch_mode = p_stretch_mode;
		boot_use_filter = p_use_filter;
	}
	Ref<Image> get_boot_image() const { return boot_image; }
	Color get_boot_color() const { return boot_color; }
	RenderingServerEnums::SplashStretchMode get_boot_stretch_mode() const { return boot_stretch_mode; }
	bool is_boot_image_filtered() const { return boot_use_filter; }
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

	RID texture_2d_create(const Ref<Image> &p_image) override;
	RID texture_2d_layered_create(const Vector<Ref<Image>> &p_layers, TextureLayeredType p_layered_type) override;
	RID texture_3d_create(Image::Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps,
						  const Vector<Ref<Image>> &p_data) override;
	RID texture_2d_placeholder_create() override;
	RID texture_2d_layered_placeholder_create(TextureLayeredType p_layered_type) override;
	RID texture_3d_placeholder_create() override;
	void texture_2d_update(RID p_texture, const Ref<Image> &p_image, int p_layer = 0) override;
	void texture_3d_update(RID p_texture, const Vector<Ref<Image>> &p_data) override;
	Ref<Image> texture_2d_get(RID p_texture) const override;
	Ref<Image> texture_2d_layer_get(RID p_texture, int p_layer) const override;
	Vector<Ref<Image>> texture_3d_get(RID p_texture) const override;
	void texture_replace(RID p_texture, RID p_by_texture) override;
	void texture_set_size_override(RID p_texture, int p_width, int p_height) override;
	void texture_set_path(RID p_texture, const String &p_path) override;
	String texture_get_path(RID p_texture) const override;
	Image::Format texture_get_format(RID p_texture) const override;
	void free_rid(RID p_rid) override;
	RID viewport_for_screen(int) const override { return RID(); }
	RID viewport_get_texture(RID) const override { return RID(); }
	bool viewport_is_using_hdr_2d(RID) const override { return false; }
	void viewport_set_measure_render_time(RID, bool) override {}
	double viewport_get_measured_render_time_cpu(RID) const override { return 0.0; }
	double viewport_get_measured_render_time_gpu(RID) const override { return 0.0; }
	double get_frame_setup_time_cpu() const override { return 0.0; }
	const TextureStorageDummy &get_texture_storage() const { return texture_storage; }

	explicit RenderingServerDefault(bool p_create_thread = false) : create_thread(p_create_thread) {}
};
