#include "core/io/resource.h"

#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

HashMap<String, Resource *> ResourceCache::cached_resources;
SelfList<Resource>::List ResourceCache::translation_remapped_list;

namespace resource_cache_local {

Mutex &cache_lock() {
	static Mutex lock;
	return lock;
}

} // namespace resource_cache_local

void ResourceCache::lock() {
	resource_cache_local::cache_lock().lock();
}

void ResourceCache::unlock() {
	resource_cache_local::cache_lock().unlock();
}

bool ResourceCache::has(const String &p_path) {
	MutexLock lock(resource_cache_local::cache_lock());
	Resource **entry = cached_resources.getptr(p_path);
	if (entry && (*entry)->get_reference_count() == 0) {
		// The resource is being destroyed on some thread: forget it now.
		(*entry)->path_cache = String();
		cached_resources.erase(p_path);
		return false;
	}
	return entry != nullptr;
}

Ref<Resource> ResourceCache::get_ref(const String &p_path) {
	MutexLock lock(resource_cache_local::cache_lock());
	Resource **entry = cached_resources.getptr(p_path);
	if (!entry) {
		return Ref<Resource>();
	}
	Ref<Resource> result(*entry);
	if (result.is_null()) {
		// The resource is being destroyed; its destructor finds the entry gone.
		(*entry)->path_cache = String();
		cached_resources.erase(p_path);
	}
	return result;
}

int ResourceCache::get_cached_resource_count() {
	MutexLock lock(resource_cache_local::cache_lock());
	return int(cached_resources.size());
}

void ResourceCache::get_translation_remapped(List<Ref<Resource>> *r_resources) {
	MutexLock lock(resource_cache_local::cache_lock());
	for (SelfList<Resource> *link = translation_remapped_list.first(); link; link = link->next()) {
		Ref<Resource> resource(link->self());
		if (resource.is_valid()) {
			r_resources->push_back(resource);
		}
	}
}

void ResourceCache::clear() {
	if (cached_resources.is_empty()) {
		return;
	}
	if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
		ERR_PRINT(vformat("%d resources still in use at exit.", cached_resources.size()));
		for (const KeyValue<String, Resource *> &entry : cached_resources) {
			print_line(vformat("Resource still in use: %s (%s)", entry.key, entry.value->get_class()));
		}
	} else {
		ERR_PRINT(vformat("%d resources still in use at exit (run with --verbose for details).",
						  cached_resources.size()));
	}
	cached_resources.clear();
}

void Resource::set_path(const String &p_path, bool p_take_over) {
	if (path_cache == p_path) {
		return;
	}
	const bool take_over = p_take_over && !p_path.is_empty();
	{
		MutexLock lock(resource_cache_local::cache_lock());
		if (!path_cache.is_empty()) {
			ResourceCache::cached_resources.erase(path_cache);
		}
		path_cache = String();
		Ref<Resource> existing = ResourceCache::get_ref(p_path);
		if (existing.is_valid()) {
			if (!take_over) {
				ERR_FAIL_MSG(vformat("Another resource is loaded from path '%s' (possible cyclic resource inclusion).",
									 p_path));
			}
			existing->path_cache = String();
			ResourceCache::cached_resources.erase(p_path);
		}
		path_cache = p_path;
		if (!path_cache.is_empty()) {
			ResourceCache::cached_resources[path_cache] = this;
		}
	}
	on_path_changed();
}

void Resource::set_translation_remapped(bool p_remapped) {
	if (remap_link.in_list() == p_remapped) {
		return;
	}
	MutexLock lock(resource_cache_local::cache_lock());
	if (p_remapped) {
		ResourceCache::translation_remapped_list.add(&remap_link);
	} else {
		ResourceCache::translation_remapped_list.remove(&remap_link);
	}
}

Resource::~Resource() {
	if (!path_cache.is_empty()) {
		MutexLock lock(resource_cache_local::cache_lock());
		Resource **entry = ResourceCache::cached_resources.getptr(path_cache);
		if (entry && *entry == this) {
			ResourceCache::cached_resources.erase(path_cache);
		}
	}
	if (remap_link.in_list()) {
		MutexLock lock(resource_cache_local::cache_lock());
		ResourceCache::translation_remapped_list.remove(&remap_link);
	}
}
