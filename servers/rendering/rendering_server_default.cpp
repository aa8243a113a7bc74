#include "servers/rendering/rendering_server_default.h"

#include "core/error/error_macros.h"

RID RenderingServerDefault::texture_2d_create(const Ref<Image> &p_image) {
	return texture_storage.texture_2d_create(p_image);
}

RID RenderingServerDefault::texture_2d_layered_create(const Vector<Ref<Image>> &p_layers,
													  TextureLayeredType p_layered_type) {
	return texture_storage.texture_2d_layered_create(p_layers, p_layered_type);
}

RID RenderingServerDefault::texture_3d_create(Image::Format p_format, int p_width, int p_height, int p_depth,
											  bool p_mipmaps, const Vector<Ref<Image>> &p_data) {
	return texture_storage.texture_3d_create(p_format, p_width, p_height, p_depth, p_mipmaps, p_data);
}

RID RenderingServerDefault::texture_2d_placeholder_create() {
	return texture_storage.texture_2d_placeholder_create();
}

RID RenderingServerDefault::texture_2d_layered_placeholder_create(TextureLayeredType p_layered_type) {
	return texture_storage.texture_2d_layered_placeholder_create(p_layered_type);
}

RID RenderingServerDefault::texture_3d_placeholder_create() {
	return texture_storage.texture_3d_placeholder_create();
}

void RenderingServerDefault::texture_2d_update(RID p_texture, const Ref<Image> &p_image, int p_layer) {
	texture_storage.texture_2d_update(p_texture, p_image, p_layer);
}

void RenderingServerDefault::texture_3d_update(RID p_texture, const Vector<Ref<Image>> &p_data) {
	texture_storage.texture_3d_update(p_texture, p_data);
}

Ref<Image> RenderingServerDefault::texture_2d_get(RID p_texture) const {
	return texture_storage.texture_2d_get(p_texture);
}

Ref<Image> RenderingServerDefault::texture_2d_layer_get(RID p_texture, int p_layer) const {
	return texture_storage.texture_2d_layer_get(p_texture, p_layer);
}

Vector<Ref<Image>> RenderingServerDefault::texture_3d_get(RID p_texture) const {
	return texture_storage.texture_3d_get(p_texture);
}

void RenderingServerDefault::texture_replace(RID p_texture, RID p_by_texture) {
	texture_storage.texture_replace(p_texture, p_by_texture);
}

void RenderingServerDefault::texture_set_size_override(RID p_texture, int p_width, int p_height) {
	texture_storage.texture_set_size_override(p_texture, p_width, p_height);
}

void RenderingServerDefault::texture_set_path(RID p_texture, const String &p_path) {
	texture_storage.texture_set_path(p_texture, p_path);
}

String RenderingServerDefault::texture_get_path(RID p_texture) const {
	return texture_storage.texture_get_path(p_texture);
}

Image::Format RenderingServerDefault::texture_get_format(RID p_texture) const {
	return texture_storage.texture_get_format(p_texture);
}

void RenderingServerDefault::free_rid(RID p_rid) {
	if (p_rid.is_null()) {
		return;
	}
	ERR_FAIL_COND_MSG(!texture_storage.free(p_rid), "Invalid ID.");
}
