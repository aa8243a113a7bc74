#include "core/core_bind_resource_loader.h"

#include "core/io/dir_access.h"
#include "core/io/resource.h"
#include "core/io/resource_loader.h"
#include "core/object/method_bind_templates.h"
#include "core/templates/rb_set.h"

namespace core_bind_resource_loader_local {

Vector<String> to_packed(const List<String> &p_list) {
	Vector<String> result;
	for (const String &item : p_list) {
		result.push_back(item);
	}
	return result;
}

// The name a directory entry is loaded under: companions name their source, and
// compiled scripts the script.
String loadable_name(String p_name) {
	if (p_name.ends_with(".import") || p_name.ends_with(".remap") || p_name.ends_with(".uid")) {
		p_name = p_name.left(p_name.rfind("."));
	}
	if (p_name.ends_with(".zvc")) {
		p_name = p_name.left(p_name.rfind(".")) + ".zv";
	}
	return p_name;
}

} // namespace core_bind_resource_loader_local

namespace CoreBind {

ResourceLoader *ResourceLoader::singleton = nullptr;

void ResourceLoader::_bind_methods() {
	Array default_progress;
	default_progress.make_read_only();
	ClassDB::bind_method("load_threaded_request", &ResourceLoader::load_threaded_request, String(), false,
						 CACHE_MODE_REUSE);
	ClassDB::bind_method("load_threaded_get_status", &ResourceLoader::load_threaded_get_status, default_progress);
	ClassDB::bind_method("load_threaded_get", &ResourceLoader::load_threaded_get);
	ClassDB::bind_method("load", &ResourceLoader::load, String(), CACHE_MODE_REUSE);
	ClassDB::bind_method("get_recognized_extensions_for_type", &ResourceLoader::get_recognized_extensions_for_type);
	ClassDB::bind_method("add_resource_format_loader", &ResourceLoader::add_resource_format_loader, false);
	ClassDB::bind_method("remove_resource_format_loader", &ResourceLoader::remove_resource_format_loader);
	ClassDB::bind_method("set_abort_on_missing_resources", &ResourceLoader::set_abort_on_missing_resources);
	ClassDB::bind_method("get_dependencies", &ResourceLoader::get_dependencies);
	ClassDB::bind_method("has_cached", &ResourceLoader::has_cached);
	ClassDB::bind_method("get_cached_ref", &ResourceLoader::get_cached_ref);
	ClassDB::bind_method("exists", &ResourceLoader::exists, String());
	ClassDB::bind_method("get_resource_uid", &ResourceLoader::get_resource_uid);
	ClassDB::bind_method("list_directory", &ResourceLoader::list_directory);

	BIND_ENUM_CONSTANT(THREAD_LOAD_INVALID_RESOURCE);
	BIND_ENUM_CONSTANT(THREAD_LOAD_IN_PROGRESS);
	BIND_ENUM_CONSTANT(THREAD_LOAD_FAILED);
	BIND_ENUM_CONSTANT(THREAD_LOAD_LOADED);
	BIND_ENUM_CONSTANT(CACHE_MODE_IGNORE);
	BIND_ENUM_CONSTANT(CACHE_MODE_REUSE);
	BIND_ENUM_CONSTANT(CACHE_MODE_REPLACE);
	BIND_ENUM_CONSTANT(CACHE_MODE_IGNORE_DEEP);
	BIND_ENUM_CONSTANT(CACHE_MODE_REPLACE_DEEP);
}

Error ResourceLoader::load_threaded_request(const String &p_path, const String &p_type_hint, bool p_use_sub_threads,
											CacheMode p_cache_mode) {
	return ::ResourceLoader::load_threaded_request(p_path, p_type_hint, p_use_sub_threads,
												   ResourceFormatLoader::CacheMode(p_cache_mode));
}

ResourceLoader::ThreadLoadStatus ResourceLoader::load_threaded_get_status(const String &p_path, Array p_progress) {
	if (p_progress.is_read_only()) {
		return ThreadLoadStatus(::ResourceLoader::load_threaded_get_status(p_path));
	}
	float progress = 0.0f;
	const ThreadLoadStatus status = ThreadLoadStatus(::ResourceLoader::load_threaded_get_status(p_path, &progress));
	p_progress.resize(1);
	p_progress[0] = double(progress);
	return status;
}

Ref<Resource> ResourceLoader::load_threaded_get(const String &p_path) {
	return ::ResourceLoader::load_threaded_get(p_path);
}

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint, CacheMode p_cache_mode) {
	Error err = OK;
	Ref<Resource> resource =
			::ResourceLoader::load(p_path, p_type_hint, ResourceFormatLoader::CacheMode(p_cache_mode), &err);
	ERR_FAIL_COND_V_MSG(err != OK, resource, vformat("Error loading resource: '%s'.", p_path));
	return resource;
}

Vector<String> ResourceLoader::get_recognized_extensions_for_type(const String &p_type) {
	List<String> extensions;
	::ResourceLoader::get_recognized_extensions_for_type(p_type, &extensions);
	return core_bind_resource_loader_local::to_packed(extensions);
}

void ResourceLoader::add_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader, bool p_at_front) {
	if (p_format_loader.is_null()) {
		ERR_PRINT("Required object \"rp_format_loader\" is null.");
		return;
	}
	::ResourceLoader::add_resource_format_loader(p_format_loader, p_at_front);
}

void ResourceLoader::remove_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader) {
	if (p_format_loader.is_null()) {
		ERR_PRINT("Required object \"rp_format_loader\" is null.");
		return;
	}
	::ResourceLoader::remove_resource_format_loader(p_format_loader);
}

void ResourceLoader::set_abort_on_missing_resources(bool p_abort) {
	::ResourceLoader::set_abort_on_missing_resources(p_abort);
}

Vector<String> ResourceLoader::get_dependencies(const String &p_path) {
	List<String> dependencies;
	::ResourceLoader::get_dependencies(p_path, &dependencies);
	return core_bind_resource_loader_local::to_packed(dependencies);
}

bool ResourceLoader::has_cached(const String &p_path) {
	return ResourceCache::has(::ResourceLoader::localize_resource_path(p_path));
}

Ref<Resource> ResourceLoader::get_cached_ref(const String &p_path) {
	return ResourceCache::get_ref(::ResourceLoader::localize_resource_path(p_path));
}

bool ResourceLoader::exists(const String &p_path, const String &p_type_hint) {
	return ::ResourceLoader::exists(p_path, p_type_hint);
}

int64_t ResourceLoader::get_resource_uid(const String &p_path) {
	return ::ResourceLoader::get_resource_uid(p_path);
}

Vector<String> ResourceLoader::list_directory(const String &p_directory) {
	Ref<DirAccess> dir = DirAccess::open(p_directory);
	if (dir.is_null() || dir->list_dir_begin() != OK) {
		return Vector<String>();
	}
	RBSet<String> names;
	for (String name = dir->get_next(); !name.is_empty(); name = dir->get_next()) {
		if (dir->current_is_dir()) {
			if (name != "." && name != "..") {
				names.insert(name + "/");
			}
			continue;
		}
		name = core_bind_resource_loader_local::loadable_name(name);
		if (::ResourceLoader::recognize_path(p_directory.path_join(name))) {
			names.insert(name);
		}
	}
	Vector<String> result;
	for (const String &name : names) {
		result.push_back(name);
	}
	return result;
}

ResourceLoader::~ResourceLoader() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

} // namespace CoreBind
