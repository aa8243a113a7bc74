#pragma once

// Keys and certificates as resources, chosen by file extension: "crt" holds
// certificates, "key" private keys and "pub" public keys. The objects made by
// the crypto back end read and write the files; without a back end nothing
// loads.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

class ResourceFormatLoaderCrypto : public ResourceFormatLoader {
	ZVCLASS(ResourceFormatLoaderCrypto, ResourceFormatLoader);

public:
	// A new certificate or key even when the file cannot be read or parsed (the
	// object's own load reports why); null for other extensions.
	Ref<Resource> load(const String &p_path, const String &p_original_path = String(), Error *r_error = nullptr,
					   bool p_use_sub_threads = false, float *r_progress = nullptr,
					   CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
};

class ResourceFormatSaverCrypto : public ResourceFormatSaver {
	ZVCLASS(ResourceFormatSaverCrypto, ResourceFormatSaver);

public:
	// A key saved to a "pub" path writes only its public half.
	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};
