#pragma once

// The resource loader as scripts see it: loading and waiting, threaded
// requests with status and progress, the format-loader list, dependency and
// cache queries, and the loadable entries of a directory. Keeps no state; each
// method forwards to the engine loader.

#include "core/object/object.h"
#include "core/object/ref_counted.h"

class Resource;
class ResourceFormatLoader;

namespace CoreBind {

class ResourceLoader : public Object {
	ZVCLASS(ResourceLoader, Object);

	static ResourceLoader *singleton;

protected:
	static void _bind_methods();

public:
	enum ThreadLoadStatus {
		THREAD_LOAD_INVALID_RESOURCE,
		THREAD_LOAD_IN_PROGRESS,
		THREAD_LOAD_FAILED,
		THREAD_LOAD_LOADED,
	};

	enum CacheMode {
		CACHE_MODE_IGNORE,
		CACHE_MODE_REUSE,
		CACHE_MODE_REPLACE,
		CACHE_MODE_IGNORE_DEEP,
		CACHE_MODE_REPLACE_DEEP,
	};

	static ResourceLoader *get_singleton() { return singleton; }

	Error load_threaded_request(const String &p_path, const String &p_type_hint = String(),
								bool p_use_sub_threads = false, CacheMode p_cache_mode = CACHE_MODE_REUSE);
	// p_progress receives one element, the progress from 0 to 1, unless it is
	// read-only (the bound default is).
	ThreadLoadStatus load_threaded_get_status(const String &p_path, Array p_progress);
	Ref<Resource> load_threaded_get(const String &p_path);
	Ref<Resource> load(const String &p_path, const String &p_type_hint = String(),
					   CacheMode p_cache_mode = CACHE_MODE_REUSE);
	Vector<String> get_recognized_extensions_for_type(const String &p_type);
	void add_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader, bool p_at_front = false);
	void remove_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader);
	void set_abort_on_missing_resources(bool p_abort);
	Vector<String> get_dependencies(const String &p_path);
	bool has_cached(const String &p_path);
	Ref<Resource> get_cached_ref(const String &p_path);
	bool exists(const String &p_path, const String &p_type_hint = String());
	int64_t get_resource_uid(const String &p_path);
	// The loadable entries of a directory in ascending order: folders with "/"
	// appended, import and remap companions under their source's name.
	Vector<String> list_directory(const String &p_directory);

	ResourceLoader() { singleton = this; }
	~ResourceLoader() override;
};

} // namespace CoreBind

VARIANT_ENUM_CAST(CoreBind::ResourceLoader::ThreadLoadStatus)
VARIANT_ENUM_CAST(CoreBind::ResourceLoader::CacheMode)
