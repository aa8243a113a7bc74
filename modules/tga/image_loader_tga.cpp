#include "modules/tga/image_loader_tga.h"

#include "core/error/error_macros.h"
#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"

#include <cstring>

namespace image_loader_tga_local {

// The header fields take 18 bytes, but files shorter than 24 bytes are refused.
struct tga_header_s {
	uint8_t bytes[24];
};

struct TGAHeader {
	uint8_t id_length, color_map_type, image_type;
	uint16_t first_color_entry, color_map_length;
	uint8_t color_map_depth;
	uint16_t x_origin, y_origin, image_width, image_height;
	uint8_t pixel_depth, image_descriptor;
};

struct TGAInfo {
	int64_t width, height;
	int pixel_size;
	bool grey, mapped;
	uint8_t descriptor;
};

Error decode_rle(const uint8_t *p_src, int64_t p_src_size, int p_pixel_size, uint8_t *p_dst, int64_t p_dst_size) {
	int64_t in = 0, out = 0;
	while (out < p_dst_size) {
		if (in >= p_src_size) {
			return ERR_PARSE_ERROR;
		}
		const uint8_t c = p_src[in++];
		const int64_t count = (c & 0x7F) + 1;
		const int64_t bytes = count * p_pixel_size;
		if (out + bytes > p_dst_size) {
			return ERR_PARSE_ERROR;
		}
		if (c & 0x80) {
			if (in + p_pixel_size > p_src_size) {
				return ERR_PARSE_ERROR;
			}
			for (int64_t i = 0; i < count; i++) {
				memcpy(p_dst + out + i * p_pixel_size, p_src + in, size_t(p_pixel_size));
			}
			in += p_pixel_size;
		} else {
			if (in + bytes > p_src_size) {
				return ERR_PARSE_ERROR;
			}
			memcpy(p_dst + out, p_src + in, size_t(bytes));
			in += bytes;
		}
		out += bytes;
	}
	return OK;
}

// One RGBA8 pixel from its stored bytes; false for a colour-map index past the map.
bool convert_pixel(const TGAInfo &p_info, const uint8_t *p, const Vector<uint8_t> &p_palette, uint8_t *r_rgba) {
	switch (p_info.pixel_size) {
		case 1:
			if (p_info.grey) {
				r_rgba[0] = r_rgba[1] = r_rgba[2] = p[0];
			} else {
				const int64_t ofs = int64_t(p[0]) * 3;
				if (ofs + 3 > p_palette.size()) {
					return false;
				}
				const uint8_t *e = p_palette.ptr() + ofs;
				r_rgba[0] = e[2], r_rgba[1] = e[1], r_rgba[2] = e[0];
			}
			r_rgba[3] = 255;
			return true;
		case 2: {
			const uint8_t lo = p[0], hi = p[1];
			r_rgba[0] = uint8_t((hi & 0x7C) << 1);
			r_rgba[1] = uint8_t(((lo & 0xE0) >> 2) | ((hi & 0x03) << 6));
			r_rgba[2] = uint8_t(lo << 3);
			r_rgba[3] = (p_info.descriptor & 0x0F) == 0 || hi >= 128 ? 255 : 0;
			return true;
		}
		default:
			r_rgba[0] = p[2], r_rgba[1] = p[1], r_rgba[2] = p[0];
			r_rgba[3] = p_info.pixel_size == 4 ? p[3] : 255;
			return true;
	}
}

Error convert_to_image(const TGAInfo &p_info, const uint8_t *p_data, int64_t p_size, const Vector<uint8_t> &p_palette,
					   Ref<Image> p_image) {
	if (p_info.pixel_size == 1 && !p_info.grey && !p_info.mapped) {
		return ERR_INVALID_DATA;
	}
	Vector<uint8_t> rgba;
	const Error err = rgba.resize(p_info.width * p_info.height * 4);
	ERR_FAIL_COND_V(err != OK, err);
	uint8_t *dst = rgba.ptrw();
	const bool top_down = p_info.descriptor & 0x20;
	const bool right_to_left = p_info.descriptor & 0x10;
	int64_t in = 0;
	for (int64_t row = 0; row < p_info.height; row++) {
		const int64_t y = top_down ? row : p_info.height - 1 - row;
		for (int64_t col = 0; col < p_info.width; col++) {
			const int64_t x = right_to_left ? p_info.width - 1 - col : col;
			if (in + p_info.pixel_size > p_size) {
				return ERR_PARSE_ERROR;
			}
			if (!convert_pixel(p_info, p_data + in, p_palette, dst + (y * p_info.width + x) * 4)) {
				return ERR_FILE_CORRUPT;
			}
			in += p_info.pixel_size;
		}
	}
	p_image->initialize_data(int(p_info.width), int(p_info.height), false, Image::FORMAT_RGBA8, rgba);
	return OK;
}

TGAHeader read_header(const Ref<FileAccess> &p_file) {
	TGAHeader h;
	h.id_length = p_file->get_8();
	h.color_map_type = p_file->get_8();
	h.image_type = p_file->get_8();
	h.first_color_entry = p_file->get_16();
	h.color_map_length = p_file->get_16();
	h.color_map_depth = p_file->get_8();
	h.x_origin = p_file->get_16();
	h.y_origin = p_file->get_16();
	h.image_width = p_file->get_16();
	h.image_height = p_file->get_16();
	h.pixel_depth = p_file->get_8();
	h.image_descriptor = p_file->get_8();
	return h;
}

} // namespace image_loader_tga_local

