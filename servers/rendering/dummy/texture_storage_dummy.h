#pragma once

// Texture storage of a renderer that draws nothing: each texture keeps copies
// of the images it was given, so read-backs return exactly what was stored.
// Every call takes one lock, so the storage may be used from any thread.

#include "core/io/image.h"
#include "core/os/mutex.h"
#include "core/templates/rid_owner.h"
#include "servers/rendering_server.h"

class TextureStorageDummy {
public:
	enum TextureType {
		TYPE_2D,
		TYPE_LAYERED,
		TYPE_3D,
	};

private:
	struct Texture {
		TextureType type = TYPE_2D;
		RenderingServer::TextureLayeredType layered_type = RenderingServer::TEXTURE_LAYERED_2D_ARRAY;
		Image::Format format = Image::FORMAT_L8;
		int width = 0;
		int height = 0;
		int depth = 0;
		bool mipmaps = false;
		int width_override = 0;
		int height_override = 0;
		// One image per layer (2D: one), or the 3D image list.
		Vector<Ref<Image>> images;
		String path;
	};

	mutable Mutex mutex;
	RID_Owner<Texture> texture_owner;

	static Ref<Image> copy_image(const Ref<Image> &p_image);
	static Vector<Ref<Image>> copy_images(const Vector<Ref<Image>> &p_images);
	static Ref<Image> placeholder_image();
	bool check_layers(const Vector<Ref<Image>> &p_layers, RenderingServer::TextureLayeredType p_layered_type) const;

public:
	RID texture_2d_create(const Ref<Image> &p_image);
	RID texture_2d_layered_create(const Vector<Ref<Image>> &p_layers,
								  RenderingServer::TextureLayeredType p_layered_type);
	RID texture_3d_create(Image::Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps,
						  const Vector<Ref<Image>> &p_data);
	RID texture_2d_placeholder_create();
	RID texture_2d_layered_placeholder_create(RenderingServer::TextureLayeredType p_layered_type);
	RID texture_3d_placeholder_create();
	void texture_2d_update(RID p_texture, const Ref<Image> &p_image, int p_layer);
	void texture_3d_update(RID p_texture, const Vector<Ref<Image>> &p_data);
	Ref<Image> texture_2d_get(RID p_texture) const;
	Ref<Image> texture_2d_layer_get(RID p_texture, int p_layer) const;
	Vector<Ref<Image>> texture_3d_get(RID p_texture) const;
	void texture_replace(RID p_texture, RID p_by_texture);
	void texture_set_size_override(RID p_texture, int p_width, int p_height);
	// The size a 2D texture is drawn at: its override where one is set.
	Vector2i texture_get_size(RID p_texture) const;
	void texture_set_path(RID p_texture, const String &p_path);
	String texture_get_path(RID p_texture) const;
	Image::Format texture_get_format(RID p_texture) const;
	bool owns_texture(RID p_rid) const;
	// False when p_rid names no texture here.
	bool free(RID p_rid);
	uint32_t get_texture_count() const;
};
