#include "core/core_bind_resource_saver.h"

#include "core/io/resource.h"
#include "core/io/resource_saver.h"
#include "core/object/method_bind_templates.h"

namespace CoreBind {

ResourceSaver *ResourceSaver::singleton = nullptr;

void ResourceSaver::_bind_methods() {
	ClassDB::bind_method("save", &ResourceSaver::save, String(), int64_t(FLAG_NONE));
	ClassDB::bind_method("set_uid", &ResourceSaver::set_uid);
	ClassDB::bind_method("get_recognized_extensions", &ResourceSaver::get_recognized_extensions);
	ClassDB::bind_method("add_resource_format_saver", &ResourceSaver::add_resource_format_saver, false);
	ClassDB::bind_method("remove_resource_format_saver", &ResourceSaver::remove_resource_format_saver);
	ClassDB::bind_method("get_resource_id_for_path", &ResourceSaver::get_resource_id_for_path, false);

	BIND_BITFIELD_FLAG(FLAG_NONE);
	BIND_BITFIELD_FLAG(FLAG_RELATIVE_PATHS);
	BIND_BITFIELD_FLAG(FLAG_BUNDLE_RESOURCES);
	BIND_BITFIELD_FLAG(FLAG_CHANGE_PATH);
	BIND_BITFIELD_FLAG(FLAG_OMIT_EDITOR_PROPERTIES);
	BIND_BITFIELD_FLAG(FLAG_SAVE_BIG_ENDIAN);
	BIND_BITFIELD_FLAG(FLAG_COMPRESS);
	BIND_BITFIELD_FLAG(FLAG_REPLACE_SUBRESOURCE_PATHS);
}

Error ResourceSaver::save(const Ref<Resource> &p_resource, const String &p_path, int64_t p_flags) {
	if (p_resource.is_null()) {
		ERR_REPORT_MSG_("Required object \"rp_resource\" is null.",
						vformat("Can't save empty resource to path '%s'.", p_path));
		return ERR_INVALID_PARAMETER;
	}
	return ::ResourceSaver::save(p_resource, p_path, uint32_t(p_flags));
}

Error ResourceSaver::set_uid(const String &p_path, int64_t p_uid) {
	return ::ResourceSaver::set_uid(p_path, p_uid);
}

Vector<String> ResourceSaver::get_recognized_extensions(const Ref<Resource> &p_resource) {
	if (p_resource.is_null()) {
		ERR_PRINT("Required object \"rp_resource\" is null.");
		return Vector<String>();
	}
	List<String> extensions;
	::ResourceSaver::get_recognized_extensions(p_resource, &extensions);
	Vector<String> result;
	for (const String &extension : extensions) {
		result.push_back(extension);
	}
	return result;
}

void ResourceSaver::add_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver, bool p_at_front) {
	if (p_format_saver.is_null()) {
		ERR_PRINT("Required object \"rp_format_saver\" is null.");
		return;
	}
	::ResourceSaver::add_resource_format_saver(p_format_saver, p_at_front);
}

void ResourceSaver::remove_resource_format_saver(const Ref<ResourceFormatSaver> &p_format_saver) {
	if (p_format_saver.is_null()) {
		ERR_PRINT("Required object \"rp_format_saver\" is null.");
		return;
	}
	::ResourceSaver::remove_resource_format_saver(p_format_saver);
}

int64_t ResourceSaver::get_resource_id_for_path(const String &p_path, bool p_generate) {
	return ::ResourceSaver::get_resource_id_for_path(p_path, p_generate);
}

ResourceSaver::~ResourceSaver() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

} // namespace CoreBind