Error ImageLoaderTGA::load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t, float) {
	const int64_t src_image_len = int64_t(p_file->get_length());
	ERR_FAIL_COND_V(src_image_len == 0, ERR_FILE_CORRUPT);
	ERR_FAIL_COND_V(src_image_len < (int64_t)sizeof(image_loader_tga_local::tga_header_s), ERR_FILE_CORRUPT);
	const image_loader_tga_local::TGAHeader h = image_loader_tga_local::read_header(p_file);
	const bool rle = h.image_type == 9 || h.image_type == 10 || h.image_type == 11;
	image_loader_tga_local::TGAInfo info;
	info.mapped = h.image_type == 1 || h.image_type == 9;
	info.grey = h.image_type == 3 || h.image_type == 11;
	info.width = h.image_width;
	info.height = h.image_height;
	info.pixel_size = h.pixel_depth / 8;
	info.descriptor = h.image_descriptor;
	const int64_t map_size = info.mapped ? int64_t(h.color_map_length) * h.color_map_depth / 8 : 0;
	const int64_t after_header = src_image_len - 18;
	const bool unsupported =
			h.image_type == 0 ||
			(info.mapped && (h.color_map_length > 256 || h.color_map_depth != 24 || h.color_map_type != 1)) ||
			(!info.mapped && h.color_map_type != 0) || after_header < h.id_length + map_size || info.width == 0 ||
			info.height == 0 ||
			(h.pixel_depth != 8 && h.pixel_depth != 16 && h.pixel_depth != 24 && h.pixel_depth != 32) ||
			info.width * info.height > Image::MAX_PIXELS;
	if (unsupported) {
		return FAILED;
	}
	p_file->seek(18 + uint64_t(h.id_length));
	Vector<uint8_t> palette;
	if (info.mapped) {
		palette.resize(map_size);
		p_file->get_buffer(palette.ptrw(), uint64_t(map_size));
	}
	const int64_t data_size = src_image_len - int64_t(p_file->get_position());
	Vector<uint8_t> src;
	Error err = src.resize(data_size);
	ERR_FAIL_COND_V(err != OK, err);
	if (data_size > 0 && p_file->get_buffer(src.ptrw(), uint64_t(data_size)) != uint64_t(data_size)) {
		return ERR_FILE_CORRUPT;
	}
	if (!rle) {
		return image_loader_tga_local::convert_to_image(info, src.ptr(), data_size, palette, p_image);
	}
	Vector<uint8_t> expanded;
	const int64_t expanded_size = info.width * info.height * info.pixel_size;
	err = expanded.resize(expanded_size);
	ERR_FAIL_COND_V(err != OK, err);
	err = image_loader_tga_local::decode_rle(src.ptr(), data_size, info.pixel_size, expanded.ptrw(), expanded_size);
	if (err != OK) {
		return err;
	}
	return image_loader_tga_local::convert_to_image(info, expanded.ptr(), expanded_size, palette, p_image);
}

void ImageLoaderTGA::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("tga");
}

Ref<Image> _tga_mem_loader_func(const uint8_t *p_tga, int p_size) {
	Ref<FileAccessMemory> memfile;
	memfile.instantiate();
	const Error open_memfile_error =
			memfile->open_buffer(const_cast<uint8_t *>(p_tga), uint64_t(p_size < 0 ? 0 : p_size));
	ERR_FAIL_COND_V_MSG(open_memfile_error, Ref<Image>(), "Could not create memfile for TGA image buffer.");
	Ref<Image> img;
	img.instantiate();
	Ref<ImageLoaderTGA> loader;
	loader.instantiate();
	const Error load_error = loader->load_image(img, memfile, ImageFormatLoader::FLAG_NONE, 1.0f);
	ERR_FAIL_COND_V_MSG(load_error, Ref<Image>(), "Failed to load TGA image.");
	return img;
}

ImageLoaderTGA::ImageLoaderTGA() {
	Image::_tga_mem_loader_func = _tga_mem_loader_func;
}
