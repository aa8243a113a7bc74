// Whole-image colour operations: brightness/contrast/saturation, sRGB and
// linear conversions, normal-map and alpha helpers, and the channel analysis
// that picks a compression layout. Writers make the pixel bytes unique first.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/math/vector2i.h"

#include <cmath>
#include <cstring>

namespace image_color_local {

// floor(255 * f(i / 255)) of the exact sRGB decoding and encoding functions.
constexpr uint8_t SRGB_TO_LINEAR[256] = {
		0,	 0,	  0,   0,	0,	 0,	  0,   0,	0,	 0,	  0,   0,	0,	 1,	  1,   1,	1,	 1,	  1,   1,	1,	 1,
		2,	 2,	  2,   2,	2,	 2,	  2,   3,	3,	 3,	  3,   3,	4,	 4,	  4,   4,	4,	 5,	  5,   5,	5,	 6,
		6,	 6,	  6,   7,	7,	 7,	  8,   8,	8,	 9,	  9,   9,	10,	 10,  10,  11,	11,	 11,  12,  12,	13,	 13,
		13,	 14,  14,  15,	15,	 16,  16,  16,	17,	 17,  18,  18,	19,	 19,  20,  20,	21,	 22,  22,  23,	23,	 24,
		24,	 25,  26,  26,	27,	 27,  28,  29,	29,	 30,  31,  31,	32,	 33,  33,  34,	35,	 36,  36,  37,	38,	 38,
		39,	 40,  41,  42,	42,	 43,  44,  45,	46,	 47,  47,  48,	49,	 50,  51,  52,	53,	 54,  55,  55,	56,	 57,
		58,	 59,  60,  61,	62,	 63,  64,  65,	66,	 67,  68,  70,	71,	 72,  73,  74,	75,	 76,  77,  78,	80,	 81,
		82,	 83,  84,  85,	87,	 88,  89,  90,	92,	 93,  94,  95,	97,	 98,  99,  101, 102, 103, 105, 106, 107, 109,
		110, 112, 113, 114, 116, 117, 119, 120, 122, 123, 125, 126, 128, 129, 131, 132, 134, 135, 137, 139, 140, 142,
		144, 145, 147, 148, 150, 152, 153, 155, 157, 159, 160, 162, 164, 166, 167, 169, 171, 173, 175, 176, 178, 180,
		182, 184, 186, 188, 190, 192, 193, 195, 197, 199, 201, 203, 205, 207, 209, 211, 213, 215, 218, 220, 222, 224,
		226, 228, 230, 232, 235, 237, 239, 241, 243, 245, 248, 250, 252, 255,
};

constexpr uint8_t LINEAR_TO_SRGB[256] = {
		0,	 12,  21,  28,	33,	 38,  42,  46,	49,	 52,  55,  58,	61,	 63,  66,  68,	70,	 73,  75,  77,	79,	 81,
		82,	 84,  86,  88,	89,	 91,  93,  94,	96,	 97,  99,  100, 102, 103, 104, 106, 107, 109, 110, 111, 112, 114,
		115, 116, 117, 118, 120, 121, 122, 123, 124, 125, 126, 127, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138,
		139, 140, 141, 142, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 151, 152, 153, 154, 155, 156, 157, 157,
		158, 159, 160, 161, 161, 162, 163, 164, 165, 165, 166, 167, 168, 168, 169, 170, 171, 171, 172, 173, 174, 174,
		175, 176, 176, 177, 178, 179, 179, 180, 181, 181, 182, 183, 183, 184, 185, 185, 186, 187, 187, 188, 189, 189,
		190, 191, 191, 192, 193, 193, 194, 194, 195, 196, 196, 197, 197, 198, 199, 199, 200, 201, 201, 202, 202, 203,
		204, 204, 205, 205, 206, 206, 207, 208, 208, 209, 209, 210, 210, 211, 212, 212, 213, 213, 214, 214, 215, 215,
		216, 217, 217, 218, 218, 219, 219, 220, 220, 221, 221, 222, 222, 223, 223, 224, 224, 225, 226, 226, 227, 227,
		228, 228, 229, 229, 230, 230, 231, 231, 232, 232, 233, 233, 234, 234, 235, 235, 236, 236, 237, 237, 237, 238,
		238, 239, 239, 240, 240, 241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 245, 246, 246, 247, 247, 248, 248,
		249, 249, 250, 250, 251, 251, 251, 252, 252, 253, 253, 254, 254, 255,
};

// Replaces the colour bytes of every 3- or 4-byte pixel through p_table.
void map_colour_bytes(uint8_t *p_bytes, int64_t p_size, int p_pixel_size, const uint8_t *p_table) {
	for (int64_t i = 0; i + p_pixel_size <= p_size; i += p_pixel_size) {
		p_bytes[i] = p_table[p_bytes[i]];
		p_bytes[i + 1] = p_table[p_bytes[i + 1]];
		p_bytes[i + 2] = p_table[p_bytes[i + 2]];
	}
}

float encode_srgb(float p_value) {
	return p_value < 0.0031308f ? p_value * 12.92f : 1.055f * std::pow(p_value, 0.41666666f) - 0.055f;
}

bool has_alpha_channel(Image::Format p_format) {
	return p_format == Image::FORMAT_RGBA8 || p_format == Image::FORMAT_RGBA4444 || p_format == Image::FORMAT_RGBAF ||
		   p_format == Image::FORMAT_RGBAH || p_format == Image::FORMAT_RGBA16 || p_format == Image::FORMAT_RGBA16I;
}

} // namespace image_color_local

