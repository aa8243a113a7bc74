#include "modules/tinyexr/image_loader_tinyexr.h"

#include "core/error/error_macros.h"
#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "core/io/image_half.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"

#include <tinyexr.h>

#include <cmath>
#include <cstring>

namespace image_loader_tinyexr_local {

// Index of each recognised channel in the file, -1 when absent.
struct EXRChannels {
	int r = -1, g = -1, b = -1, a = -1;
};

EXRChannels find_channels(const EXRHeader &p_header) {
	EXRChannels c;
	for (int i = 0; i < p_header.num_channels; i++) {
		const char *name = p_header.channels[i].name;
		if (strcmp(name, "R") == 0) {
			c.r = i;
		} else if (strcmp(name, "G") == 0) {
			c.g = i;
		} else if (strcmp(name, "B") == 0) {
			c.b = i;
		} else if (strcmp(name, "A") == 0) {
			c.a = i;
		} else if (strcmp(name, "Y") == 0) {
			c.r = c.g = c.b = i;
		}
	}
	return c;
}

// Values per pixel by the channels present; a missing required channel is
// reported under the names the loader's messages have always used.
Error choose_values(const EXRChannels &p_c, int &r_values) {
	const int idxR = p_c.r, idxG = p_c.g, idxB = p_c.b, idxA = p_c.a;
	if (idxA != -1) {
		ERR_FAIL_COND_V(idxG == -1, ERR_FILE_CORRUPT);
		ERR_FAIL_COND_V(idxR == -1, ERR_FILE_CORRUPT);
		r_values = 4;
		return idxB == -1 ? ERR_FILE_CORRUPT : OK;
	}
	if (idxB != -1) {
		ERR_FAIL_COND_V(idxG == -1, ERR_FILE_CORRUPT);
		ERR_FAIL_COND_V(idxR == -1, ERR_FILE_CORRUPT);
		r_values = 3;
		return OK;
	}
	ERR_FAIL_COND_V(idxR == -1, ERR_FILE_CORRUPT);
	r_values = idxG != -1 ? 2 : 1;
	return OK;
}

float srgb_to_linear(float p_value) {
	return p_value < 0.04045f ? p_value * (1.0f / 12.92f) : std::pow((p_value + 0.055f) * (1.0f / 1.055f), 2.4f);
}

struct EXRTarget {
	uint8_t *data;
	int width, values;
	bool half, force_linear;
};

float sample(const EXRTile &p_block, int p_channel, int p_index, float p_default) {
	return p_channel == -1 ? p_default : reinterpret_cast<const float *>(p_block.images[p_channel])[p_index];
}

// Places one block (the whole scanline image, or one tile) at (p_x, p_y).
void place_block(const EXRTile &p_block, int p_x, int p_y, const EXRChannels &p_c, const EXRTarget &p_target) {
	for (int y = 0; y < p_block.height; y++) {
		for (int x = 0; x < p_block.width; x++) {
			const int i = y * p_block.width + x;
			float v[4] = {sample(p_block, p_c.r, i, 0.0f), sample(p_block, p_c.g, i, 0.0f),
						  sample(p_block, p_c.b, i, 0.0f), sample(p_block, p_c.a, i, 1.0f)};
			if (p_target.force_linear) {
				for (int k = 0; k < 3; k++) {
					v[k] = srgb_to_linear(v[k]);
				}
			}
			const int64_t pixel = (int64_t(p_y) + y) * p_target.width + p_x + x;
			for (int k = 0; k < p_target.values; k++) {
				if (p_target.half) {
					const uint16_t h = ImageHalf::from_float(v[k]);
					memcpy(p_target.data + (pixel * p_target.values + k) * 2, &h, 2);
				} else {
					memcpy(p_target.data + (pixel * p_target.values + k) * 4, &v[k], 4);
				}
			}
		}
	}
}

constexpr Image::Format FLOAT_FORMATS[4] = {Image::FORMAT_RF, Image::FORMAT_RGF, Image::FORMAT_RGBF,
											Image::FORMAT_RGBAF};
constexpr Image::Format HALF_FORMATS[4] = {Image::FORMAT_RH, Image::FORMAT_RGH, Image::FORMAT_RGBH,
										   Image::FORMAT_RGBAH};

// Releases the kit's header and image however the load ends.
struct EXRHeld {
	EXRHeader header;
	EXRImage image;
	bool header_parsed = false, image_loaded = false;
	EXRHeld() {
		InitEXRHeader(&header);
		InitEXRImage(&image);
	}
	~EXRHeld() {
		if (image_loaded) {
			FreeEXRImage(&image);
		}
		if (header_parsed) {
			FreeEXRHeader(&header);
		}
	}
};

// Reports the kit's error text, if any, and frees it.
void report(const char *p_err) {
	if (p_err) {
		ERR_PRINT(String::from_utf8(p_err));
		FreeEXRErrorMessage(p_err);
	}
}

Error decode(const Vector<uint8_t> &p_bytes, uint32_t p_flags, Ref<Image> &p_image) {
	EXRVersion version;
	if (ParseEXRVersionFromMemory(&version, p_bytes.ptr(), size_t(p_bytes.size())) != TINYEXR_SUCCESS) {
		return ERR_FILE_CORRUPT;
	}
	EXRHeld held;
	const char *err = nullptr;
	if (ParseEXRHeaderFromMemory(&held.header, &version, p_bytes.ptr(), size_t(p_bytes.size()), &err) !=
		TINYEXR_SUCCESS) {
		report(err);
		return ERR_FILE_CORRUPT;
	}
	held.header_parsed = true;
	const EXRBox2i &window = held.header.data_window;
	const int64_t w = int64_t(window.max_x) - window.min_x + 1, h = int64_t(window.max_y) - window.min_y + 1;
	ERR_FAIL_COND_V_MSG(w < 1 || h < 1 || w > Image::MAX_WIDTH || h > Image::MAX_HEIGHT || w * h > Image::MAX_PIXELS,
						ERR_FILE_CORRUPT, "EXR image size is out of the image limits.");
	bool any_half = false;
	for (int i = 0; i < held.header.num_channels; i++) {
		if (held.header.pixel_types[i] == TINYEXR_PIXELTYPE_HALF) {
			held.header.requested_pixel_types[i] = TINYEXR_PIXELTYPE_FLOAT;
			any_half = true;
		}
	}
	if (LoadEXRImageFromMemory(&held.image, &held.header, p_bytes.ptr(), size_t(p_bytes.size()), &err) !=
		TINYEXR_SUCCESS) {
		report(err);
		return ERR_FILE_CORRUPT;
	}
	held.image_loaded = true;
	const EXRChannels channels = find_channels(held.header);
	int values = 0;
	if (choose_values(channels, values) != OK) {
		return ERR_FILE_CORRUPT;
	}
	for (int i = 0; i < held.header.num_channels; i++) {
		// Unsigned-integer channels are not widened to floats by the kit: only float samples are read.
		const bool used = i == channels.r || i == channels.g || i == channels.b || i == channels.a;
		ERR_FAIL_COND_V_MSG(used && held.header.requested_pixel_types[i] != TINYEXR_PIXELTYPE_FLOAT, ERR_FILE_CORRUPT,
							"EXR channels stored as unsigned integers are not supported.");
	}
	const int width = held.image.width, height = held.image.height;
	const Image::Format format = any_half ? HALF_FORMATS[values - 1] : FLOAT_FORMATS[values - 1];
	Vector<uint8_t> data;
	ERR_FAIL_COND_V(data.resize(Image::get_image_data_size(width, height, format, false)) != OK, ERR_OUT_OF_MEMORY);
	const EXRTarget target = {data.ptrw(), width, values, any_half,
							  bool(p_flags & ImageFormatLoader::FLAG_FORCE_LINEAR)};
	if (held.header.tiled) {
		for (int t = 0; t < held.image.num_tiles; t++) {
			const EXRTile &tile = held.image.tiles[t];
			const int64_t x = int64_t(tile.offset_x) * held.header.tile_size_x;
			const int64_t y = int64_t(tile.offset_y) * held.header.tile_size_y;
			ERR_FAIL_COND_V(x < 0 || y < 0 || x + tile.width > width || y + tile.height > height, ERR_FILE_CORRUPT);
			place_block(tile, int(x), int(y), channels, target);
		}
	} else {
		EXRTile whole = {};
		whole.width = width, whole.height = height, whole.images = held.image.images;
		place_block(whole, 0, 0, channels, target);
	}
	p_image->initialize_data(width, height, false, format, data);
	return OK;
}

} // namespace image_loader_tinyexr_local

