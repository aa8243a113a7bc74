#include "scene/resources/image_texture.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/typed_array.h"
#include "servers/rendering_server.h"

namespace image_texture_local {

constexpr uint32_t STORED_CONTENT_USAGE =
		PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL | PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT;

// Frees a texture handle on the server, which must still exist.
void free_texture(RID p_texture) {
	if (p_texture.is_null()) {
		return;
	}
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL(rs);
	rs->free_rid(p_texture);
}

void set_texture_path(RID p_texture, const String &p_path) {
	if (p_texture.is_valid() && RenderingServer::get_singleton()) {
		RenderingServer::get_singleton()->texture_set_path(p_texture, p_path);
	}
}

// Moves a newly created texture into an existing handle, or makes it the handle.
void adopt_texture(RID &r_texture, RID p_new_texture) {
	if (r_texture.is_valid()) {
		RenderingServer::get_singleton()->texture_replace(r_texture, p_new_texture);
	} else {
		r_texture = p_new_texture;
	}
}

Vector<Ref<Image>> to_image_list(const TypedArray<Image> &p_images) {
	Vector<Ref<Image>> list;
	list.resize(p_images.size());
	for (int i = 0; i < p_images.size(); i++) {
		list.set(i, Ref<Image>(Object::cast_to<Image>(p_images[i].get_validated_object())));
	}
	return list;
}

TypedArray<Image> to_typed_array(const Vector<Ref<Image>> &p_images) {
	TypedArray<Image> array;
	for (const Ref<Image> &image : p_images) {
		array.push_back(Variant(image.ptr()));
	}
	return array;
}

} // namespace image_texture_local

// ImageTexture

Ref<ImageTexture> ImageTexture::create_from_image(const Ref<Image> &p_image) {
	ERR_FAIL_COND_V_MSG(p_image.is_null(), Ref<ImageTexture>(), "Invalid image: null");
	ERR_FAIL_COND_V_MSG(p_image->is_empty(), Ref<ImageTexture>(), "Invalid image: image is empty");
	Ref<ImageTexture> texture;
	texture.instantiate();
	texture->set_image(p_image);
	return texture;
}

void ImageTexture::set_image(const Ref<Image> &p_image) {
	if (p_image.is_null() || p_image->is_empty()) {
		// A resource loaded with no image stays empty without a report.
		if (has_stored_image) {
			ERR_PRINT("Invalid image");
		}
		return;
	}
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL(rs);
	w = p_image->get_width();
	h = p_image->get_height();
	format = p_image->get_format();
	mipmaps = p_image->has_mipmaps();
	image_texture_local::adopt_texture(texture, rs->texture_2d_create(p_image));
	notify_property_list_changed();
	emit_changed();
	has_stored_image = true;
}

void ImageTexture::update(const Ref<Image> &p_image) {
	ERR_FAIL_COND_MSG(p_image.is_null(), "Invalid image");
	ERR_FAIL_COND_MSG(texture.is_null(), "Texture is not initialized.");
	ERR_FAIL_COND_MSG(p_image->get_width() != w || p_image->get_height() != h,
					  "The new image dimensions must match the texture size.");
	ERR_FAIL_COND_MSG(p_image->get_format() != format, "The new image format must match the texture's image format.");
	ERR_FAIL_COND_MSG(mipmaps != p_image->has_mipmaps(), "The new image mipmaps configuration must match the "
														 "texture's image mipmaps configuration");
	RenderingServer::get_singleton()->texture_2d_update(texture, p_image, 0);
	notify_property_list_changed();
	emit_changed();
	has_stored_image = true;
}

void ImageTexture::set_size_override(const Vector2i &p_size) {
	if (p_size.x != 0) {
		w = p_size.x;
	}
	if (p_size.y != 0) {
		h = p_size.y;
	}
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL(rs);
	rs->texture_set_size_override(texture, w, h);
}

void ImageTexture::set_path(const String &p_path, bool p_take_over) {
	image_texture_local::set_texture_path(texture, p_path);
	Resource::set_path(p_path, p_take_over);
}

RID ImageTexture::get_rid() const {
	if (texture.is_null() && RenderingServer::get_singleton()) {
		texture = RenderingServer::get_singleton()->texture_2d_placeholder_create();
	}
	return texture;
}

Ref<Image> ImageTexture::get_image() const {
	if (!has_stored_image) {
		return Ref<Image>();
	}
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL_V(rs, Ref<Image>());
	return rs->texture_2d_get(texture);
}

ImageTexture::~ImageTexture() {
	image_texture_local::free_texture(texture);
}

void ImageTexture::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_static_method(cls, "create_from_image", &ImageTexture::create_from_image);
	ClassDB::bind_method("set_image", &ImageTexture::set_image);
	ClassDB::bind_method("update", &ImageTexture::update);
	ClassDB::bind_method("set_size_override", &ImageTexture::set_size_override);
	ClassDB::bind_method("_set_image", &ImageTexture::set_image);
	ClassDB::add_property(cls,
						  PropertyInfo(Variant::OBJECT, "image", PROPERTY_HINT_RESOURCE_TYPE, "Image",
									   image_texture_local::STORED_CONTENT_USAGE),
						  "_set_image", "get_image");
}

