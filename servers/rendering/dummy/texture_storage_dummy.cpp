#include "servers/rendering/dummy/texture_storage_dummy.h"

#include "core/error/error_macros.h"
#include "core/math/vector2i.h"
#include "core/string/ustring.h"

Ref<Image> TextureStorageDummy::copy_image(const Ref<Image> &p_image) {
	// Pixel vectors are copy-on-write: the copy shares the bytes until either side writes.
	return Image::create_from_data(p_image->get_width(), p_image->get_height(), p_image->has_mipmaps(),
								   p_image->get_format(), p_image->get_data());
}

Vector<Ref<Image>> TextureStorageDummy::copy_images(const Vector<Ref<Image>> &p_images) {
	Vector<Ref<Image>> copies;
	copies.resize(p_images.size());
	for (int i = 0; i < p_images.size(); i++) {
		copies.set(i, copy_image(p_images[i]));
	}
	return copies;
}

Ref<Image> TextureStorageDummy::placeholder_image() {
	Ref<Image> image = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	image->fill(Color(1, 0, 1, 1));
	return image;
}

bool TextureStorageDummy::check_layers(const Vector<Ref<Image>> &p_layers,
									   RenderingServer::TextureLayeredType p_layered_type) const {
	ERR_FAIL_COND_V(p_layers.is_empty(), false);
	ERR_FAIL_COND_V(p_layered_type == RenderingServer::TEXTURE_LAYERED_CUBEMAP && p_layers.size() != 6, false);
	ERR_FAIL_COND_V(p_layered_type == RenderingServer::TEXTURE_LAYERED_CUBEMAP_ARRAY && (p_layers.size() % 6) != 0,
					false);
	const Ref<Image> &first = p_layers[0];
	for (const Ref<Image> &layer : p_layers) {
		ERR_FAIL_COND_V(layer.is_null() || layer->is_empty(), false);
		ERR_FAIL_COND_V(layer->get_format() != first->get_format(), false);
		ERR_FAIL_COND_V(layer->get_width() != first->get_width() || layer->get_height() != first->get_height(), false);
		ERR_FAIL_COND_V(layer->has_mipmaps() != first->has_mipmaps(), false);
	}
	return true;
}

RID TextureStorageDummy::texture_2d_create(const Ref<Image> &p_image) {
	ERR_FAIL_COND_V(p_image.is_null() || p_image->is_empty(), RID());
	Texture texture;
	texture.format = p_image->get_format();
	texture.width = p_image->get_width();
	texture.height = p_image->get_height();
	texture.depth = 1;
	texture.mipmaps = p_image->has_mipmaps();
	texture.images.push_back(copy_image(p_image));
	MutexLock lock(mutex);
	return texture_owner.make_rid(texture);
}

RID TextureStorageDummy::texture_2d_layered_create(const Vector<Ref<Image>> &p_layers,
												   RenderingServer::TextureLayeredType p_layered_type) {
	Texture texture;
	texture.type = TYPE_LAYERED;
	texture.layered_type = p_layered_type;
	// Layers that fail the checks leave a texture without content, as a GPU
	// texture whose upload failed would be.
	if (check_layers(p_layers, p_layered_type)) {
		const Ref<Image> &first = p_layers[0];
		texture.format = first->get_format();
		texture.width = first->get_width();
		texture.height = first->get_height();
		texture.depth = p_layers.size();
		texture.mipmaps = first->has_mipmaps();
		texture.images = copy_images(p_layers);
	}
	MutexLock lock(mutex);
	return texture_owner.make_rid(texture);
}

RID TextureStorageDummy::texture_3d_create(Image::Format p_format, int p_width, int p_height, int p_depth,
										   bool p_mipmaps, const Vector<Ref<Image>> &p_data) {
	Texture texture;
	texture.type = TYPE_3D;
	texture.format = p_format;
	texture.width = p_width;
	texture.height = p_height;
	texture.depth = p_depth;
	texture.mipmaps = p_mipmaps;
	const Image::Image3DValidateError verr =
			Image::validate_3d_image(p_format, p_width, p_height, p_depth, p_mipmaps, p_data);
	if (p_data.is_empty()) {
		ERR_PRINT("Condition \"p_data.is_empty()\" is true.");
	} else if (verr != Image::VALIDATE_3D_OK) {
		ERR_PRINT(Image::get_3d_image_validation_error_text(verr));
	} else {
		texture.images = copy_images(p_data);
	}
	MutexLock lock(mutex);
	return texture_owner.make_rid(texture);
}

RID TextureStorageDummy::texture_2d_placeholder_create() {
	return texture_2d_create(placeholder_image());
}

RID TextureStorageDummy::texture_2d_layered_placeholder_create(RenderingServer::TextureLayeredType p_layered_type) {
	Vector<Ref<Image>> layers;
	const int count = p_layered_type == RenderingServer::TEXTURE_LAYERED_2D_ARRAY ? 1 : 6;
	for (int i = 0; i < count; i++) {
		layers.push_back(placeholder_image());
	}
	return texture_2d_layered_create(layers, p_layered_type);
}

RID TextureStorageDummy::texture_3d_placeholder_create() {
	Vector<Ref<Image>> slices;
	for (int i = 0; i < 4; i++) {
		slices.push_back(placeholder_image());
	}
	return texture_3d_create(Image::FORMAT_RGBA8, 4, 4, 4, false, slices);
}

