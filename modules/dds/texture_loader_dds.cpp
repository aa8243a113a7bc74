#include "modules/dds/texture_loader_dds.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/file_access_memory.h"
#include "core/object/class_db.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"
#include "modules/dds/dds_convert.h"
#include "scene/resources/image_texture.h"

namespace texture_loader_dds_local {

constexpr uint32_t DDS_MAGIC = 0x20534444;
constexpr uint32_t DDSD_LINEARSIZE = 0x80000;
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDSC2_CUBEMAP = 0x200;
constexpr uint32_t DDSC2_VOLUME = 0x200000;
constexpr uint32_t DX10_DIMENSION_3D = 4;

struct DDSHeader {
	uint32_t flags = 0, height = 0, width = 0, pitch = 0, depth = 0, mipmaps = 0, caps2 = 0;
	DDSPixelFormat pf;
};

// Reads the 32 header words after the magic; false unless the magic and size are right.
bool read_header(const Ref<FileAccess> &p_file, DDSHeader &r_header) {
	const uint32_t magic = p_file->get_32();
	const uint32_t size = p_file->get_32();
	r_header.flags = p_file->get_32();
	r_header.height = p_file->get_32();
	r_header.width = p_file->get_32();
	r_header.pitch = p_file->get_32();
	r_header.depth = p_file->get_32();
	r_header.mipmaps = p_file->get_32();
	for (int i = 0; i < 11; i++) {
		p_file->get_32();
	}
	if (magic != DDS_MAGIC || size != 124) {
		return false;
	}
	p_file->get_32(); // pixel-format size
	r_header.pf.flags = p_file->get_32();
	r_header.pf.fourcc = p_file->get_32();
	r_header.pf.bit_count = p_file->get_32();
	for (uint32_t &mask : r_header.pf.masks) {
		mask = p_file->get_32();
	}
	p_file->get_32(); // caps 1
	r_header.caps2 = p_file->get_32();
	for (int i = 0; i < 3; i++) {
		p_file->get_32();
	}
	if (p_file->get_position() < 128) {
		p_file->seek(128);
	}
	return true;
}

// Bytes of one stored layer: every level, blocks or pixels, in 64 bits.
int64_t layer_size(const DDSFormatRecord &p_record, uint32_t p_width, uint32_t p_height, uint32_t p_mipmaps,
				   int64_t p_limit) {
	int64_t w = p_width, h = p_height, total = 0;
	for (uint32_t i = 0; i < p_mipmaps && total <= p_limit; i++) {
		if (p_record.compressed) {
			const int64_t blocks_w = (w + 3) / 4 > 1 ? (w + 3) / 4 : 1, blocks_h = (h + 3) / 4 > 1 ? (h + 3) / 4 : 1;
			total += blocks_w * blocks_h * p_record.block_size;
		} else {
			total += w * h * p_record.block_size;
		}
		w = w >> 1 > 1 ? w >> 1 : 1;
		h = h >> 1 > 1 ? h >> 1 : 1;
	}
	return total;
}

int64_t remaining(const Ref<FileAccess> &p_file) {
	return int64_t(p_file->get_length() - p_file->get_position());
}

} // namespace texture_loader_dds_local

using namespace texture_loader_dds_local;

Ref<Image> _dds_load_layer(const Ref<FileAccess> &p_file, DDSFormat p_dds_format, uint32_t p_width, uint32_t p_height,
						   uint32_t p_mipmaps, uint32_t p_pitch, uint32_t p_flags, Vector<uint8_t> &r_src_data,
						   const String &p_path) {
	const DDSFormatRecord &info = dds_format_records[p_dds_format];
	if (info.compressed) {
		if (p_width % info.divisor != 0) {
			WARN_PRINT(vformat("%s: DDS width '%d' is not divisible by %d. This is not allowed by the DDS "
							   "format, attempting to load anyway.",
							   p_path, p_width, info.divisor));
		}
		if (p_height % info.divisor != 0) {
			WARN_PRINT(vformat("%s: DDS height '%d' is not divisible by %d. This is not allowed by the DDS "
							   "format, attempting to load anyway.",
							   p_path, p_height, info.divisor));
		}
		const int64_t top_size = layer_size(info, p_width, p_height, 1, INT64_MAX);
		if (p_flags & DDSD_LINEARSIZE) {
			ERR_FAIL_COND_V_MSG(int64_t(p_pitch) != top_size, Ref<Image>(),
								"DDS header flags specify that a linear size of the top-level image is present, but "
								"the specified size does not match the expected value.");
		} else {
			ERR_FAIL_COND_V_MSG(p_pitch != 0, Ref<Image>(),
								"DDS header flags specify that no linear size will given for the top-level image, but "
								"a non-zero linear size value is present in the header.");
		}
	}
	const int64_t stored = layer_size(info, p_width, p_height, p_mipmaps, remaining(p_file));
	// A short file is corrupt: its layers are never filled with what is not there.
	ERR_FAIL_COND_V_MSG(stored > remaining(p_file), Ref<Image>(),
						vformat("DDS texture file '%s' is shorter than its header says.", p_path));
	ERR_FAIL_COND_V(r_src_data.resize(DDSConvert::decoded_size(p_dds_format, stored)) != OK, Ref<Image>());
	ERR_FAIL_COND_V(int64_t(p_file->get_buffer(r_src_data.ptrw(), uint64_t(stored))) != stored, Ref<Image>());
	DDSConvert::convert(p_dds_format, r_src_data, stored);
	Ref<Image> image;
	image.instantiate();
	image->initialize_data(int(p_width), int(p_height), p_mipmaps > 1, info.format, r_src_data);
	return image;
}