// ImageTextureLayered

Error ImageTextureLayered::create_from_images(const Vector<Ref<Image>> &p_images) {
	const int new_layers = p_images.size();
	ERR_FAIL_COND_V(new_layers == 0, ERR_INVALID_PARAMETER);
	if (layered_type == LAYERED_TYPE_CUBEMAP) {
		ERR_FAIL_COND_V_MSG(new_layers != 6, ERR_INVALID_PARAMETER, "Cubemaps require exactly 6 layers");
	} else if (layered_type == LAYERED_TYPE_CUBEMAP_ARRAY) {
		ERR_FAIL_COND_V_MSG((new_layers % 6) != 0, ERR_INVALID_PARAMETER,
							"Cubemap array layers must be a multiple of 6");
	}
	ERR_FAIL_COND_V(p_images[0].is_null() || p_images[0]->is_empty(), ERR_INVALID_PARAMETER);
	const Image::Format new_format = p_images[0]->get_format();
	const int new_width = p_images[0]->get_width();
	const int new_height = p_images[0]->get_height();
	const bool new_mipmaps = p_images[0]->has_mipmaps();
	for (int i = 1; i < new_layers; i++) {
		ERR_FAIL_COND_V(p_images[i].is_null(), ERR_INVALID_PARAMETER);
		ERR_FAIL_COND_V_MSG(p_images[i]->get_format() != new_format, ERR_INVALID_PARAMETER,
							"All images must share the same format");
		ERR_FAIL_COND_V_MSG(p_images[i]->get_width() != new_width || p_images[i]->get_height() != new_height,
							ERR_INVALID_PARAMETER, "All images must share the same dimensions");
		ERR_FAIL_COND_V_MSG(p_images[i]->has_mipmaps() != new_mipmaps, ERR_INVALID_PARAMETER,
							"All images must share the usage of mipmaps");
	}
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL_V(rs, ERR_CANT_CREATE);
	const RID new_texture = rs->texture_2d_layered_create(p_images, RenderingServer::TextureLayeredType(layered_type));
	ERR_FAIL_COND_V(!new_texture.is_valid(), ERR_CANT_CREATE);
	image_texture_local::adopt_texture(texture, new_texture);
	format = new_format;
	width = new_width;
	height = new_height;
	layers = new_layers;
	mipmaps = new_mipmaps;
	return OK;
}

void ImageTextureLayered::update_layer(const Ref<Image> &p_image, int p_layer) {
	ERR_FAIL_COND_MSG(texture.is_null(), "Texture is not initialized.");
	ERR_FAIL_COND_MSG(p_image.is_null(), "Invalid image.");
	ERR_FAIL_COND_MSG(p_image->get_format() != format, "Image format must match texture's image format.");
	ERR_FAIL_COND_MSG(p_image->get_width() != width || p_image->get_height() != height,
					  "Image size must match texture's image size.");
	ERR_FAIL_COND_MSG(p_image->has_mipmaps() != mipmaps,
					  "Image mipmap configuration must match texture's image mipmap configuration.");
	ERR_FAIL_INDEX_MSG(p_layer, layers, "Layer index is out of bounds.");
	RenderingServer::get_singleton()->texture_2d_update(texture, p_image, p_layer);
}

Ref<Image> ImageTextureLayered::get_layer_data(int p_layer) const {
	ERR_FAIL_INDEX_V(p_layer, layers, Ref<Image>());
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL_V(rs, Ref<Image>());
	return rs->texture_2d_layer_get(texture, p_layer);
}

void ImageTextureLayered::set_path(const String &p_path, bool p_take_over) {
	image_texture_local::set_texture_path(texture, p_path);
	Resource::set_path(p_path, p_take_over);
}

RID ImageTextureLayered::get_rid() const {
	if (texture.is_null() && RenderingServer::get_singleton()) {
		texture = RenderingServer::get_singleton()->texture_2d_layered_placeholder_create(
				RenderingServer::TextureLayeredType(layered_type));
	}
	return texture;
}

Error ImageTextureLayered::_create_from_images_bind(const TypedArray<Image> &p_images) {
	for (int i = 0; i < p_images.size(); i++) {
		const Ref<Image> img(Object::cast_to<Image>(p_images[i].get_validated_object()));
		ERR_FAIL_COND_V(img.is_null(), ERR_INVALID_PARAMETER);
	}
	return create_from_images(image_texture_local::to_image_list(p_images));
}

TypedArray<Image> ImageTextureLayered::_get_images() const {
	TypedArray<Image> images;
	for (int i = 0; i < layers; i++) {
		images.push_back(Variant(get_layer_data(i).ptr()));
	}
	return images;
}

void ImageTextureLayered::_set_images(const TypedArray<Image> &p_images) {
	ERR_FAIL_COND(_create_from_images_bind(p_images) != OK);
}

