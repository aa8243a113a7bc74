#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"

namespace resource_format_loader_local {

// The required-method message is reported once per process for all loaders.
bool load_hook_reported = false;

} // namespace resource_format_loader_local

void ResourceFormatLoader::_bind_methods() {
	BIND_ENUM_CONSTANT(CACHE_MODE_IGNORE);
	BIND_ENUM_CONSTANT(CACHE_MODE_REUSE);
	BIND_ENUM_CONSTANT(CACHE_MODE_REPLACE);
	BIND_ENUM_CONSTANT(CACHE_MODE_IGNORE_DEEP);
	BIND_ENUM_CONSTANT(CACHE_MODE_REPLACE_DEEP);
}

Ref<Resource> ResourceFormatLoader::load(const String &, const String &, Error *, bool, float *, CacheMode) {
	if (!resource_format_loader_local::load_hook_reported) {
		resource_format_loader_local::load_hook_reported = true;
		ERR_PRINT("Required virtual method " + get_class() + "::_load must be overridden before calling.");
	}
	return Ref<Resource>();
}

bool ResourceFormatLoader::exists(const String &p_path) const {
	return FileAccess::exists(p_path);
}

void ResourceFormatLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (p_type.is_empty() || handles_type(p_type)) {
		get_recognized_extensions(p_extensions);
	}
}

bool ResourceFormatLoader::recognize_path(const String &p_path, const String &p_for_type) const {
	List<String> extensions;
	if (p_for_type.is_empty()) {
		get_recognized_extensions(&extensions);
	} else {
		get_recognized_extensions_for_type(p_for_type, &extensions);
	}
	for (const String &extension : extensions) {
		const String suffix = extension.begins_with(".") ? extension : "." + extension;
		const int start = MAX(0, p_path.length() - suffix.length());
		if (p_path.substr(start).to_upper() == suffix.to_upper()) {
			return true;
		}
	}
	return false;
}

void ResourceFormatLoader::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	const String type = get_resource_type(p_path);
	if (!type.is_empty()) {
		r_classes->insert(type);
	}
}

int64_t ResourceFormatLoader::get_resource_uid(const String &p_path) const {
	if (has_own_uid_support()) {
		return ResourceUID::INVALID_ID;
	}
	Ref<FileAccess> file = FileAccess::open(p_path + ".uid", FileAccess::READ);
	if (file.is_null()) {
		return ResourceUID::INVALID_ID;
	}
	return ResourceUID::get_singleton()->text_to_id(file->get_line());
}
