// Mip chain building and halving. One 2x2 reduction serves both: destination
// pixel (x, y) averages source (2x, 2y), (2x+1, 2y), (2x, 2y+1), (2x+1, 2y+1),
// reusing the column or row when an edge is 1; an odd last column or row is
// not read.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/io/image_resample.h"

#include <cstring>

namespace image_mipmaps_local {

enum Component {
	COMPONENT_8,
	COMPONENT_16,
	COMPONENT_FLOAT,
	COMPONENT_HALF,
	COMPONENT_COLOR
};

Component component_of(Image::Format p_format) {
	if (p_format <= Image::FORMAT_RGBA8) {
		return COMPONENT_8;
	}
	if (p_format >= Image::FORMAT_R16) {
		return COMPONENT_16;
	}
	if (p_format >= Image::FORMAT_RF && p_format <= Image::FORMAT_RGBAF) {
		return COMPONENT_FLOAT;
	}
	if (p_format >= Image::FORMAT_RH && p_format <= Image::FORMAT_RGBAH) {
		return COMPONENT_HALF;
	}
	return COMPONENT_COLOR;
}

uint32_t load_16(const uint8_t *p) {
	return uint32_t(p[0] | (p[1] << 8));
}

float load_float(const uint8_t *p) {
	float v;
	memcpy(&v, p, 4);
	return v;
}

// Averages one component of four pixels (top-left, top-right, bottom-left, bottom-right).
void average_component(Component p_kind, const uint8_t *const p_src[4], int p_ofs, uint8_t *p_dst) {
	switch (p_kind) {
		case COMPONENT_8:
			p_dst[p_ofs] = uint8_t((p_src[0][p_ofs] + p_src[1][p_ofs] + p_src[2][p_ofs] + p_src[3][p_ofs] + 2) >> 2);
			return;
		case COMPONENT_16: {
			const uint32_t v = (load_16(p_src[0] + p_ofs) + load_16(p_src[1] + p_ofs) + load_16(p_src[2] + p_ofs) +
								load_16(p_src[3] + p_ofs) + 2) >>
							   2;
			p_dst[p_ofs] = uint8_t(v);
			p_dst[p_ofs + 1] = uint8_t(v >> 8);
			return;
		}
		default: {
			const float v = ((load_float(p_src[1] + p_ofs) + load_float(p_src[0] + p_ofs)) +
							 load_float(p_src[2] + p_ofs) + load_float(p_src[3] + p_ofs)) *
							0.25f;
			memcpy(p_dst + p_ofs, &v, 4);
			return;
		}
	}
}

} // namespace image_mipmaps_local

void Image::_reduce_level(const uint8_t *p_src, int p_width, int p_height, uint8_t *p_dst) const {
	using namespace image_mipmaps_local;
	if (format == FORMAT_LA8 || format == FORMAT_RG8) {
		ImageResample::reduce_box_2x2(p_src, p_dst, uint32_t(p_width), uint32_t(p_height));
		return;
	}
	const int dst_w = p_width / 2 > 1 ? p_width / 2 : 1;
	const int dst_h = p_height / 2 > 1 ? p_height / 2 : 1;
	const int px = get_format_pixel_size(format);
	const Component kind = component_of(format);
	for (int y = 0; y < dst_h; y++) {
		const int y0 = p_height == 1 ? 0 : 2 * y;
		const int y1 = p_height == 1 ? 0 : 2 * y + 1;
		for (int x = 0; x < dst_w; x++) {
			const int x0 = p_width == 1 ? 0 : 2 * x;
			const int x1 = p_width == 1 ? 0 : 2 * x + 1;
			const uint32_t index[4] = {uint32_t(y0 * p_width + x0), uint32_t(y0 * p_width + x1),
									   uint32_t(y1 * p_width + x0), uint32_t(y1 * p_width + x1)};
			const uint32_t dst_index = uint32_t(y * dst_w + x);
			if (kind == COMPONENT_HALF || kind == COMPONENT_COLOR) {
				// Through colours: exact half reads, truncating writes.
				Color c[4];
				for (int i = 0; i < 4; i++) {
					c[i] = _get_color_at_ofs(p_src, index[i]);
				}
				const Color avg{
						(c[0].r + c[1].r + c[2].r + c[3].r) * 0.25f, (c[0].g + c[1].g + c[2].g + c[3].g) * 0.25f,
						(c[0].b + c[1].b + c[2].b + c[3].b) * 0.25f, (c[0].a + c[1].a + c[2].a + c[3].a) * 0.25f};
				_set_color_at_ofs(p_dst, dst_index, avg);
				continue;
			}
			const uint8_t *src[4] = {p_src + uint64_t(index[0]) * px, p_src + uint64_t(index[1]) * px,
									 p_src + uint64_t(index[2]) * px, p_src + uint64_t(index[3]) * px};
			const int step = kind == COMPONENT_8 ? 1 : (kind == COMPONENT_16 ? 2 : 4);
			for (int ofs = 0; ofs < px; ofs += step) {
				average_component(kind, src, ofs, p_dst + uint64_t(dst_index) * px);
			}
		}
	}
}

