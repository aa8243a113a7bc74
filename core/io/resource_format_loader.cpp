#include "core/io/file_access.h"
#include "core/io/resource_format_hooks.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"

namespace resource_format_loader_local {

// The required-method message is reported once per process for all loaders.
bool load_hook_reported = false;

// What a _load hook answered: an integer is an error code and no resource;
// anything else is OK, with the resource it holds, if any.
Ref<Resource> load_result(const Variant &p_answer, Error *r_error) {
	if (p_answer.get_type() == Variant::INT) {
		if (r_error) {
			*r_error = ScriptVirtualValue<Error>::from_variant(p_answer);
		}
		return Ref<Resource>();
	}
	if (r_error) {
		*r_error = OK;
	}
	return Ref<Resource>(Object::cast_to<Resource>(p_answer.get_validated_object()));
}

} // namespace resource_format_loader_local

void ResourceFormatLoader::_bind_methods() {
	BIND_ENUM_CONSTANT(CACHE_MODE_IGNORE);
	BIND_ENUM_CONSTANT(CACHE_MODE_REUSE);
	BIND_ENUM_CONSTANT(CACHE_MODE_REPLACE);
	BIND_ENUM_CONSTANT(CACHE_MODE_IGNORE_DEEP);
	BIND_ENUM_CONSTANT(CACHE_MODE_REPLACE_DEEP);
}

Ref<Resource> ResourceFormatLoader::load(const String &p_path, const String &p_original_path, Error *r_error,
										 bool p_use_sub_threads, float *, CacheMode p_cache_mode) {
	static const StringName name("_load", true);
	Variant answer;
	if (resource_hook_call<Variant, String, String, bool, int>(
				this, name, RESOURCE_CONST_HOOK_FLAGS | METHOD_FLAG_VIRTUAL_REQUIRED, hook_slots[HOOK_LOAD], &answer,
				p_path, p_original_path, p_use_sub_threads, int(p_cache_mode))) {
		return resource_format_loader_local::load_result(answer, r_error);
	}
	if (!resource_format_loader_local::load_hook_reported) {
		resource_format_loader_local::load_hook_reported = true;
		ERR_PRINT("Required virtual method " + get_class() + "::_load must be overridden before calling.");
	}
	return Ref<Resource>();
}

bool ResourceFormatLoader::exists(const String &p_path) const {
	static const StringName name("_exists", true);
	bool result = false;
	if (resource_hook_call<bool, String>(this, name, RESOURCE_CONST_HOOK_FLAGS, hook_slots[HOOK_EXISTS], &result,
										 p_path)) {
		return result;
	}
	return FileAccess::exists(p_path);
}

void ResourceFormatLoader::get_recognized_extensions(List<String> *p_extensions) const {
	static const StringName name("_get_recognized_extensions", true);
	PackedStringArray extensions;
	if (resource_hook_call<PackedStringArray>(this, name, RESOURCE_CONST_HOOK_FLAGS,
											  hook_slots[HOOK_GET_RECOGNIZED_EXTENSIONS], &extensions)) {
		resource_hook_append(extensions, p_extensions);
	}
}

void ResourceFormatLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (p_type.is_empty() || handles_type(p_type)) {
		get_recognized_extensions(p_extensions);
	}
}

