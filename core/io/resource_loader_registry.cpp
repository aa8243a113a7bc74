#include "core/io/resource_loader.h"

#include "core/io/resource_uid.h"

Ref<ResourceFormatLoader> ResourceLoader::loaders[MAX_LOADERS];
int ResourceLoader::loader_count = 0;
bool ResourceLoader::abort_on_missing_resources = true;

void ResourceLoader::add_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader, bool p_at_front) {
	ERR_FAIL_COND(p_format_loader.is_null());
	ERR_FAIL_COND(loader_count >= MAX_LOADERS);
	if (p_at_front) {
		for (int i = loader_count; i > 0; i--) {
			loaders[i] = loaders[i - 1];
		}
		loaders[0] = p_format_loader;
	} else {
		loaders[loader_count] = p_format_loader;
	}
	loader_count++;
}

void ResourceLoader::remove_resource_format_loader(const Ref<ResourceFormatLoader> &p_format_loader) {
	ERR_FAIL_COND(p_format_loader.is_null());
	int i = 0;
	while (i < loader_count && loaders[i] != p_format_loader) {
		i++;
	}
	ERR_FAIL_COND(i >= loader_count);
	for (; i < loader_count - 1; i++) {
		loaders[i] = loaders[i + 1];
	}
	loaders[loader_count - 1] = Ref<ResourceFormatLoader>();
	loader_count--;
}

bool ResourceLoader::exists(const String &p_path, const String &p_type_hint) {
	const String local_path = localize_resource_path(p_path);
	if (ResourceCache::has(local_path)) {
		return true;
	}
	const String path = _path_remap(local_path);
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(path, p_type_hint) && loaders[i]->exists(path)) {
			return true;
		}
	}
	return false;
}

bool ResourceLoader::recognize_path(const String &p_path, const String &p_type) {
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(p_path, p_type)) {
			return true;
		}
	}
	return false;
}

String ResourceLoader::get_resource_type(const String &p_path) {
	const String local_path = localize_resource_path(p_path);
	for (int i = 0; i < loader_count; i++) {
		const String type = loaders[i]->get_resource_type(local_path);
		if (!type.is_empty()) {
			return type;
		}
	}
	return String();
}

int64_t ResourceLoader::get_resource_uid(const String &p_path) {
	return ResourceUID::get_singleton()->lookup_path_id(localize_resource_path(p_path));
}

void ResourceLoader::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	const String path = _path_remap(localize_resource_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(path)) {
			loaders[i]->get_dependencies(path, p_dependencies, p_add_types);
		}
	}
}

void ResourceLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) {
	for (int i = 0; i < loader_count; i++) {
		loaders[i]->get_recognized_extensions_for_type(p_type, p_extensions);
	}
}

void ResourceLoader::get_classes_used_by_first_loader(const String &p_path, HashSet<StringName> *r_classes) {
	const String local_path = localize_resource_path(p_path);
	for (int i = 0; i < loader_count; i++) {
		if (loaders[i]->recognize_path(local_path)) {
			loaders[i]->get_classes_used(p_path, r_classes);
			return;
		}
	}
}

String ResourceLoader::get_resource_script_class(const String &p_path) {
	const String local_path = localize_resource_path(p_path);
	for (int i = 0; i < loader_count; i++) {
		const String script_class = loaders[i]->get_resource_script_class(local_path);
		if (!script_class.is_empty()) {
			return script_class;
		}
	}
	return String();
}
