#include "drivers/png/png_driver_common.h"

#include "core/error/error_macros.h"
#include "core/io/image.h"

#include <png.h>

#include <cstring>

namespace png_driver_common_local {

// libpng keeps a warning/error status in the control block; errors are shown as
// warnings here, while libpng's own result decides success.
void check_error(const png_image &p_image) {
	if ((p_image.warning_or_error & PNG_IMAGE_ERROR) != 0) {
		WARN_PRINT(p_image.message);
	}
}

bool format_to_png(Image::Format p_format, png_uint_32 &r_png_format) {
	switch (p_format) {
		case Image::FORMAT_L8:
			r_png_format = PNG_FORMAT_GRAY;
			return true;
		case Image::FORMAT_LA8:
			r_png_format = PNG_FORMAT_GA;
			return true;
		case Image::FORMAT_RGB8:
			r_png_format = PNG_FORMAT_RGB;
			return true;
		case Image::FORMAT_RGBA8:
			r_png_format = PNG_FORMAT_RGBA;
			return true;
		default:
			return false;
	}
}

} // namespace png_driver_common_local

using namespace png_driver_common_local;

Error PNGDriverCommon::png_to_image(const uint8_t *p_source, size_t p_size, bool p_force_linear, Ref<Image> p_image) {
	png_image png_img;
	memset(&png_img, 0, sizeof(png_img));
	png_img.version = PNG_IMAGE_VERSION;

	bool success = png_image_begin_read_from_memory(&png_img, p_source, p_size);
	check_error(png_img);
	ERR_FAIL_COND_V(!success, ERR_FILE_CORRUPT);

	static const Image::Format FORMATS[4] = {Image::FORMAT_L8, Image::FORMAT_LA8, Image::FORMAT_RGB8,
											 Image::FORMAT_RGBA8};
	png_img.format &= ~png_uint_32(PNG_FORMAT_FLAG_LINEAR | PNG_FORMAT_FLAG_COLORMAP | PNG_FORMAT_FLAG_BGR |
								   PNG_FORMAT_FLAG_AFIRST);
	if (png_img.format > PNG_FORMAT_RGBA) {
		png_image_free(&png_img);
		ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Unsupported png format.");
	}
	const Image::Format dest_format = FORMATS[png_img.format];
	if (!p_force_linear) {
		png_img.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
	}

	// The size is computed in 64 bits and checked against the image limits before
	// allocating, so a hostile header cannot wrap or demand gigabytes.
	const int64_t pixels = int64_t(png_img.width) * int64_t(png_img.height);
	if (png_img.width > uint32_t(Image::MAX_WIDTH) || png_img.height > uint32_t(Image::MAX_HEIGHT) ||
		pixels > Image::MAX_PIXELS) {
		png_image_free(&png_img);
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "PNG dimensions exceed the maximum image size.");
	}
	const int64_t stride = int64_t(png_img.format & 3) + 1;
	Vector<uint8_t> buffer;
	const Error err = buffer.resize(pixels * stride);
	if (err != OK) {
		png_image_free(&png_img);
		return err;
	}

	success = png_image_finish_read(&png_img, nullptr, buffer.ptrw(), 0, nullptr);
	check_error(png_img);
	ERR_FAIL_COND_V(!success, ERR_FILE_CORRUPT);

	p_image->initialize_data(int(png_img.width), int(png_img.height), false, dest_format, buffer);
	return OK;
}

Error PNGDriverCommon::image_to_png(const Ref<Image> &p_image, Vector<uint8_t> &r_buffer) {
	// A copy sharing the bytes: conversion below never touches the caller's image.
	Ref<Image> source_image =
			Image::create_from_data(p_image->get_width(), p_image->get_height(), p_image->has_mipmaps(),
									p_image->get_format(), p_image->get_data());
	if (source_image->is_compressed()) {
		source_image->decompress();
	}
	ERR_FAIL_COND_V(source_image->is_compressed(), FAILED);

	png_image png_img;
	memset(&png_img, 0, sizeof(png_img));
	png_img.version = PNG_IMAGE_VERSION;
	png_img.width = uint32_t(source_image->get_width());
	png_img.height = uint32_t(source_image->get_height());
	if (!format_to_png(source_image->get_format(), png_img.format)) {
		const bool alpha = source_image->detect_alpha() != Image::ALPHA_NONE;
		source_image->convert(alpha ? Image::FORMAT_RGBA8 : Image::FORMAT_RGB8);
		png_img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
	}

	const Vector<uint8_t> image_data = source_image->get_data();
	const int64_t offset = r_buffer.size();
	png_alloc_size_t png_size_estimate = PNG_IMAGE_PNG_SIZE_MAX(png_img);
	Error err = r_buffer.resize(offset + int64_t(png_size_estimate));
	ERR_FAIL_COND_V(err, err);

	png_alloc_size_t compressed_size = png_size_estimate;
	bool success = png_image_write_to_memory(&png_img, r_buffer.ptrw() + offset, &compressed_size, 0, image_data.ptr(),
											 0, nullptr);
	check_error(png_img);
	if (!success) {
		ERR_FAIL_COND_V(compressed_size <= png_size_estimate, FAILED);
		png_size_estimate = compressed_size;
		err = r_buffer.resize(offset + int64_t(png_size_estimate));
		ERR_FAIL_COND_V(err, err);
		success = png_image_write_to_memory(&png_img, r_buffer.ptrw() + offset, &compressed_size, 0, image_data.ptr(),
											0, nullptr);
		check_error(png_img);
		ERR_FAIL_COND_V(!success, FAILED);
	}
	err = r_buffer.resize(offset + int64_t(compressed_size));
	ERR_FAIL_COND_V(err, err);
	return OK;
}
