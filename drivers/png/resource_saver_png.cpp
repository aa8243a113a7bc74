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

ResourceSaverPNG::ResourceSaverPNG() {
	Image::save_png_func = save_image;
	Image::save_png_buffer_func = save_image_to_buffer;
}
