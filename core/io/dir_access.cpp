#include "core/io/dir_access.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/io/path_root.h"
#include "core/os/os.h"

DirAccess::CreateFunc DirAccess::creators[ACCESS_MAX] = {};

namespace dir_access_local {

thread_local Error last_open_error = OK;

// Replaces the first occurrence of a root prefix by the host root; a path that
// climbs above the root maps to nothing.
String map_first_under_root(const String &p_path, const char *p_prefix, const char *p_short, const String &p_root) {
	if (path_leaves_root(p_path.substr(int(strlen(p_prefix))))) {
		ERR_FAIL_V_MSG(String(), vformat("Path '%s' leaves its root.", p_path));
	}
	return p_root.is_empty() ? p_path.replace_first(p_prefix, "") : p_path.replace_first(p_short, p_root);
}

} // namespace dir_access_local

String DirAccess::get_root_prefix() const {
	switch (access_kind) {
		case ACCESS_RESOURCES:
			return "res://";
		case ACCESS_USERDATA:
			return "user://";
		default:
			return "";
	}
}

String DirAccess::fix_path(const String &p_path) const {
	if (access_kind == ACCESS_RESOURCES && ProjectSettings::get_singleton() && p_path.begins_with("res://")) {
		return dir_access_local::map_first_under_root(p_path, "res://", "res:/",
													  ProjectSettings::get_singleton()->get_resource_path());
	}
	if (access_kind == ACCESS_USERDATA && p_path.begins_with("user://")) {
		const String data_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
		return dir_access_local::map_first_under_root(p_path, "user://", "user:/", data_dir);
	}
	return p_path;
}

String DirAccess::drive_label(int) {
	return String();
}

int DirAccess::get_current_drive() {
	const String current = get_current_dir().to_lower();
	for (int i = 0; i < drive_count(); i++) {
		if (current.begins_with(drive_name(i).to_lower())) {
			return i;
		}
	}
	return 0;
}

String DirAccess::get_next() {
	String name = next_entry();
	while (!name.is_empty() &&
		   ((!include_navigational && (name == "." || name == "..")) || (!include_hidden && current_entry_hidden()))) {
		name = next_entry();
	}
	return name;
}

Vector<String> DirAccess::get_files() {
	return list_entries(false);
}

Vector<String> DirAccess::get_directories() {
	return list_entries(true);
}

Vector<String> DirAccess::list_entries(bool p_directories) {
	Vector<String> names;
	list_dir_begin();
	for (String name = get_next(); !name.is_empty(); name = get_next()) {
		if (current_is_dir() == p_directories) {
			names.push_back(name);
		}
	}
	names.sort();
	return names;
}

Ref<DirAccess> DirAccess::create(AccessType p_access) {
	ERR_FAIL_INDEX_V(p_access, ACCESS_MAX, Ref<DirAccess>());
	if (!creators[p_access]) {
		return Ref<DirAccess>();
	}
	Ref<DirAccess> handle = creators[p_access]();
	if (handle.is_valid()) {
		handle->access_kind = p_access;
		if (p_access == ACCESS_RESOURCES) {
			handle->change_dir("res://");
		} else if (p_access == ACCESS_USERDATA) {
			handle->change_dir("user://");
		}
	}
	return handle;
}

Ref<DirAccess> DirAccess::access_for_path(const String &p_path) {
	if (p_path.begins_with("res://")) {
		return create(ACCESS_RESOURCES);
	}
	if (p_path.begins_with("user://")) {
		return create(ACCESS_USERDATA);
	}
	return create(ACCESS_FILESYSTEM);
}

Ref<DirAccess> DirAccess::open(const String &p_path, Error *r_error) {
	Ref<DirAccess> handle = access_for_path(p_path);
	ERR_FAIL_COND_V_MSG(handle.is_null(), handle, vformat("Cannot create DirAccess for path '%s'.", p_path));
	const Error err = handle->change_dir(p_path);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		handle.unref();
	}
	return handle;
}