ImageTextureLayered::~ImageTextureLayered() {
	image_texture_local::free_texture(texture);
}

void ImageTextureLayered::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_method("create_from_images", &ImageTextureLayered::_create_from_images_bind);
	ClassDB::bind_method("update_layer", &ImageTextureLayered::update_layer);
	ClassDB::bind_method("_get_images", &ImageTextureLayered::_get_images);
	ClassDB::bind_method("_set_images", &ImageTextureLayered::_set_images);
	ClassDB::add_property(cls,
						  PropertyInfo(Variant::ARRAY, "_images", PROPERTY_HINT_ARRAY_TYPE, "Image",
									   image_texture_local::STORED_CONTENT_USAGE),
						  "_set_images", "_get_images");
}

// ImageTexture3D

Error ImageTexture3D::create(Image::Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps,
							 const Vector<Ref<Image>> &p_data) {
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL_V(rs, ERR_CANT_CREATE);
	const RID tex = rs->texture_3d_create(p_format, p_width, p_height, p_depth, p_mipmaps, p_data);
	ERR_FAIL_COND_V(tex.is_null(), ERR_CANT_CREATE);
	image_texture_local::adopt_texture(texture, tex);
	format = p_format;
	width = p_width;
	height = p_height;
	depth = p_depth;
	mipmaps = p_mipmaps;
	return OK;
}

void ImageTexture3D::update(const Vector<Ref<Image>> &p_data) {
	ERR_FAIL_COND(!texture.is_valid());
	RenderingServer::get_singleton()->texture_3d_update(texture, p_data);
}

Vector<Ref<Image>> ImageTexture3D::get_data() const {
	ERR_FAIL_COND_V(!texture.is_valid(), Vector<Ref<Image>>());
	RenderingServer *rs = RenderingServer::get_singleton();
	ERR_FAIL_NULL_V(rs, Vector<Ref<Image>>());
	return rs->texture_3d_get(texture);
}

void ImageTexture3D::set_path(const String &p_path, bool p_take_over) {
	image_texture_local::set_texture_path(texture, p_path);
	Resource::set_path(p_path, p_take_over);
}

RID ImageTexture3D::get_rid() const {
	if (texture.is_null() && RenderingServer::get_singleton()) {
		texture = RenderingServer::get_singleton()->texture_3d_placeholder_create();
	}
	return texture;
}

Error ImageTexture3D::_create_bind(Image::Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps,
								   const TypedArray<Image> &p_data) {
	return create(p_format, p_width, p_height, p_depth, p_mipmaps, image_texture_local::to_image_list(p_data));
}

void ImageTexture3D::_update_bind(const TypedArray<Image> &p_data) {
	update(image_texture_local::to_image_list(p_data));
}

TypedArray<Image> ImageTexture3D::_get_images() const {
	if (!texture.is_valid()) {
		return TypedArray<Image>();
	}
	const Vector<Ref<Image>> raw_images = get_data();
	ERR_FAIL_COND_V(raw_images.is_empty(), TypedArray<Image>());
	return image_texture_local::to_typed_array(raw_images);
}

void ImageTexture3D::_set_images(const TypedArray<Image> &p_images) {
	if (p_images.is_empty()) {
		if (images_set) {
			ERR_PRINT("Invalid images");
		}
		return;
	}
	const Vector<Ref<Image>> images = image_texture_local::to_image_list(p_images);
	const Ref<Image> &img_base = images[0];
	ERR_FAIL_COND(img_base.is_null());
	const Image::Format new_format = img_base->get_format();
	int new_depth = 0;
	bool new_mipmaps = false;
	// The first image of another size starts the mipmap levels: its index is the depth.
	for (int i = 1; i < images.size(); i++) {
		const Ref<Image> &img = images[i];
		ERR_FAIL_COND(img.is_null());
		ERR_FAIL_COND_MSG(img->get_format() != new_format, "All images must share the same format.");
		if (img->get_width() != img_base->get_width() || img->get_height() != img_base->get_height()) {
			new_mipmaps = true;
			if (new_depth == 0) {
				new_depth = i;
			}
		}
	}
	if (new_depth == 0) {
		new_depth = images.size();
	}
	const Error err = create(new_format, img_base->get_width(), img_base->get_height(), new_depth, new_mipmaps, images);
	ERR_FAIL_COND(err != OK);
	images_set = true;
}

ImageTexture3D::~ImageTexture3D() {
	image_texture_local::free_texture(texture);
}

void ImageTexture3D::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_method("create", &ImageTexture3D::_create_bind);
	ClassDB::bind_method("update", &ImageTexture3D::_update_bind);
	ClassDB::bind_method("_get_images", &ImageTexture3D::_get_images);
	ClassDB::bind_method("_set_images", &ImageTexture3D::_set_images);
	ClassDB::add_property(cls,
						  PropertyInfo(Variant::ARRAY, "_images", PROPERTY_HINT_ARRAY_TYPE, "Image",
									   image_texture_local::STORED_CONTENT_USAGE),
						  "_set_images", "_get_images");
}
