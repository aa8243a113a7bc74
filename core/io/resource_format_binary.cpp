#include "core/io/resource_format_binary.h"

#include "core/config/project_settings.h"
#include "core/object/class_db.h"

namespace resource_format_binary_local {

void append_sorted_lower(List<String> &p_found, List<String> *p_extensions) {
	p_found.sort();
	for (const String &extension : p_found) {
		p_extensions->push_back(extension.to_lower());
	}
}

String localize(const String &p_path) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->localize_path(p_path) : p_path;
}

} // namespace resource_format_binary_local

Ref<Resource> ResourceFormatLoaderBinary::load(const String &p_path, const String &p_original_path, Error *r_error,
											   bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	if (r_error) {
		*r_error = ERR_FILE_CANT_OPEN;
	}
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(file.is_null(), Ref<Resource>(), vformat("Cannot open file '%s'.", p_path));
	ResourceLoaderBinary loader;
	switch (p_cache_mode) {
		case CACHE_MODE_IGNORE:
		case CACHE_MODE_IGNORE_DEEP:
			loader.cache_mode = CACHE_MODE_IGNORE;
			break;
		case CACHE_MODE_REPLACE:
		case CACHE_MODE_REPLACE_DEEP:
			loader.cache_mode = CACHE_MODE_REPLACE;
			break;
		default:
			loader.cache_mode = CACHE_MODE_REUSE;
			break;
	}
	if (p_cache_mode == CACHE_MODE_IGNORE_DEEP || p_cache_mode == CACHE_MODE_REPLACE_DEEP) {
		loader.external_cache_mode = p_cache_mode;
	}
	loader.use_sub_threads = p_use_sub_threads;
	loader.progress = r_progress;
	loader.local_path = resource_format_binary_local::localize(p_original_path.is_empty() ? p_path : p_original_path);
	loader.base_path = loader.local_path;
	loader.open(file);
	const Error err = loader.load();
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? loader.resource : Ref<Resource>();
}

void ResourceFormatLoaderBinary::get_recognized_extensions(List<String> *p_extensions) const {
	List<String> found;
	ClassDB::get_resource_base_extensions(&found);
	resource_format_binary_local::append_sorted_lower(found, p_extensions);
}

void ResourceFormatLoaderBinary::get_recognized_extensions_for_type(const String &p_type,
																	List<String> *p_extensions) const {
	if (p_type.is_empty()) {
		get_recognized_extensions(p_extensions);
		return;
	}
	if (p_type == "ZVExtension") {
		return;
	}
	List<String> found;
	ClassDB::get_extensions_for_type(p_type, &found);
	resource_format_binary_local::append_sorted_lower(found, p_extensions);
}

String ResourceFormatLoaderBinary::get_resource_type(const String &p_path) const {
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	if (file.is_null()) {
		return String();
	}
	ResourceLoaderBinary loader;
	loader.local_path = resource_format_binary_local::localize(p_path);
	loader.base_path = loader.local_path;
	loader.open(file, true);
	return loader.error == OK ? String(ClassDB::resolve_compatibility_class(loader.type)) : String();
}

String ResourceFormatLoaderBinary::get_resource_script_class(const String &p_path) const {
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	if (file.is_null()) {
		return String();
	}
	ResourceLoaderBinary loader;
	loader.local_path = resource_format_binary_local::localize(p_path);
	loader.base_path = loader.local_path;
	loader.open(file, true);
	return loader.error == OK ? loader.script_class : String();
}

int64_t ResourceFormatLoaderBinary::get_resource_uid(const String &p_path) const {
	if (!ClassDB::has_resource_extension(p_path.get_extension().to_lower())) {
		return -1;
	}
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ);
	if (file.is_null()) {
		return -1;
	}
	ResourceLoaderBinary loader;
	loader.local_path = resource_format_binary_local::localize(p_path);
	loader.base_path = loader.local_path;
	loader.open(file, true);
	return loader.error == OK ? loader.uid : -1;
}

Error ResourceFormatSaverBinary::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	ResourceFormatSaverBinaryInstance saver;
	return saver.save(resource_format_binary_local::localize(p_path), p_resource, p_flags);
}

Error ResourceFormatSaverBinary::set_uid(const String &p_path, int64_t p_uid) {
	ResourceFormatSaverBinaryInstance saver;
	return saver.set_uid(resource_format_binary_local::localize(p_path), p_uid);
}

void ResourceFormatSaverBinary::get_recognized_extensions(const Ref<Resource> &p_resource,
														  List<String> *p_extensions) const {
	const String base = p_resource->base_extension().to_lower();
	p_extensions->push_back(base);
	if (base != "res") {
		p_extensions->push_back("res");
	}
}
