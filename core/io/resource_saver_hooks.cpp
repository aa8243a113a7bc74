// The operations of the saver base, each asking its hook.

#include "core/io/resource_format_hooks.h"
#include "core/io/resource_saver.h"

Error ResourceFormatSaver::save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) {
	static const StringName name("_save", true);
	Error result = ERR_METHOD_NOT_FOUND;
	resource_hook_call<Error, Ref<Resource>, String, int>(this, name, RESOURCE_HOOK_FLAGS, hook_slots[HOOK_SAVE],
														  &result, p_resource, p_path, int(p_flags));
	return result;
}

Error ResourceFormatSaver::set_uid(const String &p_path, int64_t p_uid) {
	static const StringName name("_set_uid", true);
	Error result = ERR_FILE_UNRECOGNIZED;
	resource_hook_call<Error, String, int64_t>(this, name, RESOURCE_HOOK_FLAGS, hook_slots[HOOK_SET_UID], &result,
											   p_path, p_uid);
	return result;
}

bool ResourceFormatSaver::recognize(const Ref<Resource> &p_resource) const {
	static const StringName name("_recognize", true);
	bool result = false;
	resource_hook_call<bool, Ref<Resource>>(this, name, RESOURCE_CONST_HOOK_FLAGS, hook_slots[HOOK_RECOGNIZE], &result,
											p_resource);
	return result;
}

void ResourceFormatSaver::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	static const StringName name("_get_recognized_extensions", true);
	PackedStringArray extensions;
	if (resource_hook_call<PackedStringArray, Ref<Resource>>(this, name, RESOURCE_CONST_HOOK_FLAGS,
															 hook_slots[HOOK_GET_RECOGNIZED_EXTENSIONS], &extensions,
															 p_resource)) {
		resource_hook_append(extensions, p_extensions);
	}
}

bool ResourceFormatSaver::recognize_path(const Ref<Resource> &p_resource, const String &p_path) const {
	static const StringName name("_recognize_path", true);
	bool result = false;
	if (resource_hook_call<bool, Ref<Resource>, String>(this, name, RESOURCE_CONST_HOOK_FLAGS,
														hook_slots[HOOK_RECOGNIZE_PATH], &result, p_resource, p_path)) {
		return result;
	}
	const String extension = p_path.get_extension().to_upper();
	List<String> extensions;
	get_recognized_extensions(p_resource, &extensions);
	for (const String &recognized : extensions) {
		if (recognized.to_upper() == extension) {
			return true;
		}
	}
	return false;
}