bool ResourceFormatLoader::recognize_path(const String &p_path, const String &p_for_type) const {
	static const StringName name("_recognize_path", true);
	bool result = false;
	if (resource_hook_call<bool, String, StringName>(this, name, RESOURCE_CONST_HOOK_FLAGS,
													 hook_slots[HOOK_RECOGNIZE_PATH], &result, p_path,
													 StringName(p_for_type))) {
		return result;
	}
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

bool ResourceFormatLoader::handles_type(const String &p_type) const {
	static const StringName name("_handles_type", true);
	bool result = false;
	resource_hook_call<bool, StringName>(this, name, RESOURCE_CONST_HOOK_FLAGS, hook_slots[HOOK_HANDLES_TYPE], &result,
										 StringName(p_type));
	return result;
}

void ResourceFormatLoader::get_classes_used(const String &p_path, HashSet<StringName> *r_classes) {
	static const StringName name("_get_classes_used", true);
	PackedStringArray classes;
	if (resource_hook_call<PackedStringArray, String>(this, name, RESOURCE_CONST_HOOK_FLAGS,
													  hook_slots[HOOK_GET_CLASSES_USED], &classes, p_path)) {
		for (const String &class_name : classes) {
			r_classes->insert(StringName(class_name));
		}
		return;
	}
	const String type = get_resource_type(p_path);
	if (!type.is_empty()) {
		r_classes->insert(type);
	}
}

String ResourceFormatLoader::get_resource_type(const String &p_path) const {
	static const StringName name("_get_resource_type", true);
	String result;
	resource_hook_call<String, String>(this, name, RESOURCE_CONST_HOOK_FLAGS, hook_slots[HOOK_GET_RESOURCE_TYPE],
									   &result, p_path);
	return result;
}

String ResourceFormatLoader::get_resource_script_class(const String &p_path) const {
	static const StringName name("_get_resource_script_class", true);
	String result;
	resource_hook_call<String, String>(this, name, RESOURCE_CONST_HOOK_FLAGS,
									   hook_slots[HOOK_GET_RESOURCE_SCRIPT_CLASS], &result, p_path);
	return result;
}

namespace resource_format_loader_local {

const StringName &uid_hook_name() {
	static const StringName name("_get_resource_uid", true);
	return name;
}

} // namespace resource_format_loader_local

int64_t ResourceFormatLoader::get_resource_uid(const String &p_path) const {
	if (has_own_uid_support()) {
		int64_t uid = ResourceUID::INVALID_ID;
		resource_hook_call<int64_t, String>(this, resource_format_loader_local::uid_hook_name(),
											RESOURCE_CONST_HOOK_FLAGS, hook_slots[HOOK_GET_RESOURCE_UID], &uid, p_path);
		return uid;
	}
	Ref<FileAccess> file = FileAccess::open(p_path + ".uid", FileAccess::READ);
	if (file.is_null()) {
		return ResourceUID::INVALID_ID;
	}
	return ResourceUID::get_singleton()->text_to_id(file->get_line());
}

// Asks whether a _get_resource_uid hook exists without calling it.
bool ResourceFormatLoader::has_own_uid_support() const {
	const StringName &name = resource_format_loader_local::uid_hook_name();
	if (const ScriptInstance *instance = get_script_instance()) {
		if (instance->has_method(name)) {
			return true;
		}
	}
	const ObjectZVExtension *extension = _get_extension();
	if (extension == nullptr) {
		return false;
	}
	void *&slot = hook_slots[HOOK_GET_RESOURCE_UID];
	if (slot == nullptr) {
		const MethodInfo info = script_virtual_method_info<int64_t, String>(name, RESOURCE_CONST_HOOK_FLAGS);
		zvextension_resolve_virtual(extension, name, info.get_signature_hash(), slot);
	}
	return reinterpret_cast<uintptr_t>(slot) != ~uintptr_t(0);
}

void ResourceFormatLoader::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	static const StringName name("_get_dependencies", true);
	PackedStringArray dependencies;
	if (resource_hook_call<PackedStringArray, String, bool>(this, name, RESOURCE_CONST_HOOK_FLAGS,
															hook_slots[HOOK_GET_DEPENDENCIES], &dependencies, p_path,
															p_add_types)) {
		resource_hook_append(dependencies, p_dependencies);
	}
}

Error ResourceFormatLoader::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	static const StringName name("_rename_dependencies", true);
	if (get_script_instance() == nullptr && _get_extension() == nullptr) {
		return OK;
	}
	Dictionary renames;
	for (const KeyValue<String, String> &E : p_map) {
		renames[E.key] = E.value;
	}
	Error result = OK;
	resource_hook_call<Error, String, Dictionary>(this, name, RESOURCE_CONST_HOOK_FLAGS,
												  hook_slots[HOOK_RENAME_DEPENDENCIES], &result, p_path, renames);
	return result;
}