using namespace image_color_local;

Color Image::get_pixelv(const Vector2i &p_point) const {
	return get_pixel(p_point.x, p_point.y);
}

void Image::set_pixelv(const Vector2i &p_point, const Color &p_color) {
	set_pixel(p_point.x, p_point.y, p_color);
}

void Image::adjust_bcs(float p_brightness, float p_contrast, float p_saturation) {
	ERR_FAIL_COND_MSG(is_compressed(), "Cannot adjust_bcs in compressed image formats.");
	if (data.is_empty()) {
		return;
	}
	uint8_t *bytes = data.ptrw();
	const int64_t count = data.size() / get_format_pixel_size(format);
	for (int64_t i = 0; i < count; i++) {
		Color c = _get_color_at_ofs(bytes, uint32_t(i));
		float *channels[3] = {&c.r, &c.g, &c.b};
		for (float *v : channels) {
			*v = (*v * p_brightness - 0.5f) * p_contrast + 0.5f;
		}
		const float m = float(double(c.r + c.g + c.b) / 3.0);
		for (float *v : channels) {
			*v = (*v - m) * p_saturation + m;
		}
		_set_color_at_ofs(bytes, uint32_t(i), c);
	}
}

void Image::srgb_to_linear() {
	if (data.is_empty()) {
		return;
	}
	ERR_FAIL_COND(format != FORMAT_RGB8 && format != FORMAT_RGBA8);
	map_colour_bytes(data.ptrw(), data.size(), get_format_pixel_size(format), SRGB_TO_LINEAR);
}

void Image::linear_to_srgb() {
	if (data.is_empty()) {
		return;
	}
	ERR_FAIL_COND(format != FORMAT_RGB8 && format != FORMAT_RGBA8);
	map_colour_bytes(data.ptrw(), data.size(), get_format_pixel_size(format), LINEAR_TO_SRGB);
}

Ref<Image> Image::rgbe_to_srgb() {
	if (data.is_empty()) {
		return Ref<Image>();
	}
	ERR_FAIL_COND_V(format != FORMAT_RGBE9995, Ref<Image>());
	Ref<Image> new_image = create_empty(width, height, false, FORMAT_RGB8);
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			const Color c = get_pixel(x, y);
			new_image->set_pixel(x, y, Color(encode_srgb(c.r), encode_srgb(c.g), encode_srgb(c.b), c.a));
		}
	}
	if (mipmaps) {
		new_image->generate_mipmaps();
	}
	return new_image;
}

void Image::bump_map_to_normal_map(float p_bump_scale) {
	ERR_FAIL_COND(is_compressed());
	clear_mipmaps();
	convert(FORMAT_RF);
	Vector<uint8_t> result_image;
	result_image.resize(int64_t(width) * height * 4);
	const uint8_t *rp = data.is_empty() ? nullptr : data.ptr();
	ERR_FAIL_NULL(rp);
	uint8_t *out = result_image.ptrw();
	auto h = [&](int p_x, int p_y) {
		float v;
		memcpy(&v, rp + (int64_t(p_y) * width + p_x) * 4, 4);
		return v;
	};
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			const float here = h(x, y);
			const float a = (h((x + 1) % width, y) - here) * p_bump_scale;
			const float u = (here - h(x, (y + 1) % height)) * p_bump_scale;
			float n[3] = {-a, -u, 1.0f};
			const float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
			if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(len2) || len2 == 0.0f) {
				n[0] = n[1] = n[2] = 0.0f;
			} else {
				const float len = std::sqrt(len2);
				n[0] /= len, n[1] /= len, n[2] /= len;
			}
			uint8_t *p = out + (int64_t(y) * width + x) * 4;
			for (int c = 0; c < 3; c++) {
				p[c] = uint8_t(double(n[c]) * 127.5 + 127.5);
			}
			p[3] = 255;
		}
	}
	format = FORMAT_RGBA8;
	data = result_image;
}

