// Image fields, creation and validation.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/math/vector2i.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

bool Image::_check_initialize(int p_width, int p_height, Format p_format) {
	ERR_FAIL_COND_V_MSG(p_width <= 0, false,
						vformat("The Image width specified (%d pixels) must be greater than 0 pixels.", p_width));
	ERR_FAIL_COND_V_MSG(p_height <= 0, false,
						vformat("The Image height specified (%d pixels) must be greater than 0 pixels.", p_height));
	ERR_FAIL_COND_V_MSG(
			p_width > MAX_WIDTH, false,
			vformat("The Image width specified (%d pixels) cannot be greater than %d pixels.", p_width, MAX_WIDTH));
	ERR_FAIL_COND_V_MSG(
			p_height > MAX_HEIGHT, false,
			vformat("The Image height specified (%d pixels) cannot be greater than %d pixels.", p_height, MAX_HEIGHT));
	ERR_FAIL_COND_V_MSG(
			int64_t(p_width) * int64_t(p_height) > MAX_PIXELS, false,
			vformat("Too many pixels for Image. Maximum is %dx%d = %d pixels.", MAX_WIDTH, MAX_HEIGHT, MAX_PIXELS));
	ERR_FAIL_INDEX_V_MSG(
			p_format, FORMAT_MAX, false,
			vformat("The Image format specified (%d) is out of range. See Image's Format enum.", p_format));
	return true;
}

void Image::initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	if (!_check_initialize(p_width, p_height, p_format)) {
		return;
	}
	Vector<uint8_t> bytes;
	ERR_FAIL_COND(bytes.resize(get_image_data_size(p_width, p_height, p_format, p_use_mipmaps)) != OK);
	bytes.fill(0);
	data = bytes;
	mipmaps = p_use_mipmaps;
	width = p_width;
	height = p_height;
	format = p_format;
}

void Image::initialize_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format,
							const Vector<uint8_t> &p_data) {
	if (!_check_initialize(p_width, p_height, p_format)) {
		return;
	}
	const int64_t size = get_image_data_size(p_width, p_height, p_format, p_use_mipmaps);
	if (p_data.size() != size) {
		const int mips = get_image_required_mipmaps(p_width, p_height, p_format);
		const String mip_text = !p_use_mipmaps ? String("without mipmaps")
								: mips == 1	   ? String("with 1 mipmap")
											   : vformat("with %d mipmaps", mips);
		const String description = vformat("%dx%dx%d (%s)", p_width, p_height, get_format_pixel_size(p_format),
										   get_format_name(p_format) + " " + mip_text);
		ERR_FAIL_MSG(vformat("Expected Image data size of %s = %d bytes, got %d bytes instead.", description, size,
							 int64_t(p_data.size())));
	}
	data = p_data;
	width = p_width;
	height = p_height;
	format = p_format;
	mipmaps = p_use_mipmaps;
}

void Image::set_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	initialize_data(p_width, p_height, p_use_mipmaps, p_format, p_data);
}

Ref<Image> Image::create_empty(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	return Ref<Image>(memnew(Image(p_width, p_height, p_use_mipmaps, p_format)));
}

Ref<Image> Image::create_from_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format,
								   const Vector<uint8_t> &p_data) {
	return Ref<Image>(memnew(Image(p_width, p_height, p_use_mipmaps, p_format, p_data)));
}

Image::Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	initialize_data(p_width, p_height, p_use_mipmaps, p_format);
}

Image::Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	initialize_data(p_width, p_height, p_use_mipmaps, p_format, p_data);
}

Vector2i Image::get_size() const {
	return Vector2i(width, height);
}
