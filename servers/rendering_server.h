#pragma once

// RenderingServer: the interface through which the engine hands the renderer
// its work. The frame calls `sync` then `draw` once per frame on the main
// thread; set-up and clean-up call `init` and `finish`. One instance, the
// singleton, exists between the second set-up phase and clean-up.
//
// Textures are handles (RID) the server owns; creation returns the handle at
// once. The texture calls may come from any thread.

#include "core/io/image.h"
#include "core/math/color.h"
#include "core/object/object.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "servers/rendering/rendering_server_enums.h"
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
	// The picture shown on p_color while the project loads, placed by the stretch mode.
	virtual void set_boot_image_with_stretch(const Ref<Image> &p_image, const Color &p_color,
											 RenderingServerEnums::SplashStretchMode p_stretch_mode,
											 bool p_use_filter = true) = 0;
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

	// The same numbering as TextureLayered::LayeredType.
	enum TextureLayeredType {
		TEXTURE_LAYERED_2D_ARRAY,
		TEXTURE_LAYERED_CUBEMAP,
		TEXTURE_LAYERED_CUBEMAP_ARRAY,
	};

	virtual RID texture_2d_create(const Ref<Image> &p_image) = 0;
	// The server checks the layers itself; the handle is invalid only when none could be allocated.
	virtual RID texture_2d_layered_create(const Vector<Ref<Image>> &p_layers, TextureLayeredType p_layered_type) = 0;
	// p_data: level 0's depth slices, then each mipmap level's slices.
	virtual RID texture_3d_create(Image::Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps,
								  const Vector<Ref<Image>> &p_data) = 0;
	virtual RID texture_2d_placeholder_create() = 0;
	virtual RID texture_2d_layered_placeholder_create(TextureLayeredType p_layered_type) = 0;
	virtual RID texture_3d_placeholder_create() = 0;
	// Replaces one layer's pixels with an image of the same size and format.
	virtual void texture_2d_update(RID p_texture, const Ref<Image> &p_image, int p_layer = 0) = 0;
	virtual void texture_3d_update(RID p_texture, const Vector<Ref<Image>> &p_data) = 0;
	// Read-backs: new images the caller may change.
	virtual Ref<Image> texture_2d_get(RID p_texture) const = 0;
	virtual Ref<Image> texture_2d_layer_get(RID p_texture, int p_layer) const = 0;
	virtual Vector<Ref<Image>> texture_3d_get(RID p_texture) const = 0;
	// p_texture takes over the content created under p_by_texture, which is freed.
	virtual void texture_replace(RID p_texture, RID p_by_texture) = 0;
	virtual void texture_set_size_override(RID p_texture, int p_width, int p_height) = 0;
	virtual void texture_set_path(RID p_texture, const String &p_path) = 0;
	virtual String texture_get_path(RID p_texture) const = 0;
	virtual Image::Format texture_get_format(RID p_texture) const = 0;
	virtual void free_rid(RID p_rid) = 0;

	// Viewports: the one attached to a screen or window (invalid when none is),
	// its texture, whether it renders 2D in linear HDR, and its render times in
	// milliseconds, measured while measuring is switched on.
	virtual RID viewport_for_screen(int p_screen) const = 0;
	virtual RID viewport_get_texture(RID p_viewport) const = 0;
	virtual bool viewport_is_using_hdr_2d(RID p_viewport) const = 0;
	virtual void viewport_set_measure_render_time(RID p_viewport, bool p_enable) = 0;
	virtual double viewport_get_measured_render_time_cpu(RID p_viewport) const = 0;
	virtual double viewport_get_measured_render_time_gpu(RID p_viewport) const = 0;
	// The CPU time of the last frame's set-up, in milliseconds.
	virtual double get_frame_setup_time_cpu() const = 0;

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