Vector<Ref<Image>> _dds_load_images(const Ref<FileAccess> &p_file, DDSFormat p_dds_format, uint32_t p_width,
									uint32_t p_height, uint32_t p_mipmaps, uint32_t p_pitch, uint32_t p_flags,
									uint32_t p_layer_count, const String &p_path) {
	const int64_t per_layer =
			layer_size(dds_format_records[p_dds_format], p_width, p_height, p_mipmaps, remaining(p_file));
	// Checked before the layer list is allocated: the count comes from the header,
	// and even layers of no bytes (an edge of 0) cannot outnumber the bytes left.
	const int64_t unit = per_layer > 0 ? per_layer : 1;
	ERR_FAIL_COND_V_MSG(p_layer_count > 1 && int64_t(p_layer_count) > remaining(p_file) / unit, Vector<Ref<Image>>(),
						vformat("DDS texture file '%s' is shorter than its header says.", p_path));
	Vector<Ref<Image>> images;
	images.resize(p_layer_count);
	for (uint32_t i = 0; i < p_layer_count; i++) {
		Vector<uint8_t> src_data;
		Ref<Image> layer =
				_dds_load_layer(p_file, p_dds_format, p_width, p_height, p_mipmaps, p_pitch, p_flags, src_data, p_path);
		ERR_FAIL_COND_V(layer.is_null(), Vector<Ref<Image>>());
		images.set(i, layer);
	}
	return images;
}

namespace texture_loader_dds_local {

// Row, kind and layer count from the pixel format (and the DX10 header it may name).
bool choose_format(const Ref<FileAccess> &p_file, const DDSHeader &p_header, DDSFormat &r_format,
				   uint32_t &r_layer_count, uint32_t &r_dds_type, const String &p_path) {
	r_format = DDS_MAX;
	const DDSPixelFormat &pf = p_header.pf;
	if (pf.flags & DDPF_FOURCC) {
		if (pf.fourcc == dds_fourcc("DX10")) {
			const uint32_t dxgi = p_file->get_32();
			const uint32_t dimension = p_file->get_32();
			p_file->get_32();
			const uint32_t array_size = p_file->get_32();
			p_file->get_32();
			if (dimension == DX10_DIMENSION_3D) {
				r_dds_type = DDST_3D;
				r_layer_count = p_header.depth;
			}
			if (array_size > 1) {
				r_dds_type |= DDST_ARRAY;
				const uint64_t layers = uint64_t(r_layer_count) * array_size;
				r_layer_count = layers > UINT32_MAX ? UINT32_MAX : uint32_t(layers);
			}
			r_format = DDSFormatChoice::from_dxgi(dxgi);
			if (r_format == DDS_MAX) {
				r_format = DDSFormatChoice::from_luminance(pf);
			}
		} else {
			ERR_FAIL_COND_V_MSG(!DDSFormatChoice::from_fourcc(pf.fourcc, r_format), false,
								vformat("Unrecognized or unsupported FourCC in DDS '%s'.", p_path));
		}
	} else if (pf.flags & DDPF_RGB) {
		r_format = DDSFormatChoice::from_masks(pf);
	} else if ((pf.flags & DDPF_ALPHAONLY) && pf.bit_count == 8 && pf.masks[3] == 0xff) {
		r_format = DDS_LUMINANCE;
	} else {
		r_format = DDSFormatChoice::from_luminance(pf);
	}
	ERR_FAIL_COND_V_MSG(r_format == DDS_MAX, false,
						vformat("Unrecognized or unsupported color layout in DDS '%s'.", p_path));
	return true;
}

} // namespace texture_loader_dds_local

