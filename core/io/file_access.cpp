#include "core/io/file_access.h"

#include "core/config/project_settings.h"
#include "core/os/memory.h"
#include "core/os/os.h"

FileAccess::AccessType FileAccess::get_access_type_for_path(const String &p_path) {
	if (p_path.begins_with("res://")) {
		return ACCESS_RESOURCES;
	}
	if (p_path.begins_with("user://")) {
		return ACCESS_USERDATA;
	}
	return ACCESS_FILESYSTEM;
}

FileAccess *FileAccess::open(const String &p_path, int p_mode_flags, Error *r_error) {
	FileAccess *file = memnew(FileAccess);
	file->access_kind = get_access_type_for_path(p_path);
	const Error err = file->open_internal(p_path, p_mode_flags);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		memdelete(file);
		return nullptr;
	}
	return file;
}

bool FileAccess::exists(const String &p_path) {
	FileAccess *file = open(p_path, READ);
	if (!file) {
		return false;
	}
	memdelete(file);
	return true;
}

Error FileAccess::open_internal(const String &p_path, int p_mode_flags) {
	const char *mode = nullptr;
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
	f = fopen(fix_path(p_path).utf8().get_data(), mode);
	return f ? OK : ERR_FILE_CANT_OPEN;
}

String FileAccess::fix_path(const String &p_path) const {
	return fix_path_for(p_path, access_kind);
}

String FileAccess::fix_path_for(const String &p_path, AccessType p_access) {
	const String path = p_path.replace_char('\\', '/');
	if (p_access == ACCESS_RESOURCES && path.begins_with("res://")) {
		const ProjectSettings *settings = ProjectSettings::get_singleton();
		const String resource_path = settings ? settings->get_resource_path() : String();
		return resource_path.is_empty() ? path.replace("res://", "") : path.replace("res:/", resource_path);
	}
	if (p_access == ACCESS_USERDATA && path.begins_with("user://")) {
		const String data_dir = OS::get_singleton() ? OS::get_singleton()->get_user_data_dir() : String();
		return data_dir.is_empty() ? path.replace("user://", "") : path.replace("user:/", data_dir);
	}
	return path;
}

void FileAccess::store_string(const String &p_string) {
	ERR_FAIL_NULL(f);
	const CharString utf8 = p_string.utf8();
	fwrite(utf8.get_data(), 1, size_t(utf8.length()), f);
}

void FileAccess::flush() {
	ERR_FAIL_NULL(f);
	fflush(f);
}

void FileAccess::seek_end() {
	ERR_FAIL_NULL(f);
	fseek(f, 0, SEEK_END);
}

uint64_t FileAccess::get_buffer(uint8_t *p_dst, uint64_t p_length) {
	ERR_FAIL_NULL_V(f, UINT64_MAX);
	ERR_FAIL_COND_V(p_dst == nullptr && p_length > 0, UINT64_MAX);
	const size_t read = fread(p_dst, 1, size_t(p_length), f);
	if (read < p_length && ferror(f)) {
		return UINT64_MAX;
	}
	return read;
}

bool FileAccess::eof_reached() const {
	return f == nullptr || feof(f);
}

FileAccess::~FileAccess() {
	if (f) {
		fclose(f);
	}
}
