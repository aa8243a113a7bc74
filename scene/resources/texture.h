#pragma once

// The texture resource bases. `Texture` is the common base of every texture;
// `Texture2D`, `TextureLayered` and `Texture3D` are the interfaces of 2D,
// layered (arrays and cubemaps) and 3D textures. Each concrete texture owns at
// most one rendering-server texture, returned by `get_rid`. The bases hold no
// state; their answers are the defaults a class without content gives.

#include "core/io/image.h"
#include "core/math/vector2.h"
#include "core/templates/rid.h"

template <typename T>
class TypedArray;

class Texture : public Resource {
	ZVCLASS(Texture, Resource);
};

class Texture2D : public Texture {
	ZVCLASS(Texture2D, Texture);

protected:
	static void _bind_methods();

public:
	virtual Image::Format get_format() const { return Image::FORMAT_MAX; }
	virtual int get_mipmap_count() const { return 0; }
	// A class that gives no width or height reports it once per process.
	virtual int get_width() const;
	virtual int get_height() const;
	virtual Vector2 get_size() const;
	virtual bool has_alpha() const { return true; }
	virtual bool has_mipmaps() const { return false; }
	// The pixels read back, or null.
	virtual Ref<Image> get_image() const { return Ref<Image>(); }
};

class TextureLayered : public Texture {
	ZVCLASS(TextureLayered, Texture);

protected:
	static void _bind_methods();

public:
	// The same numbering as the rendering server's layered-texture type.
	enum LayeredType {
		LAYERED_TYPE_2D_ARRAY,
		LAYERED_TYPE_CUBEMAP,
		LAYERED_TYPE_CUBEMAP_ARRAY,
	};

	virtual Image::Format get_format() const { return Image::FORMAT_MAX; }
	virtual LayeredType get_layered_type() const { return LAYERED_TYPE_2D_ARRAY; }
	virtual int get_width() const { return 0; }
	virtual int get_height() const { return 0; }
	virtual int get_layers() const { return 0; }
	virtual bool has_mipmaps() const { return false; }
	virtual Ref<Image> get_layer_data(int) const { return Ref<Image>(); }
};

VARIANT_ENUM_CAST(TextureLayered::LayeredType)

class Texture3D : public Texture {
	ZVCLASS(Texture3D, Texture);

	TypedArray<Image> _get_data_bind() const;

protected:
	static void _bind_methods();

public:
	virtual Image::Format get_format() const { return Image::FORMAT_MAX; }
	virtual int get_width() const { return 0; }
	virtual int get_height() const { return 0; }
	virtual int get_depth() const { return 0; }
	virtual bool has_mipmaps() const { return false; }
	// Level 0's depth slices, then each mipmap level's slices.
	virtual Vector<Ref<Image>> get_data() const { return Vector<Ref<Image>>(); }
};
