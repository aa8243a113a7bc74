#include "modules/tinyexr/image_saver_tinyexr.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"
#include "core/io/image_half.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"

#include <tinyexr.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace image_saver_tinyexr_local {

enum SourceKind {
	SOURCE_FLOAT,
	SOURCE_HALF,
	SOURCE_BYTE
};

struct SaverFormat {
	Image::Format format;
	SourceKind kind;
	int channels;
};

constexpr SaverFormat SAVER_FORMATS[] = {
		{Image::FORMAT_RF, SOURCE_FLOAT, 1},   {Image::FORMAT_RGF, SOURCE_FLOAT, 2},
		{Image::FORMAT_RGBF, SOURCE_FLOAT, 3}, {Image::FORMAT_RGBAF, SOURCE_FLOAT, 4},
		{Image::FORMAT_RH, SOURCE_HALF, 1},	   {Image::FORMAT_RGH, SOURCE_HALF, 2},
		{Image::FORMAT_RGBH, SOURCE_HALF, 3},  {Image::FORMAT_RGBAH, SOURCE_HALF, 4},
		{Image::FORMAT_R8, SOURCE_BYTE, 1},	   {Image::FORMAT_RG8, SOURCE_BYTE, 2},
		{Image::FORMAT_RGB8, SOURCE_BYTE, 3},  {Image::FORMAT_RGBA8, SOURCE_BYTE, 4},
};

const SaverFormat *find_format(Image::Format p_format) {
	for (const SaverFormat &f : SAVER_FORMATS) {
		if (f.format == p_format) {
			return &f;
		}
	}
	return nullptr;
}

struct Clamp {
	bool negative;
	float max_value;
	bool active() const { return negative || max_value >= 0.0f; }
	float apply(float p_v) const {
		if (max_value >= 0.0f && p_v > max_value) {
			p_v = max_value;
		}
		return negative && p_v < 0.0f ? 0.0f : p_v;
	}
};

// One channel's samples of level 0, as the file stores them (floats or halves).
std::vector<uint8_t> build_plane(const uint8_t *p_src, int64_t p_pixels, const SaverFormat &p_format, int p_channel,
								 const Clamp &p_clamp) {
	const int sample_size = p_format.kind == SOURCE_FLOAT ? 4 : 2;
	std::vector<uint8_t> plane(size_t(p_pixels * sample_size));
	for (int64_t i = 0; i < p_pixels; i++) {
		const int64_t at = p_channel + i * p_format.channels;
		if (p_format.kind == SOURCE_FLOAT) {
			float v;
			memcpy(&v, p_src + at * 4, 4);
			v = p_clamp.apply(v);
			memcpy(plane.data() + i * 4, &v, 4);
			continue;
		}
		uint16_t h;
		if (p_format.kind == SOURCE_HALF) {
			memcpy(&h, p_src + at * 2, 2);
			if (p_clamp.active()) {
				h = ImageHalf::from_float(p_clamp.apply(ImageHalf::to_float(h)));
			}
		} else {
			float v = p_src[at] / 255.0f;
			if (p_clamp.max_value >= 0.0f && v > p_clamp.max_value) {
				v = p_clamp.max_value;
			}
			h = ImageHalf::from_float(v);
		}
		memcpy(plane.data() + i * 2, &h, 2);
	}
	return plane;
}

Vector<uint8_t> encode(const Ref<Image> &p_img, const SaverFormat &p_format, bool p_grayscale, const Clamp &p_clamp) {
	const int channels = p_format.channels;
	const int64_t pixels = int64_t(p_img->get_width()) * p_img->get_height();
	const Vector<uint8_t> src = p_img->get_data();
	std::vector<uint8_t> planes[4];
	unsigned char *images[4] = {};
	EXRChannelInfo infos[4] = {};
	int pixel_types[4] = {}, requested[4] = {};
	const int type = p_format.kind == SOURCE_FLOAT ? TINYEXR_PIXELTYPE_FLOAT : TINYEXR_PIXELTYPE_HALF;
	for (int c = 0; c < channels; c++) {
		const int position = channels - 1 - c; // A, B, G, R
		planes[c] = build_plane(src.ptr(), pixels, p_format, c, p_clamp);
		images[position] = planes[c].data();
		infos[position].name[0] = p_grayscale ? 'Y' : "RGBA"[c];
		pixel_types[position] = requested[position] = type;
	}
	EXRHeader header;
	InitEXRHeader(&header);
	header.num_channels = channels;
	header.channels = infos;
	header.pixel_types = pixel_types;
	header.requested_pixel_types = requested;
	header.compression_type = TINYEXR_COMPRESSIONTYPE_PIZ;
	EXRImage image;
	InitEXRImage(&image);
	image.num_channels = channels;
	image.images = images;
	image.width = p_img->get_width();
	image.height = p_img->get_height();
	unsigned char *memory = nullptr;
	const char *err = nullptr;
	const size_t size = SaveEXRImageToMemory(&image, &header, &memory, &err);
	if (err) {
		FreeEXRErrorMessage(err);
	}
	Vector<uint8_t> out;
	if (size > 0 && memory && out.resize(int64_t(size)) == OK) {
		memcpy(out.ptrw(), memory, size);
	}
	free(memory);
	return out;
}

} // namespace image_saver_tinyexr_local

using namespace image_saver_tinyexr_local;

Vector<uint8_t> save_exr_buffer(const Ref<Image> &p_img, bool p_grayscale, bool p_clamp_negative, float p_max_value) {
	ERR_FAIL_COND_V(p_img.is_null() || p_img->is_empty(), Vector<uint8_t>());
	const SaverFormat *format = find_format(p_img->get_format());
	if (!format) {
		print_error("Image format not supported for saving as EXR. Consider saving as PNG.");
		return Vector<uint8_t>();
	}
	const int channel_count = format->channels;
	ERR_FAIL_COND_V(p_grayscale && channel_count != 1, Vector<uint8_t>());
	try {
		return encode(p_img, *format, p_grayscale, {p_clamp_negative, p_max_value});
	} catch (...) {
		return Vector<uint8_t>();
	}
}

Error save_exr(const String &p_path, const Ref<Image> &p_img, bool p_grayscale, bool p_clamp_negative,
			   float p_max_value) {
	const Vector<uint8_t> bytes = save_exr_buffer(p_img, p_grayscale, p_clamp_negative, p_max_value);
	if (bytes.is_empty()) {
		print_error("Saving EXR failed.");
		return ERR_FILE_CANT_WRITE;
	}
	FileAccessSafeSave save;
	const Error err = save.open(p_path);
	ERR_FAIL_COND_V(err != OK, ERR_FILE_CANT_WRITE);
	save.get_file()->store_buffer(bytes.ptr(), uint64_t(bytes.size()));
	return save.commit() == OK ? OK : ERR_FILE_CANT_WRITE;
}