Error Image::generate_mipmaps(bool p_renormalize) {
	using namespace image_mipmaps_local;
	ERR_FAIL_COND_V_MSG(is_compressed(), ERR_UNAVAILABLE, "Cannot generate mipmaps from compressed image formats.");
	ERR_FAIL_COND_V_MSG(width == 0 || height == 0, ERR_UNCONFIGURED,
						"Cannot generate mipmaps with width or height equal to 0.");
	const Error err = data.resize(get_image_data_size(width, height, format, true));
	ERR_FAIL_COND_V(err != OK, err);
	uint8_t *bytes = data.ptrw();
	const int levels = get_image_required_mipmaps(width, height, format);
	for (int i = 1; i <= levels; i++) {
		int w, h;
		const int64_t src_ofs = get_image_mipmap_offset_and_dimensions(width, height, format, i - 1, w, h);
		const int64_t dst_ofs = get_image_mipmap_offset(width, height, format, i);
		_reduce_level(bytes + src_ofs, w, h, bytes + dst_ofs);
		if (p_renormalize) {
			const int64_t pixels = int64_t(w / 2 > 1 ? w / 2 : 1) * (h / 2 > 1 ? h / 2 : 1);
			_renormalize_level(bytes + dst_ofs, pixels);
		}
	}
	mipmaps = true;
	return OK;
}

void Image::clear_mipmaps() {
	using namespace image_mipmaps_local;
	if (!mipmaps || data.size() == 0) {
		return;
	}
	data.resize(get_image_data_size(width, height, format, false));
	mipmaps = false;
}

void Image::shrink_x2() {
	using namespace image_mipmaps_local;
	ERR_FAIL_COND(data.is_empty());
	Vector<uint8_t> new_data;
	if (mipmaps) {
		// Level 1 becomes level 0; a 1x1 image has no level 1 to take.
		const int64_t ofs = get_mipmap_offset(1);
		ERR_FAIL_COND(ofs < 0);
		new_data.resize(data.size() - ofs);
		ERR_FAIL_COND(new_data.is_empty());
		memcpy(new_data.ptrw(), data.ptr() + ofs, size_t(new_data.size()));
	} else {
		ERR_FAIL_COND(is_compressed());
		new_data.resize(int64_t(get_format_pixel_size(format)) * (height / 2) * (width / 2));
		ERR_FAIL_COND(data.is_empty() || new_data.is_empty());
		_reduce_level(data.ptr(), width, height, new_data.ptrw());
	}
	width = width / 2 > 1 ? width / 2 : 1;
	height = height / 2 > 1 ? height / 2 : 1;
	data = new_data;
}
