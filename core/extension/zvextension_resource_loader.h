#pragma once

// Makes extension configuration files (".zvextension") loadable as resources:
// loading one yields the library's ZVExtension, loading the library through
// the extension manager first when it is not loaded yet.

#include "core/io/resource_loader.h"

class ZVExtensionResourceLoader : public ResourceFormatLoader {
	ZVCLASS(ZVExtensionResourceLoader, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
};
