// Normal-map renormalisation of mip levels: each averaged RGB is decoded from
// [0, 1] to [-1, 1], scaled back to unit length and encoded again, so normal
// maps keep unit normals down the chain. Alpha is never touched.

#include "core/io/image.h"

#include "core/io/image_half.h"

#include <cmath>
#include <cstring>

namespace image_renormalize_local {

enum ComponentKind {
	RENORMALIZE_NONE,
	RENORMALIZE_8,
	RENORMALIZE_16,
	RENORMALIZE_HALF,
	RENORMALIZE_FLOAT
};

ComponentKind kind_of(Image::Format p_format) {
	switch (p_format) {
		case Image::FORMAT_RGB8:
		case Image::FORMAT_RGBA8:
			return RENORMALIZE_8;
		case Image::FORMAT_RGB16:
		case Image::FORMAT_RGBA16:
		case Image::FORMAT_RGB16I:
		case Image::FORMAT_RGBA16I:
			return RENORMALIZE_16;
		case Image::FORMAT_RGBH:
		case Image::FORMAT_RGBAH:
			return RENORMALIZE_HALF;
		case Image::FORMAT_RGBF:
		case Image::FORMAT_RGBAF:
			return RENORMALIZE_FLOAT;
		default:
			return RENORMALIZE_NONE;
	}
}

float decode(ComponentKind p_kind, const uint8_t *p_src) {
	switch (p_kind) {
		case RENORMALIZE_8:
			return float(double(*p_src) / 255.0);
		case RENORMALIZE_16: {
			uint16_t v;
			memcpy(&v, p_src, 2);
			return float(double(v) / 65535.0);
		}
		case RENORMALIZE_HALF: {
			uint16_t h;
			memcpy(&h, p_src, 2);
			return ImageHalf::to_float(h);
		}
		default: {
			float f;
			memcpy(&f, p_src, 4);
			return f;
		}
	}
}

float clamped_round(float p_value, float p_max) {
	const float r = std::round(p_value);
	return r < 0.0f ? 0.0f : (r > p_max ? p_max : r);
}

void encode(ComponentKind p_kind, float p_n, uint8_t *p_dst) {
	const float unit = (p_n + 1.0f) * 0.5f;
	switch (p_kind) {
		case RENORMALIZE_8:
			*p_dst = uint8_t(clamped_round(unit * 255.0f, 255.0f));
			break;
		case RENORMALIZE_16: {
			const uint16_t v = uint16_t(clamped_round(unit * 65535.0f, 65535.0f));
			memcpy(p_dst, &v, 2);
			break;
		}
		case RENORMALIZE_HALF: {
			const uint16_t h = ImageHalf::from_float(unit);
			memcpy(p_dst, &h, 2);
			break;
		}
		default:
			memcpy(p_dst, &unit, 4);
			break;
	}
}

int component_size(ComponentKind p_kind) {
	return p_kind == RENORMALIZE_8 ? 1 : (p_kind == RENORMALIZE_FLOAT ? 4 : 2);
}

} // namespace image_renormalize_local

void Image::_renormalize_level(uint8_t *p_level, int64_t p_pixels) const {
	const image_renormalize_local::ComponentKind kind = image_renormalize_local::kind_of(format);
	if (kind == image_renormalize_local::RENORMALIZE_NONE) {
		return;
	}
	const int size = image_renormalize_local::component_size(kind), stride = get_format_pixel_size(format);
	for (int64_t i = 0; i < p_pixels; i++) {
		uint8_t *px = p_level + i * stride;
		float n[3];
		for (int c = 0; c < 3; c++) {
			n[c] = image_renormalize_local::decode(kind, px + c * size) * 2.0f - 1.0f;
		}
		const float length_squared = n[1] * n[1] + n[0] * n[0] + n[2] * n[2];
		const bool degenerate =
				!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2]) || length_squared == 0.0f;
		const float length = degenerate ? 1.0f : std::sqrt(length_squared);
		for (int c = 0; c < 3; c++) {
			image_renormalize_local::encode(kind, degenerate ? 0.0f : n[c] / length, px + c * size);
		}
	}
}
