#pragma once

// ResourceFormatLoaderImage: loads ".image" files as Image resources. Such a
// file is the magic "ZVIM", the image format's extension as a length-prefixed
// string and then an image file of that format, which the image loader
// registered for the extension decodes. There is no saver.

#include "core/io/resource_loader.h"

class ResourceFormatLoaderImage : public ResourceFormatLoader {
	ZVCLASS(ResourceFormatLoaderImage, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
};
