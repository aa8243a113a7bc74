#include "drivers/unix/dir_access_unix.h"

#include "core/config/project_settings.h"
#include "core/os/os.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace dir_access_unix_local {

Ref<DirAccess> create_unix_dir() {
	return Ref<DirAccess>(memnew(DirAccessUnix));
}

bool stat_host(const String &p_path, struct stat &r_st, bool p_follow = true) {
	if (p_path.is_empty()) {
		return false;
	}
	const CharString utf8 = p_path.utf8();
	return (p_follow ? stat(utf8.get_data(), &r_st) : lstat(utf8.get_data(), &r_st)) == 0;
}

String working_dir() {
	char cwd[4096];
	return getcwd(cwd, sizeof(cwd)) ? String::from_utf8(cwd) : String("/");
}

} // namespace dir_access_unix_local

using namespace dir_access_unix_local;

void DirAccessUnix::setup() {
	set_creator(ACCESS_RESOURCES, create_unix_dir);
	set_creator(ACCESS_USERDATA, create_unix_dir);
	set_creator(ACCESS_FILESYSTEM, create_unix_dir);
}

String DirAccessUnix::root_dir() const {
	const String root = fix_path(get_root_prefix());
	return root.is_empty() ? String() : root.simplify_path();
}

String DirAccessUnix::host_path(const String &p_path) const {
	const String path = p_path.replace_char('\\', '/');
	if (path.begins_with("res://") || path.begins_with("user://")) {
		const String fixed = fix_path(path);
		if (fixed.is_empty()) {
			return fixed;
		}
		return fixed.is_absolute_path() ? fixed.simplify_path() : working_dir().path_join(fixed).simplify_path();
	}
	if (path.is_absolute_path()) {
		return path.simplify_path();
	}
	const String joined = current_dir.path_join(path).simplify_path();
	// A relative path must not climb out of the root of a resource or user handle.
	const String root = get_access_kind() == ACCESS_FILESYSTEM ? String() : root_dir();
	if (!root.is_empty() && joined != root && !joined.begins_with(root.path_join(""))) {
		ERR_FAIL_V_MSG(String(), vformat("Path '%s' leaves its root.", p_path));
	}
	return joined;
}

Error DirAccessUnix::list_dir_begin() {
	list_dir_end();
	dir_stream = opendir(current_dir.utf8().get_data());
	return dir_stream ? OK : ERR_CANT_OPEN;
}

String DirAccessUnix::next_entry() {
	if (!dir_stream) {
		return String();
	}
	const dirent *entry = readdir(dir_stream);
	if (!entry) {
		list_dir_end();
		return String();
	}
	const String name = String::from_utf8(entry->d_name);
	struct stat st;
	listing_is_dir = stat_host(current_dir.path_join(name), st) && S_ISDIR(st.st_mode);
	listing_is_hidden = name != "." && name != ".." && name.begins_with(".");
	return name;
}

void DirAccessUnix::list_dir_end() {
	if (dir_stream) {
		closedir(dir_stream);
		dir_stream = nullptr;
	}
}

Error DirAccessUnix::change_dir(const String &p_dir) {
	const String target = host_path(p_dir);
	struct stat st;
	if (!stat_host(target, st) || !S_ISDIR(st.st_mode)) {
		return ERR_INVALID_PARAMETER;
	}
	current_dir = target;
	return OK;
}

String DirAccessUnix::get_current_dir(bool) const {
	const String root = get_access_kind() == ACCESS_FILESYSTEM ? String() : root_dir();
	if (!root.is_empty()) {
		if (current_dir == root) {
			return get_root_prefix();
		}
		if (current_dir.begins_with(root.path_join(""))) {
			return get_root_prefix() + current_dir.substr(root.length() + 1);
		}
	}
	return current_dir;
}

Error DirAccessUnix::make_dir(const String &p_dir) {
	const String target = host_path(p_dir);
	ERR_FAIL_COND_V(target.is_empty(), ERR_INVALID_PARAMETER);
	if (mkdir(target.utf8().get_data(), 0777) == 0) {
		return OK;
	}
	return errno == EEXIST ? ERR_ALREADY_EXISTS : ERR_CANT_CREATE;
}

bool DirAccessUnix::file_exists(const String &p_file) {
	struct stat st;
	return stat_host(host_path(p_file), st) && !S_ISDIR(st.st_mode);
}

bool DirAccessUnix::dir_exists(const String &p_dir) {
	struct stat st;
	return stat_host(host_path(p_dir), st) && S_ISDIR(st.st_mode);
}

uint64_t DirAccessUnix::get_space_left() {
	struct statvfs vfs;
	if (statvfs(current_dir.utf8().get_data(), &vfs) != 0) {
		return 0;
	}
	return uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize);
}

Error DirAccessUnix::rename(const String &p_from, const String &p_to) {
	const String from = host_path(p_from);
	const String to = host_path(p_to);
	ERR_FAIL_COND_V(from.is_empty() || to.is_empty(), ERR_INVALID_PARAMETER);
	return ::rename(from.utf8().get_data(), to.utf8().get_data()) == 0 ? OK : FAILED;
}

Error DirAccessUnix::remove(const String &p_name) {
	const String target = host_path(p_name);
	struct stat st;
	if (!stat_host(target, st, false)) {
		return FAILED;
	}
	const CharString utf8 = target.utf8();
	const int result = S_ISDIR(st.st_mode) ? rmdir(utf8.get_data()) : unlink(utf8.get_data());
	return result == 0 ? OK : FAILED;
}

bool DirAccessUnix::is_link(const String &p_file) {
	struct stat st;
	return stat_host(host_path(p_file), st, false) && S_ISLNK(st.st_mode);
}

String DirAccessUnix::read_link(const String &p_file) {
	char buffer[4096];
	const ssize_t len = readlink(host_path(p_file).utf8().get_data(), buffer, sizeof(buffer));
	return len > 0 ? String::from_utf8(buffer, int(len)) : p_file;
}

Error DirAccessUnix::create_link(const String &p_source, const String &p_target) {
	return symlink(p_source.utf8().get_data(), host_path(p_target).utf8().get_data()) == 0 ? OK : FAILED;
}

DirAccessUnix::DirAccessUnix() {
	current_dir = working_dir();
}

DirAccessUnix::~DirAccessUnix() {
	list_dir_end();
}
