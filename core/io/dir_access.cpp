#include "core/io/dir_access.h"

#include "core/io/file_access.h"
#include "core/os/memory.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path to_fs_path(const String &p_path) {
	const CharString utf8 = p_path.utf8();
	return fs::path(std::u8string(reinterpret_cast<const char8_t *>(utf8.get_data())));
}

String from_fs_path(const fs::path &p_path) {
	const std::u8string text = p_path.generic_u8string();
	return String::from_utf8(reinterpret_cast<const char *>(text.c_str()));
}

DirAccess::AccessType access_type_for_path(const String &p_path) {
	if (p_path.begins_with("res://")) {
		return DirAccess::ACCESS_RESOURCES;
	}
	if (p_path.begins_with("user://")) {
		return DirAccess::ACCESS_USERDATA;
	}
	return DirAccess::ACCESS_FILESYSTEM;
}

} // namespace

DirAccess *DirAccess::create(AccessType p_access) {
	DirAccess *dir = memnew(DirAccess);
	dir->access_kind = p_access;
	switch (p_access) {
		case ACCESS_RESOURCES:
			dir->current_dir = "res://";
			break;
		case ACCESS_USERDATA:
			dir->current_dir = "user://";
			break;
		default: {
			std::error_code ec;
			dir->current_dir = from_fs_path(fs::current_path(ec));
		} break;
	}
	return dir;
}

DirAccess *DirAccess::open(const String &p_path, Error *r_error) {
	DirAccess *dir = create(access_type_for_path(p_path));
	const Error err = dir->change_dir(p_path);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		memdelete(dir);
		return nullptr;
	}
	return dir;
}

bool DirAccess::dir_exists_absolute(const String &p_dir) {
	DirAccess *dir = create(access_type_for_path(p_dir));
	const bool exists = dir->dir_exists(p_dir);
	memdelete(dir);
	return exists;
}

String DirAccess::fix_path(const String &p_path) const {
	switch (access_kind) {
		case ACCESS_RESOURCES:
			return FileAccess::fix_path_for(p_path, FileAccess::ACCESS_RESOURCES);
		case ACCESS_USERDATA:
			return FileAccess::fix_path_for(p_path, FileAccess::ACCESS_USERDATA);
		default:
			return FileAccess::fix_path_for(p_path, FileAccess::ACCESS_FILESYSTEM);
	}
}

String DirAccess::resolve(const String &p_path) const {
	const String path = p_path.replace_char('\\', '/');
	if (path.is_absolute_path()) {
		return path.simplify_path();
	}
	return current_dir.path_join(path).simplify_path();
}

String DirAccess::host_path(const String &p_path) const {
	return fix_path(resolve(p_path));
}

Error DirAccess::change_dir(const String &p_dir) {
	const String target = resolve(p_dir);
	std::error_code ec;
	if (!fs::is_directory(to_fs_path(fix_path(target)), ec)) {
		return ERR_INVALID_PARAMETER;
	}
	current_dir = target;
	return OK;
}

Error DirAccess::list_dir_begin() {
	list_dir_end();
	std::error_code ec;
	fs::directory_iterator it(to_fs_path(host_path(current_dir)), ec);
	if (ec) {
		return ERR_CANT_OPEN;
	}
	for (; it != fs::directory_iterator(); it.increment(ec)) {
		std::error_code type_ec;
		list_names.push_back(from_fs_path(it->path().filename()));
		list_is_dir.push_back(it->is_directory(type_ec));
	}
	list_pos = -1;
	return OK;
}

String DirAccess::get_next() {
	if (list_pos + 1 >= list_names.size()) {
		list_pos = int(list_names.size());
		return String();
	}
	list_pos++;
	return list_names[list_pos];
}

bool DirAccess::current_is_dir() const {
	return list_pos >= 0 && list_pos < list_is_dir.size() && list_is_dir[list_pos];
}

void DirAccess::list_dir_end() {
	list_names.clear();
	list_is_dir.clear();
	list_pos = -1;
}

Error DirAccess::make_dir(const String &p_dir) {
	std::error_code ec;
	const fs::path path = to_fs_path(host_path(p_dir));
	if (fs::exists(path, ec)) {
		return ERR_ALREADY_EXISTS;
	}
	return fs::create_directory(path, ec) ? OK : ERR_CANT_CREATE;
}

Error DirAccess::make_dir_recursive(const String &p_dir) {
	std::error_code ec;
	const fs::path path = to_fs_path(host_path(p_dir));
	fs::create_directories(path, ec);
	return fs::is_directory(path, ec) ? OK : ERR_CANT_CREATE;
}

bool DirAccess::file_exists(const String &p_file) {
	std::error_code ec;
	return fs::is_regular_file(to_fs_path(host_path(p_file)), ec);
}

bool DirAccess::dir_exists(const String &p_dir) {
	std::error_code ec;
	return fs::is_directory(to_fs_path(host_path(p_dir)), ec);
}

Error DirAccess::copy(const String &p_from, const String &p_to, int p_chmod_flags) {
	std::error_code ec;
	const fs::path to = to_fs_path(host_path(p_to));
	if (!fs::copy_file(to_fs_path(host_path(p_from)), to, fs::copy_options::overwrite_existing, ec)) {
		return ERR_FILE_CANT_WRITE;
	}
	if (p_chmod_flags != -1) {
		fs::permissions(to, fs::perms(p_chmod_flags) & fs::perms::mask, ec);
	}
	return ec ? FAILED : OK;
}

Error DirAccess::remove(const String &p_path) {
	std::error_code ec;
	return fs::remove(to_fs_path(host_path(p_path)), ec) ? OK : FAILED;
}
