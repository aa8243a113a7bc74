// Image::resize and resize_to_po2: checks, the temporary format conversion of
// packed formats, the trilinear level choice and blend, and the kernel choice
// by component type and channel count.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/io/image_resample.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <cmath>

namespace image_resize_local {

ImageResample::ComponentType component_of(Image::Format p_format) {
	if (p_format <= Image::FORMAT_RGBA8) {
		return ImageResample::COMPONENT_U8;
	}
	if (p_format >= Image::FORMAT_RF && p_format <= Image::FORMAT_RGBAF) {
		return ImageResample::COMPONENT_FLOAT;
	}
	if (p_format >= Image::FORMAT_RH && p_format <= Image::FORMAT_RGBAH) {
		return ImageResample::COMPONENT_HALF;
	}
	return ImageResample::COMPONENT_U16;
}

int component_size(ImageResample::ComponentType p_type) {
	static const int SIZES[4] = {1, 2, 2, 4};
	return SIZES[p_type];
}

int next_power_of_2(int p_value) {
	int po2 = p_value > 0 ? 1 : 0;
	while (po2 > 0 && po2 < p_value) {
		po2 <<= 1;
	}
	return po2;
}

} // namespace image_resize_local

using namespace image_resize_local;

void Image::_resize_level(const uint8_t *p_src, int p_src_w, int p_src_h, Interpolation p_interpolation, uint8_t *p_dst,
						  int p_dst_w, int p_dst_h) const {
	const ImageResample::Size src_size{uint32_t(p_src_w), uint32_t(p_src_h)};
	const ImageResample::Size dst_size{uint32_t(p_dst_w), uint32_t(p_dst_h)};
	const ImageResample::ComponentType type = component_of(format);
	const int channels = get_format_pixel_size(format) / component_size(type);
	switch (p_interpolation) {
		case INTERPOLATE_NEAREST:
			ImageResample::resample_nearest(get_format_pixel_size(format), p_src, p_dst, src_size, dst_size);
			break;
		case INTERPOLATE_CUBIC:
			ImageResample::resample_cubic(type, channels, p_src, p_dst, src_size, dst_size);
			break;
		case INTERPOLATE_LANCZOS:
			ImageResample::resample_lanczos(type, channels, p_src, p_dst, src_size, dst_size);
			break;
		default:
			ImageResample::resample_bilinear(type, channels, p_src, p_dst, src_size, dst_size);
			break;
	}
}

void Image::_resize_trilinear(int p_width, int p_height, Image &r_dst) const {
	const float avg = (float(p_width) / float(width) + float(p_height) / float(height)) * 0.5f;
	int mip1 = 0;
	int mip2 = 0;
	float weight = 1.0f;
	if (avg < 1.0f) {
		const float level = std::log(1.0f / avg) / std::log(2.0f);
		const int count = get_mipmap_count();
		mip1 = CLAMP(int(std::floor(level)), 0, count);
		mip2 = CLAMP(int(std::ceil(level)), 0, count);
		weight = 1.0f - (level - float(mip1));
	}
	int w, h;
	int64_t ofs = get_image_mipmap_offset_and_dimensions(width, height, format, mip1, w, h);
	uint8_t *dst = r_dst.data.ptrw();
	_resize_level(data.ptr() + ofs, w, h, INTERPOLATE_BILINEAR, dst, p_width, p_height);
	if (mip1 == mip2) {
		return;
	}
	Image second(p_width, p_height, false, format);
	ofs = get_image_mipmap_offset_and_dimensions(width, height, format, mip2, w, h);
	uint8_t *dst2 = second.data.ptrw();
	ERR_FAIL_NULL(dst2);
	_resize_level(data.ptr() + ofs, w, h, INTERPOLATE_BILINEAR, dst2, p_width, p_height);
	const float scaled = weight * 256.0f;
	const uint32_t alpha = scaled >= 256.0f ? 256 : uint32_t(scaled);
	const int64_t size = r_dst.data.size();
	for (int64_t i = 0; i < size; i++) {
		dst[i] = uint8_t((dst2[i] * (256 - alpha) + dst[i] * alpha) >> 8);
	}
}

void Image::resize(int p_width, int p_height, Interpolation p_interpolation) {
	ERR_FAIL_COND_MSG(data.is_empty(), "Cannot resize image before creating it, use set_data() first.");
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot resize in compressed image formats.");
	ERR_FAIL_COND_MSG(p_width <= 0, "Image width must be greater than 0.");
	ERR_FAIL_COND_MSG(p_height <= 0, "Image height must be greater than 0.");
	ERR_FAIL_COND_MSG(p_width > MAX_WIDTH, vformat("Image width cannot be greater than %d pixels.", MAX_WIDTH));
	ERR_FAIL_COND_MSG(p_height > MAX_HEIGHT, vformat("Image height cannot be greater than %d pixels.", MAX_HEIGHT));
	ERR_FAIL_COND_MSG(int64_t(p_width) * p_height > MAX_PIXELS,
					  vformat("Too many pixels for image, maximum is %d pixels.", MAX_PIXELS));
	if (p_width == width && p_height == height) {
		return;
	}
	const Format original = format;
	Image source;
	source._take_fields(*this);
	if (format == FORMAT_RGBA4444 || format == FORMAT_RGB565) {
		source.convert(FORMAT_RGBA8);
	} else if (format == FORMAT_RGBE9995) {
		source.convert(FORMAT_RGBH);
	}
	Image dst(p_width, p_height, false, source.format);
	ERR_FAIL_COND(dst.data.is_empty());
	if (p_interpolation == INTERPOLATE_TRILINEAR) {
		source._resize_trilinear(p_width, p_height, dst);
	} else {
		source._resize_level(source.data.ptr(), width, height, p_interpolation, dst.data.ptrw(), p_width, p_height);
	}
	if (mipmaps) {
		dst.generate_mipmaps();
	}
	_take_fields(dst);
	if (format != original) {
		convert(original);
	}
}

void Image::resize_to_po2(bool p_square, Interpolation p_interpolation) {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot resize in compressed image formats.");
	int w = next_power_of_2(width);
	int h = next_power_of_2(height);
	if (p_square) {
		w = h = MAX(w, h);
	}
	if (w == width && h == height && (!p_square || width == height)) {
		return;
	}
	resize(w, h, p_interpolation);
}
