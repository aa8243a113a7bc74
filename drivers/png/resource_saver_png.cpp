#include "drivers/png/resource_saver_png.h"

#include "core/error/error_macros.h"
#include "core/io/file_access_safe_save.h"
#include "core/io/image.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "drivers/png/png_driver_common.h"

Error ResourceSaverPNG::save_image(const String &p_path, const Ref<Image> &p_image) {
	Vector<uint8_t> buffer;
	Error err = PNGDriverCommon::image_to_png(p_image, buffer);
	ERR_FAIL_COND_V_MSG(err, err, "Can't convert image to PNG.");
	FileAccessSafeSave save;
	err = save.open(p_path);
	ERR_FAIL_COND_V_MSG(err, err, vformat("Can't save PNG at path: '%s'.", p_path));
	save.get_file()->store_buffer(buffer.ptr(), uint64_t(buffer.size()));
	return save.commit() == OK ? OK : ERR_CANT_CREATE;
}

Vector<uint8_t> ResourceSaverPNG::save_image_to_buffer(const Ref<Image> &p_image) {
	Vector<uint8_t> buffer;
	const Error err = PNGDriverCommon::image_to_png(p_image, buffer);
	ERR_FAIL_COND_V_MSG(err, Vector<uint8_t>(), "Can't convert image to PNG.");
	return buffer;
}

Error ResourceSaverPNG::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t) {
	ERR_FAIL_COND_V_MSG(!recognize(p_resource), ERR_INVALID_PARAMETER, "Can't save invalid texture as PNG.");
	ERR_FAIL_COND_V_MSG(!int64_t(p_resource->call("get_width")), ERR_INVALID_PARAMETER,
						"Can't save empty texture as PNG.");
	const Ref<Image> image(Object::cast_to<Image>(p_resource->call("get_image").get_validated_object()));
	return save_image(p_path, image);
}

bool ResourceSaverPNG::recognize(const Ref<Resource> &p_resource) const {
	return p_resource.is_valid() && p_resource->is_class("ImageTexture");
}

void ResourceSaverPNG::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	if (recognize(p_resource)) {
		p_extensions->push_back("png");
	}
}

ResourceSaverPNG::ResourceSaverPNG() {
	Image::save_png_func = save_image;
	Image::save_png_buffer_func = save_image_to_buffer;
}
