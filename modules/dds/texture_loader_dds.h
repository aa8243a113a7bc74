#pragma once

// Reads DDS files: the 128-byte header, the optional DX10 header, one row of
// the format table, then every layer with its mip chain. Every size comes
// from header fields, so each is checked against the image limits and the
// bytes the file really has before anything is allocated.

#include "core/io/image.h"
#include "core/io/resource_loader.h"
#include "modules/dds/dds_format.h"

class FileAccess;
class String;

// DDS files as texture resources: a 2D texture, a 2D array, a cubemap or
// cubemap array, or a 3D texture, as the file's header says. Creating the
// loader installs Image's DDS hook.
class ResourceFormatDDS : public ResourceFormatLoader {
	ZVCLASS(ResourceFormatDDS, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;

	ResourceFormatDDS();
};

enum DDSType : uint32_t {
	DDST_2D = 1,
	DDST_CUBEMAP = 2,
	DDST_3D = 3,
	DDST_TYPE_MASK = 0x7F,
	DDST_ARRAY = 0x80,
};

Vector<Ref<Image>> _dds_load_images_from_buffer(const Ref<FileAccess> &p_file, DDSFormat &r_dds_format,
												uint32_t &r_width, uint32_t &r_height, uint32_t &r_mipmaps,
												uint32_t &r_pitch, uint32_t &r_flags, uint32_t &r_layer_count,
												uint32_t &r_dds_type, const String &p_path = String());
Vector<Ref<Image>> _dds_load_images(const Ref<FileAccess> &p_file, DDSFormat p_dds_format, uint32_t p_width,
									uint32_t p_height, uint32_t p_mipmaps, uint32_t p_pitch, uint32_t p_flags,
									uint32_t p_layer_count, const String &p_path = String());
Ref<Image> _dds_load_layer(const Ref<FileAccess> &p_file, DDSFormat p_dds_format, uint32_t p_width, uint32_t p_height,
						   uint32_t p_mipmaps, uint32_t p_pitch, uint32_t p_flags, Vector<uint8_t> &r_src_data,
						   const String &p_path = String());
// The texture resource for the layers of a file of kind p_dds_type (DDSType);
// r_error becomes OK once a texture is made.
Ref<Resource> _dds_create_texture(const Vector<Ref<Image>> &p_images, uint32_t p_dds_type, uint32_t p_width,
								  uint32_t p_height, uint32_t p_layer_count, uint32_t p_mipmaps, Error *r_error);
// The first layer of a DDS file in memory; null on failure.
Ref<Image> load_mem_dds(const uint8_t *p_dds, int p_size);
