#pragma once

// ".json" files as JSON resources: plain UTF-8 JSON text, no header, no
// resource wrapper and no UID side file. The loader parses the whole file;
// the saver writes the kept parsed text, or the data with tabs, members in
// insertion order and floats in full precision.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

class ResourceFormatLoaderJSON : public ResourceFormatLoader {
	ZVCLASS(ResourceFormatLoaderJSON, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
	int64_t get_resource_uid(const String &) const override { return -1; }
	bool has_own_uid_support() const override { return true; }
};

class ResourceFormatSaverJSON : public ResourceFormatSaver {
	ZVCLASS(ResourceFormatSaverJSON, ResourceFormatSaver);

public:
	// Writes a sibling file and moves it over the target, so a failed save
	// leaves the previous file as it was.
	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};