using namespace image_loader_tinyexr_local;

Error ImageLoaderTinyEXR::load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float) {
	const int64_t src_image_len = int64_t(p_file->get_length());
	ERR_FAIL_COND_V(src_image_len == 0, ERR_FILE_CORRUPT);
	Vector<uint8_t> bytes;
	const Error err = read_whole_file(p_file, bytes);
	if (err != OK) {
		return err;
	}
	// The kit is C++ that may throw (allocation): nothing crosses into the engine.
	try {
		return decode(bytes, p_flags, p_image);
	} catch (...) {
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "EXR image could not be decoded.");
	}
}

void ImageLoaderTinyEXR::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("exr");
}

ImageLoaderTinyEXR::ImageLoaderTinyEXR() {
	Image::_exr_mem_loader_func = _tinyexr_mem_loader_func;
}

Ref<Image> _tinyexr_mem_loader_func(const uint8_t *p_exr, int p_size) {
	ERR_FAIL_COND_V(!p_exr || p_size <= 0, Ref<Image>());
	Ref<FileAccessMemory> memfile;
	memfile.instantiate();
	ERR_FAIL_COND_V(memfile->open_buffer(const_cast<uint8_t *>(p_exr), uint64_t(p_size)) != OK, Ref<Image>());
	Ref<Image> img;
	img.instantiate();
	Ref<ImageLoaderTinyEXR> loader;
	loader.instantiate();
	const Error load_error = loader->load_image(img, memfile, ImageFormatLoader::FLAG_NONE, 1.0f);
	ERR_FAIL_COND_V_MSG(load_error, Ref<Image>(), "Failed to load EXR image.");
	return img;
}
