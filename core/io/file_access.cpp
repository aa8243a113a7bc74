#include "core/io/file_access.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/packed_data.h"
#include "core/io/path_root.h"
#include "core/os/os.h"

#include <cstring>

FileAccess::CreateFunc FileAccess::creators[ACCESS_MAX] = {};
bool FileAccess::save_and_swap = false;

namespace file_access_local {

// Maps a "res://" or "user://" path to the host path under p_root: every
// occurrence of the short prefix is replaced, as stored paths expect. A path that
// climbs above its root maps to nothing.
String map_under_root(const String &p_path, const char *p_prefix, const char *p_short, const String &p_root) {
	if (path_leaves_root(p_path.substr(int(strlen(p_prefix))))) {
		ERR_FAIL_V_MSG(String(), vformat("Path '%s' leaves its root.", p_path));
	}
	return p_root.is_empty() ? p_path.replace(p_prefix, "") : p_path.replace(p_short, p_root);
}

} // namespace file_access_local

Ref<FileAccess> FileAccess::create(AccessType p_access) {
	ERR_FAIL_INDEX_V(p_access, ACCESS_MAX, Ref<FileAccess>());
	ERR_FAIL_NULL_V(creators[p_access], Ref<FileAccess>());
	Ref<FileAccess> handle = creators[p_access]();
	if (handle.is_valid()) {
		handle->set_access_kind(p_access);
	}
	return handle;
}

FileAccess::AccessType FileAccess::get_access_type_for_path(const String &p_path) {
	if (p_path.begins_with("res://") || p_path.begins_with("uid://")) {
		return ACCESS_RESOURCES;
	}
	if (p_path.begins_with("user://")) {
		return ACCESS_USERDATA;
	}
	if (p_path.begins_with("pipe://")) {
		return ACCESS_PIPE;
	}
	return ACCESS_FILESYSTEM;
}

Ref<FileAccess> FileAccess::access_for_path(const String &p_path) {
	const AccessType kind = get_access_type_for_path(p_path);
	if (!creators[kind]) {
		return Ref<FileAccess>();
	}
	return create(kind);
}

FileAccess::CreateFunc FileAccess::get_creator(AccessType p_access) {
	ERR_FAIL_INDEX_V(p_access, ACCESS_MAX, nullptr);
	return creators[p_access];
}

void FileAccess::set_creator(AccessType p_access, CreateFunc p_creator) {
	ERR_FAIL_INDEX(p_access, ACCESS_MAX);
	creators[p_access] = p_creator;
}

bool FileAccess::exists(const String &p_name) {
	PackedData *packs = PackedData::get_singleton();
	if (packs && !packs->is_disabled() && packs->has_file(p_name)) {
		return true;
	}
	Ref<FileAccess> handle = access_for_path(p_name);
	return handle.is_valid() && handle->file_exists(p_name);
}

Ref<FileAccess> FileAccess::open(const String &p_path, int p_mode_flags, Error *r_error) {
	PackedData *packs = PackedData::get_singleton();
	if (!(p_mode_flags & (WRITE | SKIP_PACK)) && packs && !packs->is_disabled()) {
		Ref<FileAccess> packed = packs->open_file(p_path);
		if (packed.is_valid()) {
			if (r_error) {
				*r_error = OK;
			}
			return packed;
		}
	}
	Ref<FileAccess> handle = access_for_path(p_path);
	if (handle.is_null()) {
		if (r_error) {
			*r_error = ERR_FILE_CANT_OPEN;
		}
		return handle;
	}
	const Error err = handle->open_internal(p_path, p_mode_flags & ~SKIP_PACK);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		handle.unref();
	}
	return handle;
}

String FileAccess::fix_path(const String &p_path) const {
	return fix_path_for(p_path, AccessType(access_kind));
}

String FileAccess::fix_path_for(const String &p_path, AccessType p_access) {
	const String path = p_path.replace_char('\\', '/');
	switch (p_access) {
		case ACCESS_RESOURCES: {
			const ProjectSettings *settings = ProjectSettings::get_singleton();
			if (!settings) {
				return path;
			}
			if (path.begins_with("uid://")) {
				// Resource identifiers are not registered yet in this engine: no path.
				return String();
			}
			if (path.begins_with("res://")) {
				return file_access_local::map_under_root(path, "res://", "res:/", settings->get_resource_path());
			}
			return path;
		}
		case ACCESS_USERDATA: {
			if (!path.begins_with("user://")) {
				return path;
			}
			const String data_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
			return file_access_local::map_under_root(path, "user://", "user:/", data_dir);
		}
		default:
			return path;
	}
}

Vector<uint8_t> FileAccess::_get_extended_attribute(const String &, const String &) {
	return Vector<uint8_t>();
}

Error FileAccess::_set_extended_attribute(const String &, const String &, const Vector<uint8_t> &) {
	return ERR_UNAVAILABLE;
}

Error FileAccess::_remove_extended_attribute(const String &, const String &) {
	return ERR_UNAVAILABLE;
}

Vector<String> FileAccess::_get_extended_attributes_list(const String &) {
	return Vector<String>();
}

Error FileAccess::reopen(const String &p_path, int p_mode_flags) {
	return open_internal(p_path, p_mode_flags);
}

Vector<uint8_t> FileAccess::get_buffer(int64_t p_length) const {
	Vector<uint8_t> data;
	ERR_FAIL_COND_V_MSG(p_length < 0, data, "Length of buffer cannot be smaller than 0.");
	if (p_length == 0) {
		return data;
	}
	ERR_FAIL_COND_V_MSG(data.resize(p_length) != OK, data, vformat("Can't resize data to %d elements.", p_length));
	const uint64_t read = get_buffer(data.ptrw(), uint64_t(p_length));
	if (read < uint64_t(p_length)) {
		data.resize(int64_t(read == UINT64_MAX ? 0 : read));
	}
	return data;
}

bool FileAccess::store_buffer(const Vector<uint8_t> &p_buffer) {
	if (p_buffer.is_empty()) {
		return true;
	}
	return store_buffer(p_buffer.ptr(), uint64_t(p_buffer.size()));
}

FileAccess::~FileAccess() {
	if (is_temp && !keep_temp && exists(temp_path)) {
		DirAccess::remove_absolute(temp_path);
	}
}
