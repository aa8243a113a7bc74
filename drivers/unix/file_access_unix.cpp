#include "drivers/unix/file_access_unix.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_access_unix_local {

Ref<FileAccess> create_unix_file() {
	return Ref<FileAccess>(memnew(FileAccessUnix));
}

bool stat_path(const String &p_path, struct stat &r_st) {
	return !p_path.is_empty() && stat(p_path.utf8().get_data(), &r_st) == 0;
}

} // namespace file_access_unix_local

using namespace file_access_unix_local;

void FileAccessUnix::setup() {
	set_creator(ACCESS_RESOURCES, create_unix_file);
	set_creator(ACCESS_USERDATA, create_unix_file);
	set_creator(ACCESS_FILESYSTEM, create_unix_file);
}

String FileAccessUnix::fix_path(const String &p_path) const {
	String fixed = FileAccess::fix_path(p_path);
	if (fixed.is_empty()) {
		return fixed;
	}
	if (!fixed.is_absolute_path()) {
		char cwd[4096];
		if (getcwd(cwd, sizeof(cwd))) {
			fixed = String::from_utf8(cwd).path_join(fixed);
		}
	}
	return fixed.simplify_path();
}

void FileAccessUnix::check_errors(bool p_write) const {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	last_error = OK;
	if (ferror(f)) {
		last_error = p_write ? ERR_FILE_CANT_WRITE : ERR_FILE_CANT_READ;
	} else if (feof(f)) {
		last_error = ERR_FILE_EOF;
	}
}

Error FileAccessUnix::open_internal(const String &p_path, int p_mode_flags) {
	_close();
	path_src = p_path;
	path = fix_path(p_path);
	ERR_FAIL_COND_V_MSG(path.is_empty(), ERR_INVALID_PARAMETER, vformat("Invalid path '%s'.", p_path));
	const char *mode;
	switch (p_mode_flags) {
		case READ:
			mode = "rb";
			break;
		case WRITE:
			mode = "wb";
			break;
		case READ_WRITE:
			mode = "rb+";
			break;
		case WRITE_READ:
			mode = "wb+";
			break;
		default:
			return ERR_INVALID_PARAMETER;
	}
	struct stat st;
	if (stat_path(path, st) && S_ISDIR(st.st_mode)) {
		return ERR_FILE_CANT_OPEN;
	}
	f = fopen(path.utf8().get_data(), mode);
	if (!f) {
		switch (errno) {
			case ENOENT:
				last_error = ERR_FILE_NOT_FOUND;
				break;
			default:
				last_error = ERR_FILE_CANT_OPEN;
				break;
		}
		return last_error;
	}
	flags = p_mode_flags;
	last_error = OK;
	return OK;
}

void FileAccessUnix::_close() {
	if (!f) {
		return;
	}
	if (fflush(f) != 0 || ferror(f)) {
		last_error = ERR_FILE_CANT_WRITE;
	}
	if (fclose(f) != 0) {
		last_error = ERR_FILE_CANT_WRITE;
	}
	f = nullptr;
}

void FileAccessUnix::seek(uint64_t p_position) {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	last_error = OK;
	if (fseeko(f, off_t(p_position), SEEK_SET) != 0) {
		check_errors();
	}
}

void FileAccessUnix::seek_end(int64_t p_position) {
	ERR_FAIL_NULL_MSG(f, "File must be opened before use.");
	last_error = OK;
	if (fseeko(f, off_t(p_position), SEEK_END) != 0) {
		check_errors();
	}
}

uint64_t FileAccessUnix::get_position() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	const off_t pos = ftello(f);
	if (pos < 0) {
		check_errors();
		ERR_FAIL_V(0);
	}
	return uint64_t(pos);
}

