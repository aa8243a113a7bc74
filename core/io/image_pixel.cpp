// Reading and writing one pixel of an uncompressed format as a Color. Integer
// channels are computed in double precision, clamped and truncated (not rounded);
// halves are written with the truncating conversion of image_half.h, so results are the
// same on every host.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/io/image_half.h"

#include <cstring>

namespace image_pixel_local {

uint32_t to_range(float p_value, double p_scale, double p_max) {
	double v = double(p_value) * p_scale;
	v = v < 0.0 ? 0.0 : (v > p_max ? p_max : v);
	return uint32_t(v);
}

uint16_t read_u16(const uint8_t *p) {
	return uint16_t(p[0] | (p[1] << 8));
}

void write_u16(uint8_t *p, uint32_t p_value) {
	p[0] = uint8_t(p_value);
	p[1] = uint8_t(p_value >> 8);
}

// Channel count of the plain per-channel formats, 0 for the packed ones.
int channel_count(Image::Format p_format) {
	switch (p_format) {
		case Image::FORMAT_R8:
		case Image::FORMAT_RF:
		case Image::FORMAT_RH:
		case Image::FORMAT_R16:
		case Image::FORMAT_R16I:
			return 1;
		case Image::FORMAT_RG8:
		case Image::FORMAT_RGF:
		case Image::FORMAT_RGH:
		case Image::FORMAT_RG16:
		case Image::FORMAT_RG16I:
			return 2;
		case Image::FORMAT_RGB8:
		case Image::FORMAT_RGBF:
		case Image::FORMAT_RGBH:
		case Image::FORMAT_RGB16:
		case Image::FORMAT_RGB16I:
			return 3;
		case Image::FORMAT_RGBA8:
		case Image::FORMAT_RGBAF:
		case Image::FORMAT_RGBAH:
		case Image::FORMAT_RGBA16:
		case Image::FORMAT_RGBA16I:
			return 4;
		default:
			return 0;
	}
}

float read_channel(Image::Format p_format, const uint8_t *p, int p_index) {
	switch (p_format) {
		case Image::FORMAT_R8:
		case Image::FORMAT_RG8:
		case Image::FORMAT_RGB8:
		case Image::FORMAT_RGBA8:
			return float(p[p_index] / 255.0);
		case Image::FORMAT_RF:
		case Image::FORMAT_RGF:
		case Image::FORMAT_RGBF:
		case Image::FORMAT_RGBAF: {
			float v;
			memcpy(&v, p + p_index * 4, 4);
			return v;
		}
		case Image::FORMAT_RH:
		case Image::FORMAT_RGH:
		case Image::FORMAT_RGBH:
		case Image::FORMAT_RGBAH:
			return ImageHalf::to_float(read_u16(p + p_index * 2));
		case Image::FORMAT_R16:
		case Image::FORMAT_RG16:
		case Image::FORMAT_RGB16:
		case Image::FORMAT_RGBA16:
			return float(read_u16(p + p_index * 2)) / 65535.0f;
		default:
			return float(read_u16(p + p_index * 2));
	}
}

void write_channel(Image::Format p_format, uint8_t *p, int p_index, float p_value) {
	switch (p_format) {
		case Image::FORMAT_R8:
		case Image::FORMAT_RG8:
		case Image::FORMAT_RGB8:
		case Image::FORMAT_RGBA8:
			p[p_index] = uint8_t(to_range(p_value, 255.0, 255.0));
			return;
		case Image::FORMAT_RF:
		case Image::FORMAT_RGF:
		case Image::FORMAT_RGBF:
		case Image::FORMAT_RGBAF:
			memcpy(p + p_index * 4, &p_value, 4);
			return;
		case Image::FORMAT_RH:
		case Image::FORMAT_RGH:
		case Image::FORMAT_RGBH:
		case Image::FORMAT_RGBAH:
			write_u16(p + p_index * 2, ImageHalf::from_float(p_value));
			return;
		case Image::FORMAT_R16:
		case Image::FORMAT_RG16:
		case Image::FORMAT_RGB16:
		case Image::FORMAT_RGBA16:
			write_u16(p + p_index * 2, to_range(p_value, 65535.0, 65535.0));
			return;
		default: {
			const float v = p_value < 0.0f ? 0.0f : (p_value > 65535.0f ? 65535.0f : p_value);
			write_u16(p + p_index * 2, uint32_t(v));
			return;
		}
	}
}

} // namespace image_pixel_local

