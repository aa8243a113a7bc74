#include "modules/webp/resource_saver_webp.h"

#include "core/error/error_macros.h"
#include "core/io/file_access_safe_save.h"
#include "core/io/image.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "modules/webp/webp_common.h"
#include "scene/resources/image_texture.h"

Vector<uint8_t> ResourceSaverWebP::save_image_to_buffer(const Ref<Image> &p_image, bool p_lossy, float p_quality) {
	return p_lossy ? WebPCommon::_webp_lossy_pack(p_image, p_quality) : WebPCommon::_webp_lossless_pack(p_image);
}

Error ResourceSaverWebP::save_image(const String &p_path, const Ref<Image> &p_image, bool p_lossy, float p_quality) {
	const Vector<uint8_t> buffer = save_image_to_buffer(p_image, p_lossy, p_quality);
	// A failed encoding leaves any existing file alone.
	ERR_FAIL_COND_V(buffer.is_empty(), FAILED);
	FileAccessSafeSave save;
	const Error err = save.open(p_path);
	ERR_FAIL_COND_V_MSG(err, err, vformat("Can't save WebP at path: '%s'.", p_path));
	save.get_file()->store_buffer(buffer.ptr(), uint64_t(buffer.size()));
	return save.commit() == OK ? OK : ERR_CANT_CREATE;
}

Error ResourceSaverWebP::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t) {
	const Ref<ImageTexture> texture = p_resource;
	ERR_FAIL_COND_V_MSG(texture.is_null(), ERR_INVALID_PARAMETER, "Can't save invalid texture as WebP.");
	ERR_FAIL_COND_V_MSG(!texture->get_width(), ERR_INVALID_PARAMETER, "Can't save empty texture as WebP.");
	// Resources are always saved lossless.
	return save_image(p_path, texture->get_image(), false, 0.75f);
}

bool ResourceSaverWebP::recognize(const Ref<Resource> &p_resource) const {
	return p_resource.is_valid() && p_resource->is_class("ImageTexture");
}

void ResourceSaverWebP::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	if (recognize(p_resource)) {
		p_extensions->push_back("webp");
	}
}

ResourceSaverWebP::ResourceSaverWebP() {
	Image::save_webp_func = save_image;
	Image::save_webp_buffer_func = save_image_to_buffer;
}
