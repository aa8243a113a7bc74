// Pixel format conversion. Pairs inside one family (8-bit, float, half, 16-bit
// normalised, 16-bit integer) work on stored values without floating point;
// every other pair goes through the per-pixel Color read and write rules.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <cstring>

namespace image_convert_local {

enum Family {
	FAMILY_NONE,
	FAMILY_8,
	FAMILY_FLOAT,
	FAMILY_HALF,
	FAMILY_16,
	FAMILY_16I
};

Family family_of(Image::Format p_format) {
	if (p_format <= Image::FORMAT_RGBA8) {
		return FAMILY_8;
	}
	if (p_format >= Image::FORMAT_RF && p_format <= Image::FORMAT_RGBAF) {
		return FAMILY_FLOAT;
	}
	if (p_format >= Image::FORMAT_RH && p_format <= Image::FORMAT_RGBAH) {
		return FAMILY_HALF;
	}
	if (p_format >= Image::FORMAT_R16 && p_format <= Image::FORMAT_RGBA16) {
		return FAMILY_16;
	}
	if (p_format >= Image::FORMAT_R16I && p_format <= Image::FORMAT_RGBA16I) {
		return FAMILY_16I;
	}
	return FAMILY_NONE;
}

// Bytes (r, g, b, a) of one 8-bit family pixel; lum tells whether it was L8/LA8.
void read_8(Image::Format p_format, const uint8_t *p, uint8_t r_rgba[4], bool &r_lum) {
	r_lum = p_format == Image::FORMAT_L8 || p_format == Image::FORMAT_LA8;
	r_rgba[0] = p[0];
	r_rgba[1] = r_lum ? p[0] : 0;
	r_rgba[2] = r_lum ? p[0] : 0;
	r_rgba[3] = 255;
	switch (p_format) {
		case Image::FORMAT_LA8:
			r_rgba[3] = p[1];
			break;
		case Image::FORMAT_RG8:
			r_rgba[1] = p[1];
			break;
		case Image::FORMAT_RGB8:
			r_rgba[1] = p[1];
			r_rgba[2] = p[2];
			break;
		case Image::FORMAT_RGBA8:
			memcpy(r_rgba, p, 4);
			break;
		default:
			break;
	}
}

void convert_8(Image::Format p_from, Image::Format p_to, const uint8_t *p_src, uint8_t *p_dst, int64_t p_pixels) {
	const int src_size = Image::get_format_pixel_size(p_from);
	const int dst_size = Image::get_format_pixel_size(p_to);
	for (int64_t i = 0; i < p_pixels; i++) {
		uint8_t c[4];
		bool lum;
		read_8(p_from, p_src + i * src_size, c, lum);
		uint8_t *d = p_dst + i * dst_size;
		if (p_to == Image::FORMAT_L8 || p_to == Image::FORMAT_LA8) {
			d[0] = lum ? c[0] : uint8_t((13938u * c[0] + 46869u * c[1] + 4729u * c[2] + 32768u) >> 16);
			if (p_to == Image::FORMAT_LA8) {
				d[1] = c[3];
			}
			continue;
		}
		memcpy(d, c, size_t(dst_size));
	}
}

// Copies the first channels bit for bit; missing colour channels stay 0 and a
// missing alpha becomes the family's one.
void convert_channels(Image::Format p_from, Image::Format p_to, Family p_family, const uint8_t *p_src, uint8_t *p_dst,
					  int64_t p_pixels) {
	const int width = p_family == FAMILY_FLOAT ? 4 : 2;
	const int src_channels = Image::get_format_pixel_size(p_from) / width;
	const int dst_channels = Image::get_format_pixel_size(p_to) / width;
	const int common = src_channels < dst_channels ? src_channels : dst_channels;
	const float one_float = 1.0f;
	const uint16_t one_16 = p_family == FAMILY_HALF ? 0x3C00 : (p_family == FAMILY_16 ? 0xFFFF : 1);
	for (int64_t i = 0; i < p_pixels; i++) {
		const uint8_t *s = p_src + i * src_channels * width;
		uint8_t *d = p_dst + i * dst_channels * width;
		memcpy(d, s, size_t(common * width));
		if (dst_channels == 4 && src_channels < 4) {
			if (width == 4) {
				memcpy(d + 12, &one_float, 4);
			} else {
				d[6] = uint8_t(one_16);
				d[7] = uint8_t(one_16 >> 8);
			}
		}
	}
}

} // namespace image_convert_local

using namespace image_convert_local;

void Image::convert(Format p_new_format) {
	ERR_FAIL_INDEX_MSG(
			p_new_format, FORMAT_MAX,
			vformat("The Image format specified (%d) is out of range. See Image's Format enum.", p_new_format));
	ERR_FAIL_COND_MSG(Image::is_format_compressed(format) || Image::is_format_compressed(p_new_format),
					  "Cannot convert to (or from) compressed formats. Use compress() and decompress() instead.");
	if (data.size() == 0 || p_new_format == format) {
		return;
	}
	Image converted(width, height, mipmaps, p_new_format);
	const Family family = family_of(format) == family_of(p_new_format) ? family_of(format) : FAMILY_NONE;
	const uint8_t *src = data.ptr();
	uint8_t *dst = converted.data.ptrw();
	const int levels = get_mipmap_count();
	for (int mip = 0; mip <= levels; mip++) {
		int w, h;
		const int64_t src_ofs = get_image_mipmap_offset_and_dimensions(width, height, format, mip, w, h);
		const int64_t dst_ofs = get_image_mipmap_offset(width, height, p_new_format, mip);
		const int64_t pixels = int64_t(w) * h;
		if (family == FAMILY_8) {
			convert_8(format, p_new_format, src + src_ofs, dst + dst_ofs, pixels);
		} else if (family != FAMILY_NONE) {
			convert_channels(format, p_new_format, family, src + src_ofs, dst + dst_ofs, pixels);
		} else {
			for (int64_t i = 0; i < pixels; i++) {
				converted._set_color_at_ofs(dst + dst_ofs, uint32_t(i), _get_color_at_ofs(src + src_ofs, uint32_t(i)));
			}
		}
	}
	format = converted.format;
	data = converted.data;
}
