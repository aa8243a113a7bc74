#include "scene/resources/texture.h"

#include "core/error/error_macros.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/variant/typed_array.h"

namespace texture_local {

// One flag per required operation, for the whole process.
bool width_reported = false;
bool height_reported = false;

void report_required(bool &r_reported, const Object *p_object, const char *p_override) {
	if (r_reported) {
		return;
	}
	r_reported = true;
	ERR_PRINT(String("Required virtual method ") + String(p_object->get_class()) + "::" + p_override +
			  " must be overridden before calling.");
}

} // namespace texture_local

int Texture2D::get_width() const {
	texture_local::report_required(texture_local::width_reported, this, "_get_width");
	return 0;
}

int Texture2D::get_height() const {
	texture_local::report_required(texture_local::height_reported, this, "_get_height");
	return 0;
}

Vector2 Texture2D::get_size() const {
	return Vector2(float(get_width()), float(get_height()));
}

void Texture2D::_bind_methods() {
	ClassDB::bind_method("get_format", &Texture2D::get_format);
	ClassDB::bind_method("get_mipmap_count", &Texture2D::get_mipmap_count);
	ClassDB::bind_method("get_width", &Texture2D::get_width);
	ClassDB::bind_method("get_height", &Texture2D::get_height);
	ClassDB::bind_method("get_size", &Texture2D::get_size);
	ClassDB::bind_method("has_alpha", &Texture2D::has_alpha);
	ClassDB::bind_method("has_mipmaps", &Texture2D::has_mipmaps);
	ClassDB::bind_method("get_image", &Texture2D::get_image);
}

void TextureLayered::_bind_methods() {
	ClassDB::bind_method("get_format", &TextureLayered::get_format);
	ClassDB::bind_method("get_layered_type", &TextureLayered::get_layered_type);
	ClassDB::bind_method("get_width", &TextureLayered::get_width);
	ClassDB::bind_method("get_height", &TextureLayered::get_height);
	ClassDB::bind_method("get_layers", &TextureLayered::get_layers);
	ClassDB::bind_method("has_mipmaps", &TextureLayered::has_mipmaps);
	ClassDB::bind_method("get_layer_data", &TextureLayered::get_layer_data);
	BIND_ENUM_CONSTANT(LAYERED_TYPE_2D_ARRAY);
	BIND_ENUM_CONSTANT(LAYERED_TYPE_CUBEMAP);
	BIND_ENUM_CONSTANT(LAYERED_TYPE_CUBEMAP_ARRAY);
}

TypedArray<Image> Texture3D::_get_data_bind() const {
	TypedArray<Image> images;
	for (const Ref<Image> &image : get_data()) {
		images.push_back(Variant(image.ptr()));
	}
	return images;
}

void Texture3D::_bind_methods() {
	ClassDB::bind_method("get_format", &Texture3D::get_format);
	ClassDB::bind_method("get_width", &Texture3D::get_width);
	ClassDB::bind_method("get_height", &Texture3D::get_height);
	ClassDB::bind_method("get_depth", &Texture3D::get_depth);
	ClassDB::bind_method("has_mipmaps", &Texture3D::has_mipmaps);
	ClassDB::bind_method("get_data", &Texture3D::_get_data_bind);
}
