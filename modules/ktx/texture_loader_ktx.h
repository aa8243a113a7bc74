#pragma once

// Reads KTX 1 and KTX 2 files holding one 2D texture into an Image with the
// file's mip levels. Every header count, offset and length is checked against
// the file's bytes before use. Supercompressed data is not read: Basis
// Universal transcoding has no library here.

#include "core/io/image.h"
#include "core/io/resource_loader.h"

class FileAccess;

// KTX and KTX2 files as ImageTexture resources. Creating the loader installs
// Image's KTX hook.
class ResourceFormatKTX : public ResourceFormatLoader {
	ZVCLASS(ResourceFormatKTX, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;

	ResourceFormatKTX();
};

// Reads from the file's position to its end; null on failure, r_error set to OK on success.
Ref<Image> load_from_file_access(const Ref<FileAccess> &p_file, Error *r_error = nullptr);
// The KTX reader behind Image's KTX hook.
Ref<Image> _ktx_mem_loader_func(const uint8_t *p_buffer, int p_buffer_size);