uint64_t FileAccessUnix::get_length() const {
	ERR_FAIL_NULL_V_MSG(f, 0, "File must be opened before use.");
	const off_t pos = ftello(f);
	ERR_FAIL_COND_V(pos < 0, 0);
	ERR_FAIL_COND_V(fseeko(f, 0, SEEK_END) != 0, 0);
	const off_t size = ftello(f);
	ERR_FAIL_COND_V(fseeko(f, pos, SEEK_SET) != 0, 0);
	return size < 0 ? 0 : uint64_t(size);
}

bool FileAccessUnix::eof_reached() const {
	return last_error == ERR_FILE_EOF;
}

uint64_t FileAccessUnix::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_NULL_V_MSG(f, UINT64_MAX, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, UINT64_MAX);
	const uint64_t read = fread(p_dst, 1, size_t(p_length), f);
	check_errors();
	return read;
}

Error FileAccessUnix::resize(int64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, FAILED, "File must be opened before use.");
	fflush(f);
	return ftruncate(fileno(f), off_t(p_length)) == 0 ? OK : FAILED;
}

void FileAccessUnix::flush() {
	ERR_FAIL_NULL(f);
	if (fflush(f) != 0) {
		last_error = ERR_FILE_CANT_WRITE;
	}
}

bool FileAccessUnix::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_NULL_V_MSG(f, false, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_src && p_length > 0, false);
	if (fwrite(p_src, 1, size_t(p_length), f) != p_length) {
		last_error = ERR_FILE_CANT_WRITE;
		return false;
	}
	return true;
}

bool FileAccessUnix::file_exists(const String &p_path) {
	struct stat st;
	return stat_path(fix_path(p_path), st) && !S_ISDIR(st.st_mode);
}

uint64_t FileAccessUnix::_get_modified_time(const String &p_file) {
	struct stat st;
	ERR_FAIL_COND_V_MSG(!stat_path(fix_path(p_file), st), 0, "Failed to get modified time for: " + p_file + ".");
	return uint64_t(st.st_mtime);
}

uint64_t FileAccessUnix::_get_access_time(const String &p_file) {
	struct stat st;
	ERR_FAIL_COND_V_MSG(!stat_path(fix_path(p_file), st), 0, "Failed to get access time for: " + p_file + ".");
	return uint64_t(st.st_atime);
}

int64_t FileAccessUnix::_get_size(const String &p_file) {
	struct stat st;
	ERR_FAIL_COND_V_MSG(!stat_path(fix_path(p_file), st), -1, "Failed to get size for: " + p_file + ".");
	return int64_t(st.st_size);
}

uint32_t FileAccessUnix::_get_unix_permissions(const String &p_file) {
	struct stat st;
	ERR_FAIL_COND_V_MSG(!stat_path(fix_path(p_file), st), 0, "Failed to get unix permissions for: " + p_file + ".");
	return uint32_t(st.st_mode & 07777);
}

Error FileAccessUnix::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	return chmod(fix_path(p_file).utf8().get_data(), mode_t(p_permissions)) == 0 ? OK : FAILED;
}

bool FileAccessUnix::_get_hidden_attribute(const String &p_file) {
	return p_file.get_file().begins_with(".");
}

Error FileAccessUnix::_set_hidden_attribute(const String &, bool) {
	return ERR_UNAVAILABLE;
}

bool FileAccessUnix::_get_read_only_attribute(const String &p_file) {
	struct stat st;
	return stat_path(fix_path(p_file), st) && !(st.st_mode & S_IWUSR);
}

Error FileAccessUnix::_set_read_only_attribute(const String &p_file, bool p_ro) {
	struct stat st;
	const String host = fix_path(p_file);
	ERR_FAIL_COND_V_MSG(!stat_path(host, st), FAILED, "Failed to get attributes for: " + p_file);
	const mode_t mode = p_ro ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
	return chmod(host.utf8().get_data(), mode & 07777) == 0 ? OK : FAILED;
}

FileAccessUnix::~FileAccessUnix() {
	_close();
}
