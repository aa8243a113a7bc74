#include "modules/bmp/image_loader_bmp.h"

#include "core/error/error_macros.h"
#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

#include <cstring>

namespace image_loader_bmp_local {

constexpr uint32_t BITMAP_INFO_HEADER_MIN_SIZE = 40;

// Channel layout of 16-bit pixels: masks packed from the low bit as blue, green, red, alpha.
struct Masks16 {
	uint16_t red = 0x7C00, green = 0x03E0, blue = 0x001F, alpha = 0x8000;
	int alpha_width = 1, green_shift = 5, red_shift = 10, alpha_shift = 15;
	uint8_t red_max = 31, green_max = 31, blue_max = 31;
};

int bit_count(uint32_t p_value) {
	int count = 0;
	for (; p_value; p_value &= p_value - 1) {
		count++;
	}
	return count;
}

uint8_t mask_max(uint16_t p_mask) {
	const int bits = bit_count(p_mask);
	return bits >= 8 ? 255 : uint8_t((1 << bits) - 1);
}

Masks16 masks_from(uint32_t p_red, uint32_t p_green, uint32_t p_blue, uint32_t p_alpha) {
	Masks16 m;
	m.red = uint16_t(p_red), m.green = uint16_t(p_green), m.blue = uint16_t(p_blue), m.alpha = uint16_t(p_alpha);
	m.alpha_width = bit_count(m.alpha);
	m.green_shift = bit_count(m.blue);
	m.red_shift = bit_count(m.green) + bit_count(m.blue);
	m.alpha_shift = bit_count(m.red) + bit_count(m.green) + bit_count(m.blue);
	m.red_max = mask_max(m.red), m.green_max = mask_max(m.green), m.blue_max = mask_max(m.blue);
	return m;
}

uint8_t scale_channel(uint32_t p_value, uint8_t p_max) {
	return p_max == 0 ? 0 : uint8_t(int(float(uint8_t(p_value)) * 255.0f / float(p_max) + 0.5f));
}

void pixel_16(const uint8_t *p_src, const Masks16 &p_masks, uint8_t *p_dst) {
	const uint32_t v = uint32_t(p_src[0]) | uint32_t(p_src[1]) << 8;
	p_dst[0] = scale_channel((v & p_masks.red) >> p_masks.red_shift, p_masks.red_max);
	p_dst[1] = scale_channel((v & p_masks.green) >> p_masks.green_shift, p_masks.green_max);
	p_dst[2] = scale_channel((v & 0xFF) & (p_masks.blue & 0xFF), p_masks.blue_max);
	if (p_masks.alpha_width == 0) {
		p_dst[3] = 255;
	} else {
		// Wider alpha fields scale by their maximum; one bit gives 0 or 255.
		const uint32_t field = (v & p_masks.alpha) >> p_masks.alpha_shift;
		p_dst[3] = uint8_t(field * 255 / ((1u << p_masks.alpha_width) - 1));
	}
}

struct BMPHeader {
	uint32_t file_size, data_offset, header_size, width, height;
	uint16_t bits;
	uint32_t compression;
	Masks16 masks;
	uint8_t palette[256 * 4];
};

// Turns the bottom-up rows of p_pixels into a top-down RGBA8 image.
Error convert_to_image(const BMPHeader &p_header, const Vector<uint8_t> &p_pixels, Ref<Image> p_image) {
	const int64_t width = p_header.width, height = p_header.height;
	const int bits = p_header.bits;
	const int64_t data_len = bits <= 8 ? width * height : width * height * 4;
	ERR_FAIL_COND_V_MSG(data_len == 0, ERR_BUG, "Couldn't parse the BMP image data.");
	const int64_t line_width = ((width * bits + 7) / 8 + 3) & ~int64_t(3);
	const int64_t end_buffer = p_pixels.size();
	int64_t line = (height - 1) * line_width;
	ERR_FAIL_COND_V(line + line_width > end_buffer, ERR_FILE_CORRUPT);
	Vector<uint8_t> data;
	Error err = data.resize(width * height * 4);
	ERR_FAIL_COND_V(err != OK, err);
	memset(data.ptrw(), 0, size_t(data.size()));
	const uint8_t *src = p_pixels.ptr();
	uint8_t *dst = data.ptrw();
	for (int64_t i = 0; i < height; i++, line -= line_width) {
		const uint8_t *row = src + line;
		uint8_t *out = dst + i * width * 4;
		for (int64_t j = 0; j < width; j++) {
			uint8_t *px = out + j * 4;
			if (bits == 1 || bits == 2 || bits == 4 || bits == 8) {
				const int per_byte = 8 / bits;
				const uint8_t byte = row[j * bits / 8];
				const int index = (byte >> (8 - bits * (int(j % per_byte) + 1))) & ((1 << bits) - 1);
				memcpy(px, p_header.palette + index * 4, 4);
			} else if (bits == 16) {
				pixel_16(row + j * 2, p_header.masks, px);
			} else if (bits == 24 || bits == 32) {
				const uint8_t *p = row + j * (bits / 8);
				px[0] = p[2], px[1] = p[1], px[2] = p[0], px[3] = bits == 32 ? p[3] : 255;
			} else if (bits < 8) {
				memcpy(px, p_header.palette, 4);
			}
		}
	}
	p_image->initialize_data(int(width), int(height), false, Image::FORMAT_RGBA8, data);
	return OK;
}

} // namespace image_loader_bmp_local