using namespace image_pixel_local;

Color Image::_get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const {
	const uint8_t *p = p_ptr + uint64_t(p_ofs) * get_format_pixel_size(format);
	switch (format) {
		case FORMAT_L8: {
			const float l = float(p[0] / 255.0);
			return Color{l, l, l, 1.0f};
		}
		case FORMAT_LA8: {
			const float l = float(p[0] / 255.0);
			return Color{l, l, l, float(p[1] / 255.0)};
		}
		case FORMAT_RGBA4444: {
			const uint16_t u = read_u16(p);
			return Color{float((u >> 12) / 15.0), float(((u >> 8) & 0xF) / 15.0), float(((u >> 4) & 0xF) / 15.0),
						 float((u & 0xF) / 15.0)};
		}
		case FORMAT_RGB565: {
			const uint16_t u = read_u16(p);
			return Color{float((u >> 11) / 31.0), float(((u >> 5) & 0x3F) / 63.0), float((u & 0x1F) / 31.0), 1.0f};
		}
		case FORMAT_RGBE9995: {
			uint32_t u;
			memcpy(&u, p, 4);
			return Color::from_rgbe9995(u);
		}
		default: {
			Color c;
			float *channels[4] = {&c.r, &c.g, &c.b, &c.a};
			const int count = channel_count(format);
			for (int i = 0; i < count; i++) {
				*channels[i] = read_channel(format, p, i);
			}
			return c;
		}
	}
}

void Image::_set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color) const {
	uint8_t *p = p_ptr + uint64_t(p_ofs) * get_format_pixel_size(format);
	switch (format) {
		case FORMAT_L8:
		case FORMAT_LA8: {
			const float m = p_color.r > p_color.g ? p_color.r : p_color.g;
			p[0] = uint8_t(to_range(m > p_color.b ? m : p_color.b, 255.0, 255.0));
			if (format == FORMAT_LA8) {
				p[1] = uint8_t(to_range(p_color.a, 255.0, 255.0));
			}
			return;
		}
		case FORMAT_RGBA4444:
			write_u16(p, (to_range(p_color.r, 15.0, 15.0) << 12) | (to_range(p_color.g, 15.0, 15.0) << 8) |
								 (to_range(p_color.b, 15.0, 15.0) << 4) | to_range(p_color.a, 15.0, 15.0));
			return;
		case FORMAT_RGB565:
			write_u16(p, (to_range(p_color.r, 31.0, 31.0) << 11) | (to_range(p_color.g, 63.0, 63.0) << 5) |
								 to_range(p_color.b, 31.0, 31.0));
			return;
		case FORMAT_RGBE9995: {
			const uint32_t u = p_color.to_rgbe9995();
			memcpy(p, &u, 4);
			return;
		}
		default: {
			const float channels[4] = {p_color.r, p_color.g, p_color.b, p_color.a};
			const int count = channel_count(format);
			for (int i = 0; i < count; i++) {
				write_channel(format, p, i, channels[i]);
			}
			return;
		}
	}
}

Color Image::get_pixel(int p_x, int p_y) const {
	ERR_FAIL_INDEX_V(p_x, width, Color());
	ERR_FAIL_INDEX_V(p_y, height, Color());
	if (is_compressed()) {
		ERR_FAIL_V_MSG(Color(), "Can't get_pixel() on compressed image, sorry.");
	}
	return _get_color_at_ofs(data.ptr(), uint32_t(p_y) * uint32_t(width) + uint32_t(p_x));
}

void Image::set_pixel(int p_x, int p_y, const Color &p_color) {
	ERR_FAIL_INDEX(p_x, width);
	ERR_FAIL_INDEX(p_y, height);
	if (is_compressed()) {
		ERR_FAIL_MSG("Can't set_pixel() on compressed image, sorry.");
	}
	_set_color_at_ofs(data.ptrw(), uint32_t(p_y) * uint32_t(width) + uint32_t(p_x), p_color);
}
