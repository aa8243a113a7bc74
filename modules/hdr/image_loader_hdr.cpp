#include "modules/hdr/image_loader_hdr.h"

#include "core/error/error_macros.h"
#include "core/io/image.h"
#include "core/math/color.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

#include <cmath>
#include <cstring>

namespace image_loader_hdr_local {

// Reads p_count bytes; false when the file ends first.
bool read_bytes(const Ref<FileAccess> &p_file, uint8_t *p_dst, uint64_t p_count) {
	return p_file->get_buffer(p_dst, p_count) == p_count;
}

// One run-length plane of p_width bytes, written every 4th byte of p_dst.
Error read_plane(const Ref<FileAccess> &p_file, int p_width, uint8_t *p_dst) {
	int x = 0;
	uint8_t literal[128];
	while (x < p_width) {
		uint8_t count;
		if (!read_bytes(p_file, &count, 1) || count == 0) {
			return ERR_FILE_CORRUPT;
		}
		if (count > 128) {
			uint8_t value;
			count -= 128;
			if (x + count > p_width || !read_bytes(p_file, &value, 1)) {
				return ERR_FILE_CORRUPT;
			}
			for (int i = 0; i < count; i++) {
				p_dst[(x + i) * 4] = value;
			}
		} else {
			if (x + count > p_width || !read_bytes(p_file, literal, count)) {
				return ERR_FILE_CORRUPT;
			}
			for (int i = 0; i < count; i++) {
				p_dst[(x + i) * 4] = literal[i];
			}
		}
		x += count;
	}
	return OK;
}

Error read_scanline(const Ref<FileAccess> &p_file, int p_width, uint8_t *p_dst) {
	if (!read_bytes(p_file, p_dst, 4)) {
		return ERR_FILE_CORRUPT;
	}
	if (p_dst[0] != 2 || p_dst[1] != 2 || (p_dst[2] & 0x80)) {
		// A flat scanline: its first pixel is already read.
		return read_bytes(p_file, p_dst + 4, uint64_t(p_width - 1) * 4) ? OK : ERR_FILE_CORRUPT;
	}
	const int len = (p_dst[2] << 8) | p_dst[3];
	ERR_FAIL_COND_V_MSG(len != p_width, ERR_FILE_CORRUPT, "Invalid decoded scanline length, corrupt HDR.");
	for (int plane = 0; plane < 4; plane++) {
		const Error err = read_plane(p_file, p_width, p_dst + plane);
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

float srgb_to_linear(float p_value) {
	return p_value < 0.04045f ? p_value * (1.0f / 12.92f) : std::pow((p_value + 0.055f) * (1.0f / 1.055f), 2.4f);
}

uint32_t to_rgbe9995(const uint8_t *p_rgbe, bool p_force_linear) {
	const uint8_t e = p_rgbe[3];
	if (!p_force_linear && e >= 113 && e <= 143) {
		return uint32_t(p_rgbe[0]) * 2 | (uint32_t(p_rgbe[1]) * 2) << 9 | (uint32_t(p_rgbe[2]) * 2) << 18 |
			   uint32_t(e - 113) << 27;
	}
	const float f = std::ldexp(1.0f, int(e) - 128);
	float c[3];
	for (int i = 0; i < 3; i++) {
		c[i] = float(double(p_rgbe[i] * f) / 255.0);
		if (p_force_linear) {
			c[i] = srgb_to_linear(c[i]);
		}
	}
	return Color(c[0], c[1], c[2]).to_rgbe9995();
}

} // namespace image_loader_hdr_local

Error ImageLoaderHDR::load_image(Ref<Image> p_image, Ref<FileAccess> f, uint32_t p_flags, float) {
	const String header = f->get_token();
	ERR_FAIL_COND_V_MSG(header != "#?RADIANCE" && header != "#?RGBE", ERR_FILE_UNRECOGNIZED,
						"Unsupported header information in HDR: " + header + ".");
	while (true) {
		const String line = f->get_line();
		ERR_FAIL_COND_V(f->eof_reached(), ERR_FILE_UNRECOGNIZED);
		if (line.is_empty()) {
			break;
		}
		if (line.begins_with("FORMAT=")) {
			ERR_FAIL_COND_V_MSG(line != "FORMAT=32-bit_rle_rgbe", ERR_FILE_UNRECOGNIZED,
								"Only 32-bit_rle_rgbe is supported for HDR files.");
		} else if (!line.begins_with("#")) {
			WARN_PRINT("Ignoring unsupported header information in HDR: " + line + ".");
		}
	}
	String token = f->get_token();
	ERR_FAIL_COND_V(token != "-Y", ERR_FILE_CORRUPT);
	const int64_t height = f->get_token().to_int();
	token = f->get_token();
	ERR_FAIL_COND_V(token != "+X", ERR_FILE_CORRUPT);
	const int64_t width = f->get_line().to_int();
	// Sizes from the file are bounded before anything is allocated.
	if (width <= 0 || height <= 0 || width > Image::MAX_WIDTH || height > Image::MAX_HEIGHT ||
		width * height > Image::MAX_PIXELS) {
		return ERR_FILE_CORRUPT;
	}
	Vector<uint8_t> imgdata;
	Error err = imgdata.resize(width * height * 4);
	ERR_FAIL_COND_V(err != OK, err);
	uint8_t *w = imgdata.ptrw();
	if (width < 8 || width >= 32768) {
		if (!image_loader_hdr_local::read_bytes(f, w, uint64_t(width * height * 4))) {
			return ERR_FILE_CORRUPT;
		}
	} else {
		for (int64_t j = 0; j < height; j++) {
			err = image_loader_hdr_local::read_scanline(f, int(width), w + j * width * 4);
			if (err != OK) {
				return err;
			}
		}
	}
	const bool force_linear = p_flags & FLAG_FORCE_LINEAR;
	for (int64_t i = 0; i < width * height; i++) {
		const uint32_t word = image_loader_hdr_local::to_rgbe9995(w + i * 4, force_linear);
		memcpy(w + i * 4, &word, 4);
	}
	p_image->initialize_data(int(width), int(height), false, Image::FORMAT_RGBE9995, imgdata);
	return OK;
}

void ImageLoaderHDR::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("hdr");
}
