#pragma once

// Textures whose content is handed over as images: `ImageTexture` (2D),
// `ImageTextureLayered` with its kinds `Texture2DArray`, `Cubemap` and
// `CubemapArray`, and `ImageTexture3D`. Each owns one rendering-server texture
// and keeps no pixels of its own: read-backs ask the server. New content of
// another shape goes to a new server texture that is moved into the existing
// handle, so holders of the RID see it; same-shape frames update in place.
// Used from one thread at a time.

#include "scene/resources/texture.h"

class ImageTexture : public Texture2D {
	ZVCLASS(ImageTexture, Texture2D);

	mutable RID texture;
	Image::Format format = Image::FORMAT_L8;
	bool mipmaps = false;
	int w = 0;
	int h = 0;
	bool has_stored_image = false;

protected:
	static void _bind_methods();

public:
	// A new texture holding the image; null (reported) for a null or empty image.
	static Ref<ImageTexture> create_from_image(const Ref<Image> &p_image);
	void set_image(const Ref<Image> &p_image);
	// Streams pixels of the same size, format and mipmap flag into the same texture.
	void update(const Ref<Image> &p_image);
	// A zero component keeps the current size in that direction.
	void set_size_override(const Vector2i &p_size);

	String base_extension() const override { return "tex"; }
	void set_path(const String &p_path, bool p_take_over = false) override;
	// Creates a placeholder texture when none exists yet.
	RID get_rid() const override;

	Image::Format get_format() const override { return format; }
	int get_width() const override { return w; }
	int get_height() const override { return h; }
	// Only the 8-bit formats with alpha count.
	bool has_alpha() const override { return format == Image::FORMAT_LA8 || format == Image::FORMAT_RGBA8; }
	Ref<Image> get_image() const override;

	~ImageTexture() override;
};

class ImageTextureLayered : public TextureLayered {
	ZVCLASS(ImageTextureLayered, TextureLayered);

	LayeredType layered_type;
	mutable RID texture;
	Image::Format format = Image::FORMAT_L8;
	int width = 0;
	int height = 0;
	int layers = 0;
	bool mipmaps = false;

	Error _create_from_images_bind(const TypedArray<Image> &p_images);
	TypedArray<Image> _get_images() const;
	void _set_images(const TypedArray<Image> &p_images);

protected:
	static void _bind_methods();
	explicit ImageTextureLayered(LayeredType p_layered_type) : layered_type(p_layered_type) {}

public:
	// All images must share format, size and mipmap flag; cubemaps need 6
	// layers, cubemap arrays a multiple of 6.
	Error create_from_images(const Vector<Ref<Image>> &p_images);
	void update_layer(const Ref<Image> &p_image, int p_layer);

	void set_path(const String &p_path, bool p_take_over = false) override;
	RID get_rid() const override;

	Image::Format get_format() const override { return format; }
	LayeredType get_layered_type() const override { return layered_type; }
	int get_width() const override { return width; }
	int get_height() const override { return height; }
	int get_layers() const override { return layers; }
	bool has_mipmaps() const override { return mipmaps; }
	Ref<Image> get_layer_data(int p_layer) const override;

	~ImageTextureLayered() override;
};

class Texture2DArray : public ImageTextureLayered {
	ZVCLASS(Texture2DArray, ImageTextureLayered);

public:
	Texture2DArray() : ImageTextureLayered(LAYERED_TYPE_2D_ARRAY) {}
};

class Cubemap : public ImageTextureLayered {
	ZVCLASS(Cubemap, ImageTextureLayered);

public:
	Cubemap() : ImageTextureLayered(LAYERED_TYPE_CUBEMAP) {}
};

class CubemapArray : public ImageTextureLayered {
	ZVCLASS(CubemapArray, ImageTextureLayered);

public:
	CubemapArray() : ImageTextureLayered(LAYERED_TYPE_CUBEMAP_ARRAY) {}
};

class ImageTexture3D : public Texture3D {
	ZVCLASS(ImageTexture3D, Texture3D);

	mutable RID texture;
	Image::Format format = Image::FORMAT_L8;
	int width = 1;
	int height = 1;
	int depth = 1;
	bool mipmaps = false;
	bool images_set = false;

	Error _create_bind(Image::Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps,
					   const TypedArray<Image> &p_data);
	void _update_bind(const TypedArray<Image> &p_data);
	TypedArray<Image> _get_images() const;
	void _set_images(const TypedArray<Image> &p_images);

protected:
	static void _bind_methods();

public:
	// The list is checked by the rendering server, which reports a mismatch;
	// only a texture the server cannot create fails here.
	Error create(Image::Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps,
				 const Vector<Ref<Image>> &p_data);
	void update(const Vector<Ref<Image>> &p_data);

	void set_path(const String &p_path, bool p_take_over = false) override;
	RID get_rid() const override;

	Image::Format get_format() const override { return format; }
	int get_width() const override { return width; }
	int get_height() const override { return height; }
	int get_depth() const override { return depth; }
	bool has_mipmaps() const override { return mipmaps; }
	Vector<Ref<Image>> get_data() const override;

	~ImageTexture3D() override;
};