void TextureStorageDummy::texture_2d_update(RID p_texture, const Ref<Image> &p_image, int p_layer) {
	ERR_FAIL_COND(p_image.is_null() || p_image->is_empty());
	Ref<Image> copy = copy_image(p_image);
	MutexLock lock(mutex);
	Texture *texture = texture_owner.get_or_null(p_texture);
	ERR_FAIL_NULL(texture);
	ERR_FAIL_COND(texture->type == TYPE_3D);
	ERR_FAIL_COND(p_image->get_width() != texture->width || p_image->get_height() != texture->height);
	ERR_FAIL_COND(p_image->get_format() != texture->format);
	ERR_FAIL_INDEX(p_layer, texture->images.size());
	texture->images.set(p_layer, copy);
}

void TextureStorageDummy::texture_3d_update(RID p_texture, const Vector<Ref<Image>> &p_data) {
	Vector<Ref<Image>> copies;
	{
		MutexLock lock(mutex);
		const Texture *texture = texture_owner.get_or_null(p_texture);
		ERR_FAIL_NULL(texture);
		ERR_FAIL_COND(texture->type != TYPE_3D);
		const Image::Image3DValidateError verr = Image::validate_3d_image(
				texture->format, texture->width, texture->height, texture->depth, texture->mipmaps, p_data);
		ERR_FAIL_COND_MSG(verr != Image::VALIDATE_3D_OK, Image::get_3d_image_validation_error_text(verr));
	}
	copies = copy_images(p_data);
	MutexLock lock(mutex);
	Texture *texture = texture_owner.get_or_null(p_texture);
	ERR_FAIL_NULL(texture);
	texture->images = copies;
}

Ref<Image> TextureStorageDummy::texture_2d_get(RID p_texture) const {
	return texture_2d_layer_get(p_texture, 0);
}

Ref<Image> TextureStorageDummy::texture_2d_layer_get(RID p_texture, int p_layer) const {
	Ref<Image> stored;
	{
		MutexLock lock(mutex);
		const Texture *texture = texture_owner.get_or_null(p_texture);
		ERR_FAIL_NULL_V(texture, Ref<Image>());
		ERR_FAIL_COND_V(texture->type == TYPE_3D, Ref<Image>());
		ERR_FAIL_INDEX_V(p_layer, texture->images.size(), Ref<Image>());
		stored = texture->images[p_layer];
	}
	return copy_image(stored);
}

Vector<Ref<Image>> TextureStorageDummy::texture_3d_get(RID p_texture) const {
	Vector<Ref<Image>> stored;
	{
		MutexLock lock(mutex);
		const Texture *texture = texture_owner.get_or_null(p_texture);
		ERR_FAIL_NULL_V(texture, Vector<Ref<Image>>());
		ERR_FAIL_COND_V(texture->type != TYPE_3D, Vector<Ref<Image>>());
		stored = texture->images;
	}
	ERR_FAIL_COND_V(stored.is_empty(), Vector<Ref<Image>>());
	return copy_images(stored);
}

void TextureStorageDummy::texture_replace(RID p_texture, RID p_by_texture) {
	MutexLock lock(mutex);
	Texture *tex = texture_owner.get_or_null(p_texture);
	ERR_FAIL_NULL(tex);
	Texture *by_tex = texture_owner.get_or_null(p_by_texture);
	ERR_FAIL_NULL(by_tex);
	// The handle keeps its path; everything else comes from the replacement.
	const String path = tex->path;
	*tex = *by_tex;
	tex->path = path;
	texture_owner.free(p_by_texture);
}

void TextureStorageDummy::texture_set_size_override(RID p_texture, int p_width, int p_height) {
	MutexLock lock(mutex);
	Texture *tex = texture_owner.get_or_null(p_texture);
	ERR_FAIL_NULL(tex);
	ERR_FAIL_COND(tex->type != TYPE_2D);
	tex->width_override = p_width;
	tex->height_override = p_height;
}

Vector2i TextureStorageDummy::texture_get_size(RID p_texture) const {
	MutexLock lock(mutex);
	const Texture *tex = texture_owner.get_or_null(p_texture);
	ERR_FAIL_NULL_V(tex, Vector2i());
	return Vector2i(tex->width_override ? tex->width_override : tex->width,
					tex->height_override ? tex->height_override : tex->height);
}

void TextureStorageDummy::texture_set_path(RID p_texture, const String &p_path) {
	MutexLock lock(mutex);
	Texture *tex = texture_owner.get_or_null(p_texture);
	ERR_FAIL_NULL(tex);
	tex->path = p_path;
}

String TextureStorageDummy::texture_get_path(RID p_texture) const {
	MutexLock lock(mutex);
	const Texture *tex = texture_owner.get_or_null(p_texture);
	ERR_FAIL_NULL_V(tex, String());
	return tex->path;
}

Image::Format TextureStorageDummy::texture_get_format(RID p_texture) const {
	MutexLock lock(mutex);
	const Texture *tex = texture_owner.get_or_null(p_texture);
	ERR_FAIL_NULL_V(tex, Image::FORMAT_MAX);
	return tex->format;
}

bool TextureStorageDummy::owns_texture(RID p_rid) const {
	MutexLock lock(mutex);
	return texture_owner.get_or_null(p_rid) != nullptr;
}

bool TextureStorageDummy::free(RID p_rid) {
	MutexLock lock(mutex);
	if (!texture_owner.get_or_null(p_rid)) {
		return false;
	}
	texture_owner.free(p_rid);
	return true;
}

uint32_t TextureStorageDummy::get_texture_count() const {
	return texture_owner.get_rid_count();
}