DirAccess::CreateFunc DirAccess::get_creator(AccessType p_access) {
	ERR_FAIL_INDEX_V(p_access, ACCESS_MAX, nullptr);
	return creators[p_access];
}

void DirAccess::set_creator(AccessType p_access, CreateFunc p_creator) {
	ERR_FAIL_INDEX(p_access, ACCESS_MAX);
	creators[p_access] = p_creator;
}

bool DirAccess::can_change_into(const String &p_path) {
	Ref<DirAccess> handle = access_for_path(p_path);
	return handle.is_valid() && handle->change_dir(p_path) == OK;
}

Error DirAccess::get_open_error() {
	return dir_access_local::last_open_error;
}

void DirAccess::set_open_error(Error p_error) {
	dir_access_local::last_open_error = p_error;
}

Error DirAccess::make_dir_absolute(const String &p_dir) {
	Ref<DirAccess> handle = access_for_path(p_dir);
	return handle.is_valid() ? handle->make_dir(p_dir) : ERR_CANT_CREATE;
}

Error DirAccess::make_dir_recursive_absolute(const String &p_dir) {
	Ref<DirAccess> handle = access_for_path(p_dir);
	return handle.is_valid() ? handle->make_dir_recursive(p_dir) : ERR_CANT_CREATE;
}

bool DirAccess::dir_exists_absolute(const String &p_dir) {
	Ref<DirAccess> handle = access_for_path(p_dir);
	return handle.is_valid() && handle->dir_exists(p_dir);
}

Error DirAccess::remove_absolute(const String &p_path) {
	Ref<DirAccess> handle = access_for_path(p_path);
	return handle.is_valid() ? handle->remove(p_path) : ERR_CANT_CREATE;
}

namespace dir_access_local {

String globalize(const String &p_path) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->globalize_path(p_path) : p_path;
}

} // namespace dir_access_local

Error DirAccess::copy_absolute(const String &p_from, const String &p_to, int p_chmod_flags) {
	Ref<DirAccess> handle = create(ACCESS_FILESYSTEM);
	ERR_FAIL_COND_V(handle.is_null(), ERR_CANT_CREATE);
	return handle->copy(dir_access_local::globalize(p_from), dir_access_local::globalize(p_to), p_chmod_flags);
}

Error DirAccess::rename_absolute(const String &p_from, const String &p_to) {
	Ref<DirAccess> handle = create(ACCESS_FILESYSTEM);
	ERR_FAIL_COND_V(handle.is_null(), ERR_CANT_CREATE);
	return handle->rename(dir_access_local::globalize(p_from), dir_access_local::globalize(p_to));
}

Vector<String> DirAccess::get_files_at(const String &p_path) {
	Ref<DirAccess> handle = open(p_path);
	ERR_FAIL_COND_V_MSG(handle.is_null(), Vector<String>(), vformat("Couldn't open directory at path \"%s\".", p_path));
	return handle->list_entries(false);
}

Vector<String> DirAccess::get_directories_at(const String &p_path) {
	Ref<DirAccess> handle = open(p_path);
	ERR_FAIL_COND_V_MSG(handle.is_null(), Vector<String>(), vformat("Couldn't open directory at path \"%s\".", p_path));
	return handle->list_entries(true);
}

int DirAccess::get_drive_count() {
	Ref<DirAccess> handle = create(ACCESS_FILESYSTEM);
	return handle.is_valid() ? handle->drive_count() : 0;
}

String DirAccess::get_drive_name(int p_idx) {
	Ref<DirAccess> handle = create(ACCESS_FILESYSTEM);
	return handle.is_valid() ? handle->drive_name(p_idx) : String();
}

String DirAccess::get_drive_label(int p_idx) {
	Ref<DirAccess> handle = create(ACCESS_FILESYSTEM);
	return handle.is_valid() ? handle->drive_label(p_idx) : String();
}

DirAccess::~DirAccess() {
	_remove_temp();
}
