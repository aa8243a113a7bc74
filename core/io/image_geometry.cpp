// Cropping, quarter and half turns and mirroring of level 0. Turns and flips
// move whole pixels in place through a one-pixel buffer; an existing mip chain
// is cleared first and rebuilt afterwards.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <cstring>

namespace image_geometry_local {

void swap_pixels(uint8_t *p_a, uint8_t *p_b, int p_size) {
	uint8_t tmp[16];
	memcpy(tmp, p_a, size_t(p_size));
	memcpy(p_a, p_b, size_t(p_size));
	memcpy(p_b, tmp, size_t(p_size));
}

// Source index of the pixel that lands on destination index p_dst after a quarter turn.
int64_t rotated_source(int64_t p_dst, int64_t p_old_w, int64_t p_old_h, ClockDirection p_direction) {
	const int64_t new_w = p_old_h;
	const int64_t x = p_dst % new_w;
	const int64_t y = p_dst / new_w;
	if (p_direction == CLOCKWISE) {
		return (p_old_h - 1 - x) * p_old_w + y;
	}
	return x * p_old_w + (p_old_w - 1 - y);
}

} // namespace image_geometry_local

using namespace image_geometry_local;

void Image::crop_from_point(int p_x, int p_y, int p_width, int p_height) {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot crop in compressed image formats.");
	ERR_FAIL_COND_MSG(p_x < 0, "Start x position cannot be smaller than 0.");
	ERR_FAIL_COND_MSG(p_y < 0, "Start y position cannot be smaller than 0.");
	ERR_FAIL_COND_MSG(p_width <= 0, "Width of image must be greater than 0.");
	ERR_FAIL_COND_MSG(p_height <= 0, "Height of image must be greater than 0.");
	ERR_FAIL_COND_MSG(int64_t(p_x) + p_width > MAX_WIDTH,
					  vformat("End x position cannot be greater than %d.", MAX_WIDTH));
	ERR_FAIL_COND_MSG(int64_t(p_y) + p_height > MAX_HEIGHT,
					  vformat("End y position cannot be greater than %d.", MAX_HEIGHT));
	if (p_x == 0 && p_y == 0 && p_width == width && p_height == height) {
		return;
	}
	Image cropped(p_width, p_height, false, format);
	// Too many pixels: initialize_data has reported it and nothing is written.
	ERR_FAIL_COND(cropped.data.is_empty());
	const int px = get_format_pixel_size(format);
	const int copy_w = MIN(p_width, MAX(width - p_x, 0));
	const int copy_h = MIN(p_height, MAX(height - p_y, 0));
	uint8_t *dst = cropped.data.ptrw();
	for (int j = 0; j < copy_h; j++) {
		memcpy(dst + int64_t(j) * p_width * px, data.ptr() + (int64_t(p_y + j) * width + p_x) * px,
			   size_t(copy_w) * px);
	}
	if (mipmaps) {
		cropped.generate_mipmaps();
	}
	_take_fields(cropped);
}

void Image::crop(int p_width, int p_height) {
	crop_from_point(0, 0, p_width, p_height);
}

void Image::rotate_90(ClockDirection p_direction) {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot rotate in compressed image formats.");
	ERR_FAIL_COND_MSG(width <= 0,
					  vformat("The Image width specified (%d pixels) must be greater than 0 pixels.", width));
	ERR_FAIL_COND_MSG(height <= 0,
					  vformat("The Image height specified (%d pixels) must be greater than 0 pixels.", height));
	const bool had_mipmaps = mipmaps;
	clear_mipmaps();
	const int px = get_format_pixel_size(format);
	uint8_t *bytes = data.ptrw();
	const int64_t count = int64_t(width) * height;
	uint8_t buffer[16];
	// Follow each permutation cycle once, from its smallest index.
	for (int64_t i = 0; i < count; i++) {
		int64_t j = rotated_source(i, width, height, p_direction);
		while (j > i) {
			j = rotated_source(j, width, height, p_direction);
		}
		if (j < i || rotated_source(i, width, height, p_direction) == i) {
			continue;
		}
		memcpy(buffer, bytes + i * px, size_t(px));
		int64_t dst = i;
		int64_t src = rotated_source(i, width, height, p_direction);
		while (src != i) {
			memcpy(bytes + dst * px, bytes + src * px, size_t(px));
			dst = src;
			src = rotated_source(src, width, height, p_direction);
		}
		memcpy(bytes + dst * px, buffer, size_t(px));
	}
	const int old_width = width;
	width = height;
	height = old_width;
	if (had_mipmaps) {
		generate_mipmaps();
	}
}

void Image::rotate_180() {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot rotate in compressed image formats.");
	ERR_FAIL_COND_MSG(width <= 0,
					  vformat("The Image width specified (%d pixels) must be greater than 0 pixels.", width));
	ERR_FAIL_COND_MSG(height <= 0,
					  vformat("The Image height specified (%d pixels) must be greater than 0 pixels.", height));
	const bool had_mipmaps = mipmaps;
	clear_mipmaps();
	const int px = get_format_pixel_size(format);
	uint8_t *bytes = data.ptrw();
	const int64_t count = int64_t(width) * height;
	for (int64_t k = 0; k < count / 2; k++) {
		swap_pixels(bytes + k * px, bytes + (count - 1 - k) * px, px);
	}
	if (had_mipmaps) {
		generate_mipmaps();
	}
}

void Image::flip_y() {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot flip_y in compressed image formats.");
	if (data.is_empty()) {
		return;
	}
	const bool had_mipmaps = mipmaps;
	clear_mipmaps();
	const int px = get_format_pixel_size(format);
	uint8_t *bytes = data.ptrw();
	for (int r = 0; r < height / 2; r++) {
		uint8_t *upper = bytes + int64_t(r) * width * px;
		uint8_t *lower = bytes + int64_t(height - 1 - r) * width * px;
		for (int c = 0; c < width; c++) {
			swap_pixels(upper + int64_t(c) * px, lower + int64_t(c) * px, px);
		}
	}
	if (had_mipmaps) {
		generate_mipmaps();
	}
}

void Image::flip_x() {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot flip_x in compressed image formats.");
	if (data.is_empty()) {
		return;
	}
	const bool had_mipmaps = mipmaps;
	clear_mipmaps();
	const int px = get_format_pixel_size(format);
	uint8_t *bytes = data.ptrw();
	for (int r = 0; r < height; r++) {
		uint8_t *row = bytes + int64_t(r) * width * px;
		for (int c = 0; c < width / 2; c++) {
			swap_pixels(row + int64_t(c) * px, row + int64_t(width - 1 - c) * px, px);
		}
	}
	if (had_mipmaps) {
		generate_mipmaps();
	}
}
