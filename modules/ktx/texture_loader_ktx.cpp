#include "modules/ktx/texture_loader_ktx.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/file_access_memory.h"
#include "core/object/class_db.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "modules/ktx/ktx_formats.h"
#include "scene/resources/image_texture.h"

#include <cstring>

namespace texture_loader_ktx_local {

constexpr uint8_t KTX1_IDENTIFIER[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t KTX2_IDENTIFIER[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32, 0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t KTX1_NATIVE_ENDIAN = 0x04030201;
// More levels than an edge of Image::MAX_WIDTH can halve into.
constexpr uint32_t MAX_LEVELS = 25;
constexpr uint8_t DFD_MODEL_ETC1S = 163;
constexpr uint8_t DFD_MODEL_UASTC = 166;

// The file's bytes with reads that fail, instead of running past the end.
struct KTXBytes {
	const uint8_t *data = nullptr;
	uint64_t size = 0;

	bool has(uint64_t p_offset, uint64_t p_length) const { return p_offset <= size && p_length <= size - p_offset; }
	uint32_t u32(uint64_t p_offset) const {
		uint32_t v = 0;
		memcpy(&v, data + p_offset, 4);
		return v;
	}
	uint64_t u64(uint64_t p_offset) const { return uint64_t(u32(p_offset)) | uint64_t(u32(p_offset + 4)) << 32; }
};

struct KTXLevel {
	uint64_t offset = 0, size = 0;
};

// What both versions yield: a 2D texture's size, format and level byte ranges.
struct KTXTexture {
	uint32_t width = 0, height = 0, level_count = 0;
	Image::Format format = Image::FORMAT_L8;
	bool srgb = false;
	KTXLevel levels[MAX_LEVELS];
};

struct KTXShape {
	uint32_t width, height, depth, layers, faces, levels;
};

// The shape checks of both versions, in the order their messages are given.
bool check_shape(const KTXShape &p_shape) {
	ERR_FAIL_COND_V_MSG(p_shape.height == 0 || p_shape.depth > 0, false, "Unsupported non-2D KTX texture file.");
	ERR_FAIL_COND_V_MSG(p_shape.faces != 1, false, "Unsupported cube map KTX texture file.");
	ERR_FAIL_COND_V_MSG(p_shape.layers > 0, false, "Unsupported array KTX texture file.");
	ERR_FAIL_COND_V_MSG(p_shape.width == 0 || p_shape.width > uint32_t(Image::MAX_WIDTH) ||
								p_shape.height > uint32_t(Image::MAX_HEIGHT) || p_shape.levels > MAX_LEVELS,
						false, "Invalid or unsupported KTX texture file.");
	return true;
}

// Version 1: a 64-byte header, key/value data, then each level's size word and bytes, padded to 4.
bool parse_ktx1(const KTXBytes &p_bytes, KTXTexture &r_texture) {
	ERR_FAIL_COND_V_MSG(!p_bytes.has(0, 64) || p_bytes.u32(12) != KTX1_NATIVE_ENDIAN, false,
						"Invalid or unsupported KTX texture file.");
	const uint32_t levels = p_bytes.u32(56) ? p_bytes.u32(56) : 1;
	const KTXShape shape = {p_bytes.u32(36), p_bytes.u32(40), p_bytes.u32(44),
							p_bytes.u32(48), p_bytes.u32(52), levels};
	if (!check_shape(shape)) {
		return false;
	}
	uint64_t pos = 64 + uint64_t(p_bytes.u32(60));
	for (uint32_t i = 0; i < levels; i++) {
		ERR_FAIL_COND_V_MSG(!p_bytes.has(pos, 4) || !p_bytes.has(pos + 4, p_bytes.u32(pos)), false,
							"Invalid or unsupported KTX texture file.");
		const uint64_t size = p_bytes.u32(pos);
		r_texture.levels[i] = {pos + 4, size};
		pos += 4 + ((size + 3) & ~uint64_t(3));
	}
	const uint32_t internal_format = p_bytes.u32(28);
	ERR_FAIL_COND_V_MSG(!KTXFormats::from_gl_internal_format(internal_format, r_texture.format, r_texture.srgb), false,
						vformat("Unsupported format %d of KTX1 texture file.", internal_format));
	r_texture.width = shape.width, r_texture.height = shape.height, r_texture.level_count = levels;
	return true;
}

// Supercompressed data names its colour model in the data format descriptor;
// only Basis Universal models are expected, and no transcoder is available.
bool refuse_supercompressed(const KTXBytes &p_bytes) {
	const uint64_t dfd = p_bytes.u32(48);
	const uint64_t model_offset = dfd + 12;
	const uint8_t model = p_bytes.has(model_offset, 1) && p_bytes.u32(52) > 12 ? p_bytes.data[model_offset] : 0;
	ERR_FAIL_COND_V_MSG(model != DFD_MODEL_ETC1S && model != DFD_MODEL_UASTC, false,
						"Invalid VK_FORMAT_UNDEFINED of KTX2 texture file.");
	ERR_FAIL_V_MSG(false, "Failed to transcode KTX2 texture file.");
}

// Version 2: an 80-byte header and index, then one (offset, length, full length) entry per level.
bool parse_ktx2(const KTXBytes &p_bytes, KTXTexture &r_texture) {
	ERR_FAIL_COND_V_MSG(!p_bytes.has(0, 80), false, "Invalid or unsupported KTX texture file.");
	const uint32_t levels = p_bytes.u32(40) ? p_bytes.u32(40) : 1;
	const KTXShape shape = {p_bytes.u32(20), p_bytes.u32(24), p_bytes.u32(28),
							p_bytes.u32(32), p_bytes.u32(36), levels};
	if (!check_shape(shape)) {
		return false;
	}
	const uint32_t vk_format = p_bytes.u32(12);
	if (vk_format == 0) {
		return refuse_supercompressed(p_bytes);
	}
	ERR_FAIL_COND_V_MSG(p_bytes.u32(44) != 0 || !p_bytes.has(80, uint64_t(levels) * 24), false,
						"Invalid or unsupported KTX texture file.");
	for (uint32_t i = 0; i < levels; i++) {
		const KTXLevel level = {p_bytes.u64(80 + i * 24), p_bytes.u64(80 + i * 24 + 8)};
		ERR_FAIL_COND_V_MSG(!p_bytes.has(level.offset, level.size), false, "Invalid or unsupported KTX texture file.");
		r_texture.levels[i] = level;
	}
	ERR_FAIL_COND_V_MSG(!KTXFormats::from_vk_format(vk_format, r_texture.format, r_texture.srgb), false,
						vformat("Unsupported format %d of KTX2 texture file.", vk_format));
	r_texture.width = shape.width, r_texture.height = shape.height, r_texture.level_count = levels;
	return true;
}

// Levels whose size is not the Image's for that level: padded rows at level 0
// refuse the file, a later mismatch keeps only level 0.
bool check_levels(KTXTexture &r_texture) {
	const int min_size = Image::get_format_min_pixel_size(r_texture.format);
	int w = int(r_texture.width), h = int(r_texture.height);
	for (uint32_t i = 0; i < r_texture.level_count; i++) {
		if (int64_t(r_texture.levels[i].size) != Image::get_image_data_size(w, h, r_texture.format, false)) {
			ERR_FAIL_COND_V_MSG(i == 0, false, "Unsupported padded KTX texture file.");
			r_texture.level_count = 1;
			break;
		}
		w = w / 2 > min_size ? w / 2 : min_size;
		h = h / 2 > min_size ? h / 2 : min_size;
	}
	return true;
}

Ref<Image> build_image(const KTXBytes &p_bytes, const KTXTexture &p_texture) {
	Vector<uint8_t> data;
	for (uint32_t i = 0; i < p_texture.level_count; i++) {
		const KTXLevel &level = p_texture.levels[i];
		const int64_t at = data.size();
		ERR_FAIL_COND_V(data.resize(at + int64_t(level.size)) != OK, Ref<Image>());
		memcpy(data.ptrw() + at, p_bytes.data + level.offset, size_t(level.size));
	}
	Ref<Image> image;
	image.instantiate();
	image->initialize_data(int(p_texture.width), int(p_texture.height), p_texture.level_count > 1, p_texture.format,
						   data);
	if (p_texture.srgb) {
		image->srgb_to_linear();
	}
	return image;
}

} // namespace texture_loader_ktx_local

using namespace texture_loader_ktx_local;

Ref<Image> load_from_file_access(const Ref<FileAccess> &p_file, Error *r_error) {
	ERR_FAIL_COND_V_MSG(p_file.is_null(), Ref<Image>(), "Invalid or unsupported KTX texture file.");
	const uint64_t length = p_file->get_length() - p_file->get_position();
	ERR_FAIL_COND_V_MSG(length < 12 || length > uint64_t(INT32_MAX), Ref<Image>(),
						"Invalid or unsupported KTX texture file.");
	Vector<uint8_t> file_bytes;
	ERR_FAIL_COND_V(file_bytes.resize(int64_t(length)) != OK, Ref<Image>());
	ERR_FAIL_COND_V_MSG(p_file->get_buffer(file_bytes.ptrw(), length) != length, Ref<Image>(),
						"Invalid or unsupported KTX texture file.");
	const KTXBytes bytes = {file_bytes.ptr(), length};
	KTXTexture texture;
	bool parsed = false;
	if (memcmp(bytes.data, KTX1_IDENTIFIER, 12) == 0) {
		parsed = parse_ktx1(bytes, texture);
	} else if (memcmp(bytes.data, KTX2_IDENTIFIER, 12) == 0) {
		parsed = parse_ktx2(bytes, texture);
	} else {
		ERR_FAIL_V_MSG(Ref<Image>(), "Invalid or unsupported KTX texture file.");
	}
	if (!parsed || !check_levels(texture)) {
		return Ref<Image>();
	}
	Ref<Image> image = build_image(bytes, texture);
	if (image.is_valid() && r_error) {
		*r_error = OK;
	}
	return image;
}

Ref<Image> _ktx_mem_loader_func(const uint8_t *p_buffer, int p_buffer_size) {
	ERR_FAIL_COND_V(!p_buffer || p_buffer_size <= 0, Ref<Image>());
	Ref<FileAccessMemory> file;
	file.instantiate();
	ERR_FAIL_COND_V(file->open_buffer(const_cast<uint8_t *>(p_buffer), uint64_t(p_buffer_size)) != OK, Ref<Image>());
	Error err = ERR_FILE_CORRUPT;
	Ref<Image> image = load_from_file_access(file, &err);
	ERR_FAIL_COND_V(err != OK, Ref<Image>());
	return image;
}

Ref<Resource> ResourceFormatKTX::load(const String &p_path, const String &, Error *r_error, bool, float *, CacheMode) {
	if (r_error) {
		*r_error = ERR_CANT_OPEN;
	}
	Error open_error = OK;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &open_error);
	if (file.is_null()) {
		return Ref<Resource>();
	}
	if (r_error) {
		*r_error = ERR_FILE_CORRUPT;
	}
	ERR_FAIL_COND_V_MSG(open_error != OK, Ref<Resource>(), "Unable to open KTX texture file '" + p_path + "'.");
	// The error stays ERR_FILE_CORRUPT until the texture exists.
	Error image_error = ERR_FILE_CORRUPT;
	const Ref<ImageTexture> texture = ImageTexture::create_from_image(load_from_file_access(file, &image_error));
	if (texture.is_valid() && image_error == OK && r_error) {
		*r_error = OK;
	}
	return texture;
}

void ResourceFormatKTX::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("ktx");
	p_extensions->push_back("ktx2");
}

bool ResourceFormatKTX::handles_type(const String &p_type) const {
	return ClassDB::is_parent_class(p_type, "Texture2D");
}

String ResourceFormatKTX::get_resource_type(const String &p_path) const {
	const String extension = p_path.get_extension().to_lower();
	return extension == "ktx" || extension == "ktx2" ? "ImageTexture" : "";
}

ResourceFormatKTX::ResourceFormatKTX() {
	Image::_ktx_mem_loader_func = _ktx_mem_loader_func;
}