Vector<Ref<Image>> _dds_load_images_from_buffer(const Ref<FileAccess> &p_file, DDSFormat &r_dds_format,
												uint32_t &r_width, uint32_t &r_height, uint32_t &r_mipmaps,
												uint32_t &r_pitch, uint32_t &r_flags, uint32_t &r_layer_count,
												uint32_t &r_dds_type, const String &p_path) {
	ERR_FAIL_COND_V_MSG(p_file.is_null(), Vector<Ref<Image>>(), "Empty DDS texture file.");
	ERR_FAIL_COND_V_MSG(!p_file->get_length(), Vector<Ref<Image>>(), "Empty DDS texture file.");
	DDSHeader header;
	const bool valid = read_header(p_file, header);
	ERR_FAIL_COND_V_MSG(!valid || header.width > uint32_t(Image::MAX_WIDTH) ||
								header.height > uint32_t(Image::MAX_HEIGHT),
						Vector<Ref<Image>>(), vformat("Invalid or unsupported DDS texture file '%s'.", p_path));
	r_dds_type = DDST_2D;
	r_layer_count = 1;
	if (header.caps2 & DDSC2_CUBEMAP) {
		r_dds_type = DDST_CUBEMAP;
		r_layer_count = 6;
	} else if (header.caps2 & DDSC2_VOLUME) {
		r_dds_type = DDST_3D;
		r_layer_count = header.depth;
	}
	if (!choose_format(p_file, header, r_dds_format, r_layer_count, r_dds_type, p_path)) {
		return Vector<Ref<Image>>();
	}
	r_width = header.width;
	r_height = header.height;
	r_pitch = header.pitch;
	r_flags = header.flags;
	r_mipmaps = (header.flags & DDSD_MIPMAPCOUNT) && header.mipmaps > 1 ? header.mipmaps : 1;
	return _dds_load_images(p_file, r_dds_format, r_width, r_height, r_mipmaps, r_pitch, r_flags, r_layer_count,
							p_path);
}

Ref<Image> load_mem_dds(const uint8_t *p_dds, int p_size) {
	ERR_FAIL_NULL_V(p_dds, Ref<Image>());
	ERR_FAIL_COND_V(p_size <= 0, Ref<Image>());
	Ref<FileAccessMemory> memfile;
	memfile.instantiate();
	const Error open_error = memfile->open_buffer(const_cast<uint8_t *>(p_dds), uint64_t(p_size));
	ERR_FAIL_COND_V_MSG(open_error != OK, Ref<Image>(), "Could not create memfile for DDS image buffer.");
	DDSFormat format;
	uint32_t width = 0, height = 0, mipmaps = 0, pitch = 0, flags = 0, layer_count = 0, dds_type = 0;
	const Vector<Ref<Image>> images =
			_dds_load_images_from_buffer(memfile, format, width, height, mipmaps, pitch, flags, layer_count, dds_type);
	ERR_FAIL_COND_V_MSG(images.is_empty(), Ref<Image>(), "Failed to load DDS image.");
	return images[0];
}

Ref<Resource> _dds_create_texture(const Vector<Ref<Image>> &p_images, uint32_t p_dds_type, uint32_t p_width,
								  uint32_t p_height, uint32_t p_layer_count, uint32_t p_mipmaps, Error *r_error) {
	ERR_FAIL_COND_V(p_images.is_empty(), Ref<Resource>());
	const uint32_t kind = p_dds_type & DDST_TYPE_MASK;
	const bool array = p_dds_type & DDST_ARRAY;
	Ref<Resource> texture;
	if (kind == DDST_2D && !array) {
		texture = ImageTexture::create_from_image(p_images[0]);
	} else if (kind == DDST_2D || kind == DDST_CUBEMAP) {
		ERR_FAIL_COND_V(kind == DDST_CUBEMAP && p_layer_count % 6 != 0, Ref<Resource>());
		Ref<ImageTextureLayered> layered;
		if (kind == DDST_2D) {
			layered = Ref<ImageTextureLayered>(memnew(Texture2DArray));
		} else if (array) {
			layered = Ref<ImageTextureLayered>(memnew(CubemapArray));
		} else {
			layered = Ref<ImageTextureLayered>(memnew(Cubemap));
		}
		// Failures are reported by the texture; the empty texture is still the result.
		layered->create_from_images(p_images);
		texture = layered;
	} else {
		Ref<ImageTexture3D> volume;
		volume.instantiate();
		volume->create(p_images[0]->get_format(), int(p_width), int(p_height), int(p_layer_count), p_mipmaps > 1,
					   p_images);
		texture = volume;
	}
	if (r_error) {
		*r_error = OK;
	}
	return texture;
}

Ref<Resource> ResourceFormatDDS::load(const String &p_path, const String &, Error *r_error, bool, float *, CacheMode) {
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
	DDSFormat format;
	uint32_t width = 0, height = 0, mipmaps = 0, pitch = 0, flags = 0, layer_count = 0, dds_type = 0;
	const Vector<Ref<Image>> images = _dds_load_images_from_buffer(file, format, width, height, mipmaps, pitch, flags,
																   layer_count, dds_type, p_path);
	return _dds_create_texture(images, dds_type, width, height, layer_count, mipmaps, r_error);
}

void ResourceFormatDDS::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("dds");
}

bool ResourceFormatDDS::handles_type(const String &p_type) const {
	return ClassDB::is_parent_class(p_type, "Texture");
}

String ResourceFormatDDS::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "dds" ? "Texture" : "";
}

ResourceFormatDDS::ResourceFormatDDS() {
	Image::_dds_mem_loader_func = load_mem_dds;
}