void Image::normal_map_to_xy() {
	convert(FORMAT_RGBA8);
	if (!data.is_empty()) {
		uint8_t *bytes = data.ptrw();
		for (int64_t i = 0; i + 4 <= data.size(); i += 4) {
			bytes[i + 3] = bytes[i];
			bytes[i] = bytes[i + 1];
			bytes[i + 2] = bytes[i + 1];
		}
	}
	convert(FORMAT_LA8);
}

void Image::premultiply_alpha() {
	if (data.is_empty() || format != FORMAT_RGBA8) {
		return;
	}
	uint8_t *bytes = data.ptrw();
	const int64_t count = int64_t(width) * height;
	for (int64_t i = 0; i < count; i++) {
		uint8_t *p = bytes + i * 4;
		for (int c = 0; c < 3; c++) {
			p[c] = uint8_t((uint32_t(p[c]) * p[3] + 255) >> 8);
		}
	}
}

void Image::fix_alpha_edges() {
	if (data.is_empty() || format != FORMAT_RGBA8) {
		return;
	}
	const Vector<uint8_t> snapshot = data;
	const uint8_t *src = snapshot.ptr();
	uint8_t *dst = data.ptrw();
	const int radius = 4;
	const uint8_t alpha_threshold = 20;
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			if (src[(int64_t(y) * width + x) * 4 + 3] >= alpha_threshold) {
				continue;
			}
			int closest_dist = 2147483647;
			const uint8_t *closest = nullptr;
			for (int k = MAX(0, y - radius); k <= MIN(height - 1, y + radius); k++) {
				for (int l = MAX(0, x - radius); l <= MIN(width - 1, x + radius); l++) {
					const int dist = (y - k) * (y - k) + (x - l) * (x - l);
					const uint8_t *candidate = src + (int64_t(k) * width + l) * 4;
					if (dist < closest_dist && candidate[3] >= alpha_threshold) {
						closest_dist = dist;
						closest = candidate;
					}
				}
			}
			if (closest) {
				memcpy(dst + (int64_t(y) * width + x) * 4, closest, 3);
			}
		}
	}
}

Image::UsedChannels Image::detect_used_channels(CompressSource p_source) const {
	ERR_FAIL_COND_V(data.is_empty(), USED_CHANNELS_RGBA);
	ERR_FAIL_COND_V(is_compressed(), USED_CHANNELS_RGBA);
	if (p_source == COMPRESS_SOURCE_NORMAL) {
		return USED_CHANNELS_RG;
	}
	if (format == FORMAT_L8) {
		return USED_CHANNELS_L;
	}
	if (format == FORMAT_R8 || format == FORMAT_RF || format == FORMAT_RH || format == FORMAT_R16 ||
		format == FORMAT_R16I) {
		return USED_CHANNELS_R;
	}
	bool r = false, g = false, b = false, a = false, c = false;
	const bool alpha_format = has_alpha_channel(format);
	const int64_t count = int64_t(width) * height;
	for (int64_t i = 0; i < count; i++) {
		const Color col = _get_color_at_ofs(data.ptr(), uint32_t(i));
		r = r || col.r > 0.001f;
		g = g || col.g > 0.001f;
		b = b || col.b > 0.001f;
		a = a || double(col.a) < 0.999;
		c = c || !(col.r == col.g && col.g == col.b);
		if (r && g && b && c && (a || !alpha_format)) {
			break;
		}
	}
	UsedChannels used;
	if (!c) {
		used = a ? USED_CHANNELS_LA : USED_CHANNELS_L;
	} else if (a) {
		used = USED_CHANNELS_RGBA;
	} else {
		used = b ? USED_CHANNELS_RGB : (g ? USED_CHANNELS_RG : USED_CHANNELS_R);
	}
	if (p_source == COMPRESS_SOURCE_SRGB && (used == USED_CHANNELS_R || used == USED_CHANNELS_RG)) {
		return USED_CHANNELS_RGB;
	}
	return used;
}

void Image::convert_ra_rgba8_to_rg() {
	ERR_FAIL_COND(format != FORMAT_RGBA8);
	ERR_FAIL_COND(data.is_empty());
	uint8_t *bytes = data.ptrw();
	for (int64_t i = 0; i + 4 <= data.size(); i += 4) {
		bytes[i + 1] = bytes[i + 3];
		bytes[i + 2] = 0;
		bytes[i + 3] = 255;
	}
}