using namespace image_loader_bmp_local;

Error ImageLoaderBMP::load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t, float) {
	const uint64_t file_length = p_file->get_length();
	if (file_length <= 54 || p_file->get_16() != 0x4D42) {
		return ERR_INVALID_DATA;
	}
	BMPHeader header;
	header.file_size = p_file->get_32();
	p_file->get_32();
	header.data_offset = p_file->get_32();
	header.header_size = p_file->get_32();
	ERR_FAIL_COND_V_MSG(
			header.header_size < BITMAP_INFO_HEADER_MIN_SIZE, ERR_FILE_CORRUPT,
			vformat("Couldn't parse the BMP info header. The file is likely corrupt: %s", p_file->get_path()));
	header.width = p_file->get_32();
	header.height = p_file->get_32();
	const uint16_t planes = p_file->get_16();
	ERR_FAIL_COND_V_MSG(planes != 1, ERR_FILE_CORRUPT,
						vformat("Couldn't parse the BMP planes. The file is likely corrupt: %s", p_file->get_path()));
	header.bits = p_file->get_16();
	header.compression = p_file->get_32();
	for (int i = 0; i < 5; i++) {
		p_file->get_32();
	}
	const uint32_t c = header.compression;
	ERR_FAIL_COND_V_MSG(c == 1 || c == 2 || c == 12 || c == 13, ERR_UNAVAILABLE,
						vformat("RLE compressed BMP files are not yet supported: %s", p_file->get_path()));
	if (c == 3) {
		const uint32_t red = p_file->get_32(), green = p_file->get_32(), blue = p_file->get_32();
		const uint32_t alpha = header.header_size >= 56 ? p_file->get_32() : 0;
		header.masks = masks_from(red, green, blue, alpha);
	}
	// A top-down bitmap's negative height reads as a huge value: refused with the other oversized edges.
	if (header.width == 0 || header.height == 0 || header.width > uint32_t(Image::MAX_WIDTH) ||
		header.height > uint32_t(Image::MAX_HEIGHT) || int64_t(header.width) * header.height > Image::MAX_PIXELS) {
		return header.width == 0 || header.height == 0 ? ERR_BUG : ERR_FILE_CORRUPT;
	}
	memset(header.palette, 0, sizeof(header.palette));
	if (header.bits <= 8) {
		p_file->seek(14 + uint64_t(header.header_size));
		const int entries = 1 << header.bits;
		uint8_t table[256 * 4];
		if (p_file->get_buffer(table, uint64_t(entries) * 4) != uint64_t(entries) * 4) {
			return ERR_FILE_CORRUPT;
		}
		for (int i = 0; i < entries; i++) {
			const uint8_t *e = table + i * 4;
			uint8_t *out = header.palette + i * 4;
			out[0] = e[2], out[1] = e[1], out[2] = e[0], out[3] = 255;
		}
	}
	if (header.file_size < header.data_offset) {
		return ERR_FILE_CORRUPT;
	}
	// The pixel buffer holds only bytes the file really has; rows beyond them are refused.
	const uint64_t declared = uint64_t(header.file_size) - header.data_offset;
	const uint64_t available = file_length > header.data_offset ? file_length - header.data_offset : 0;
	const uint64_t size = declared < available ? declared : available;
	if (size == 0) {
		return FAILED;
	}
	Vector<uint8_t> pixels;
	const Error err = pixels.resize(int64_t(size));
	ERR_FAIL_COND_V(err != OK, err);
	p_file->seek(header.data_offset);
	if (p_file->get_buffer(pixels.ptrw(), size) != size) {
		return ERR_FILE_CORRUPT;
	}
	return convert_to_image(header, pixels, p_image);
}

void ImageLoaderBMP::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("bmp");
}

Ref<Image> _bmp_mem_loader_func(const uint8_t *p_bmp, int p_size) {
	Ref<FileAccessMemory> memfile;
	memfile.instantiate();
	const Error open_memfile_error =
			memfile->open_buffer(const_cast<uint8_t *>(p_bmp), uint64_t(p_size < 0 ? 0 : p_size));
	ERR_FAIL_COND_V_MSG(open_memfile_error, Ref<Image>(), "Could not create memfile for BMP image buffer.");
	Ref<Image> img;
	img.instantiate();
	Ref<ImageLoaderBMP> loader;
	loader.instantiate();
	const Error load_error = loader->load_image(img, memfile, ImageFormatLoader::FLAG_NONE, 1.0f);
	ERR_FAIL_COND_V_MSG(load_error, Ref<Image>(), "Failed to load BMP image.");
	return img;
}

ImageLoaderBMP::ImageLoaderBMP() {
	Image::_bmp_mem_loader_func = _bmp_mem_loader_func;
}
