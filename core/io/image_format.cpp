// Image format table and the byte-size / mip-offset rules. All sizes are 64-bit;
// callers have already bounded the edges by MAX_PIXELS.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"

namespace image_format_local {

struct FormatInfo {
	const char *name;
	uint8_t pixel_size;
	uint8_t block;
	uint8_t rshift;
};

// The ASTC 8x8 HDR row uses 16 bytes per 8x8 block (shift 2) like LDR ASTC 8x8:
// real HDR blocks are that size, so files holding them load with the right size.
constexpr FormatInfo FORMATS[Image::FORMAT_MAX] = {
		{"Lum8", 1, 1, 0},
		{"LumAlpha8", 2, 1, 0},
		{"Red8", 1, 1, 0},
		{"RedGreen", 2, 1, 0},
		{"RGB8", 3, 1, 0},
		{"RGBA8", 4, 1, 0},
		{"RGBA4444", 2, 1, 0},
		{"RGBA5551", 2, 1, 0},
		{"RFloat", 4, 1, 0},
		{"RGFloat", 8, 1, 0},
		{"RGBFloat", 12, 1, 0},
		{"RGBAFloat", 16, 1, 0},
		{"RHalf", 2, 1, 0},
		{"RGHalf", 4, 1, 0},
		{"RGBHalf", 6, 1, 0},
		{"RGBAHalf", 8, 1, 0},
		{"RGBE9995", 4, 1, 0},
		{"DXT1 RGB8", 1, 4, 1},
		{"DXT3 RGBA8", 1, 4, 0},
		{"DXT5 RGBA8", 1, 4, 0},
		{"RGTC Red8", 1, 4, 1},
		{"RGTC RedGreen8", 1, 4, 0},
		{"BPTC_RGBA", 1, 4, 0},
		{"BPTC_RGBF", 1, 4, 0},
		{"BPTC_RGBFU", 1, 4, 0},
		{"ETC", 1, 4, 1},
		{"ETC2_R11", 1, 4, 1},
		{"ETC2_R11S", 1, 4, 1},
		{"ETC2_RG11", 1, 4, 0},
		{"ETC2_RG11S", 1, 4, 0},
		{"ETC2_RGB8", 1, 4, 1},
		{"ETC2_RGBA8", 1, 4, 0},
		{"ETC2_RGB8A1", 1, 4, 1},
		{"ETC2_RA_AS_RG", 1, 4, 0},
		{"FORMAT_DXT5_RA_AS_RG", 1, 4, 0},
		{"ASTC_4x4", 1, 4, 0},
		{"ASTC_4x4_HDR", 1, 4, 0},
		{"ASTC_8x8", 1, 8, 2},
		{"ASTC_8x8_HDR", 1, 8, 2},
		{"R16", 2, 1, 0},
		{"RG16", 4, 1, 0},
		{"RGB16", 6, 1, 0},
		{"RGBA16", 8, 1, 0},
		{"R16Int", 2, 1, 0},
		{"RG16Int", 4, 1, 0},
		{"RGB16Int", 6, 1, 0},
		{"RGBA16Int", 8, 1, 0},
};

const FormatInfo &info(Image::Format p_format) {
	return FORMATS[uint32_t(p_format) < Image::FORMAT_MAX ? p_format : Image::FORMAT_L8];
}

int64_t level_size(int p_w, int p_h, Image::Format p_format) {
	const FormatInfo &f = info(p_format);
	const int64_t w = (int64_t(p_w) + f.block - 1) / f.block * f.block;
	const int64_t h = (int64_t(p_h) + f.block - 1) / f.block * f.block;
	return (w * h * f.pixel_size) >> f.rshift;
}

} // namespace image_format_local

using namespace image_format_local;

int Image::get_format_pixel_size(Format p_format) {
	return info(p_format).pixel_size;
}

int Image::get_format_block_size(Format p_format) {
	return info(p_format).block;
}

int Image::get_format_min_pixel_size(Format p_format) {
	return info(p_format).block;
}

int Image::get_format_pixel_rshift(Format p_format) {
	return info(p_format).rshift;
}

String Image::get_format_name(Format p_format) {
	ERR_FAIL_INDEX_V(p_format, FORMAT_MAX, String());
	return String(FORMATS[p_format].name);
}

bool Image::is_format_compressed(Format p_format) {
	return p_format >= FORMAT_DXT1 && p_format <= FORMAT_ASTC_8x8_HDR;
}

int64_t Image::get_image_data_size(int p_width, int p_height, Format p_format, bool p_mipmaps) {
	int w = p_width;
	int h = p_height;
	int64_t size = 0;
	while (true) {
		size += level_size(w, h, p_format);
		if (!p_mipmaps || (w == 1 && h == 1)) {
			return size;
		}
		w = w / 2 > 1 ? w / 2 : 1;
		h = h / 2 > 1 ? h / 2 : 1;
	}
}

int Image::get_image_required_mipmaps(int p_width, int p_height, Format p_format) {
	(void)p_format;
	int w = p_width;
	int h = p_height;
	int count = 0;
	while (w > 1 || h > 1) {
		w = w / 2 > 1 ? w / 2 : 1;
		h = h / 2 > 1 ? h / 2 : 1;
		count++;
	}
	return count;
}

int64_t Image::get_image_mipmap_offset_and_dimensions(int p_width, int p_height, Format p_format, int p_mipmap,
													  int &r_w, int &r_h) {
	int w = p_width;
	int h = p_height;
	int64_t ofs = 0;
	for (int i = 0; i < p_mipmap; i++) {
		ofs += level_size(w, h, p_format);
		w = w / 2 > 1 ? w / 2 : 1;
		h = h / 2 > 1 ? h / 2 : 1;
	}
	r_w = w;
	r_h = h;
	return ofs;
}

int64_t Image::get_image_mipmap_offset(int p_width, int p_height, Format p_format, int p_mipmap) {
	int w, h;
	return get_image_mipmap_offset_and_dimensions(p_width, p_height, p_format, p_mipmap, w, h);
}

int Image::get_mipmap_count() const {
	return mipmaps ? get_image_required_mipmaps(width, height, format) : 0;
}

void Image::get_mipmap_offset_size_and_dimensions(int p_mipmap, int64_t &r_ofs, int64_t &r_size, int &r_w,
												  int &r_h) const {
	const int min_edge = get_format_min_pixel_size(format);
	int w = width;
	int h = height;
	int64_t ofs = 0;
	for (int i = 0; i < p_mipmap; i++) {
		ofs += level_size(w, h, format);
		w = w / 2 > min_edge ? w / 2 : min_edge;
		h = h / 2 > min_edge ? h / 2 : min_edge;
	}
	w = w > min_edge ? w : min_edge;
	h = h > min_edge ? h : min_edge;
	r_ofs = ofs;
	r_size = level_size(w, h, format);
	r_w = w;
	r_h = h;
}

void Image::get_mipmap_offset_and_size(int p_mipmap, int64_t &r_ofs, int64_t &r_size) const {
	int w, h;
	get_mipmap_offset_size_and_dimensions(p_mipmap, r_ofs, r_size, w, h);
}

int64_t Image::get_mipmap_offset(int p_mipmap) const {
	ERR_FAIL_INDEX_V(p_mipmap, get_mipmap_count() + 1, -1);
	int64_t ofs, size;
	get_mipmap_offset_and_size(p_mipmap, ofs, size);
	return ofs;
}
