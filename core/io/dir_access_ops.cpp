// The directory operations DirAccess builds on its abstract ones: recursive
// making and erasing, copying a file, and temporary directories.

#include "core/io/dir_access.h"

#include "core/io/file_access.h"
#include "core/io/temp_name.h"
#include "core/os/os.h"

Error DirAccess::make_dir_recursive(const String &p_dir) {
	if (p_dir.is_empty()) {
		return OK;
	}
	String full = p_dir.is_absolute_path() ? p_dir : get_current_dir().path_join(p_dir);
	full = full.replace_char('\\', '/');

	String root;
	if (full.begins_with("res://")) {
		root = "res://";
	} else if (full.begins_with("user://")) {
		root = "user://";
	} else if (full.begins_with("//")) {
		const int server_end = full.find_char('/', 2);
		ERR_FAIL_COND_V(server_end == -1, ERR_INVALID_PARAMETER);
		const int share_end = full.find_char('/', server_end + 1);
		ERR_FAIL_COND_V(share_end == -1, ERR_INVALID_PARAMETER);
		root = full.substr(0, share_end + 1);
	} else if (full.begins_with("/")) {
		root = "/";
	} else if (full.find(":/") != -1) {
		root = full.substr(0, full.find(":/") + 2);
	} else {
		ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}

	const String rest = full.replace_first(root, "").simplify_path();
	String current = root;
	for (const String &part : rest.split("/")) {
		current = current.path_join(part);
		const Error err = make_dir(current);
		if (err != OK && err != ERR_ALREADY_EXISTS) {
			ERR_FAIL_V_MSG(err, vformat("Could not create directory: '%s'.", current));
		}
	}
	return OK;
}

Error DirAccess::erase_contents() {
	Vector<String> dirs;
	Vector<String> files;
	list_dir_begin();
	for (String name = next_entry(); !name.is_empty(); name = next_entry()) {
		if (name == "." || name == "..") {
			continue;
		}
		if (current_is_dir() && !is_link(name)) {
			dirs.push_back(name);
		} else {
			files.push_back(name);
		}
	}
	list_dir_end();

	for (const String &dir : dirs) {
		Error err = change_dir(dir);
		if (err != OK) {
			return err;
		}
		err = erase_contents();
		if (err != OK) {
			change_dir("..");
			return err;
		}
		err = change_dir("..");
		if (err != OK) {
			return err;
		}
		err = remove(get_current_dir().path_join(dir));
		if (err != OK) {
			return err;
		}
	}
	for (const String &file : files) {
		const Error err = remove(get_current_dir().path_join(file));
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

namespace dir_access_ops_local {

constexpr uint64_t COPY_BUFFER_SIZE = 65536;

// Copies every byte of p_src to p_dst; any read or write failure is the result.
Error copy_bytes(const Ref<FileAccess> &p_src, const Ref<FileAccess> &p_dst) {
	p_src->seek_end(0);
	uint64_t remaining = p_src->get_position();
	p_src->seek(0);
	Vector<uint8_t> buffer;
	if (buffer.resize(int64_t(MIN(remaining, COPY_BUFFER_SIZE))) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	while (remaining > 0) {
		if (p_src->get_error() != OK) {
			return p_src->get_error();
		}
		if (p_dst->get_error() != OK) {
			return p_dst->get_error();
		}
		const uint64_t read = p_src->get_buffer(buffer.ptrw(), MIN(remaining, uint64_t(buffer.size())));
		if (read == 0 || read == UINT64_MAX) {
			return FAILED;
		}
		if (!p_dst->store_buffer(buffer.ptr(), read)) {
			return ERR_FILE_CANT_WRITE;
		}
		remaining -= read;
	}
	p_dst->flush();
	return p_dst->get_error() == OK || p_dst->get_error() == ERR_FILE_EOF ? OK : ERR_FILE_CANT_WRITE;
}

} // namespace dir_access_ops_local

Error DirAccess::copy(const String &p_from, const String &p_to, int p_chmod_flags) {
	ERR_FAIL_COND_V_MSG(p_from == p_to, ERR_INVALID_PARAMETER, "Source and destination path are equal.");
	Error err;
	Ref<FileAccess> src = FileAccess::open(p_from, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Failed to open '%s'.", p_from));
	Ref<FileAccess> dst = FileAccess::open(p_to, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Failed to open '%s'.", p_to));

	err = dir_access_ops_local::copy_bytes(src, dst);
	dst->close();
	if (err == OK && dst->get_error() != OK && dst->get_error() != ERR_FILE_EOF) {
		err = ERR_FILE_CANT_WRITE;
	}
	dst.unref();
	src.unref();

	if (err == OK && p_chmod_flags != -1) {
		err = FileAccess::set_unix_permissions(p_to, uint32_t(p_chmod_flags));
		if (err == ERR_UNAVAILABLE) {
			err = OK;
		}
	}
	return err;
}

Ref<DirAccess> DirAccess::create_temp(const String &p_prefix, bool p_keep) {
	const String lead = "Error while creating temporary directory";
	if (!p_prefix.is_empty() && !p_prefix.is_valid_filename()) {
		set_open_error(ERR_FILE_BAD_PATH);
		ERR_FAIL_V_MSG(Ref<DirAccess>(), vformat("%s: \"%s\" is not a valid prefix.", lead, p_prefix));
	}
	Ref<DirAccess> folder = OS::get_singleton() ? open(OS::get_singleton()->get_temp_dir()) : Ref<DirAccess>();
	if (folder.is_null()) {
		set_open_error(ERR_CANT_OPEN);
		return folder;
	}
	String name;
	for (uint64_t counter = 0;; counter++) {
		name = temp_name_stamp() + (counter > 0 ? String::num_uint64(counter) : String());
		if (!p_prefix.is_empty()) {
			name = p_prefix + "-" + name;
		}
		if (!name.is_valid_filename()) {
			set_open_error(ERR_FILE_BAD_PATH);
			return Ref<DirAccess>();
		}
		if (!can_change_into(folder->get_current_dir().path_join(name))) {
			break;
		}
	}
	Error err = folder->make_dir(name);
	if (err != OK) {
		set_open_error(err);
		ERR_FAIL_V_MSG(Ref<DirAccess>(), vformat("%s: \"%s\" couldn't create directory \"%s\".", lead, p_prefix, name));
	}
	err = folder->change_dir(name);
	if (err != OK) {
		set_open_error(err);
		return Ref<DirAccess>();
	}
	folder->is_temp = true;
	folder->keep_temp = p_keep;
	folder->temp_path = folder->get_current_dir();
	set_open_error(OK);
	return folder;
}

void DirAccess::_remove_temp() {
	if (!is_temp || keep_temp) {
		return;
	}
	is_temp = false;
	if (!can_change_into(temp_path)) {
		return;
	}
	Error err;
	Ref<DirAccess> handle = open(temp_path, &err);
	if (err == OK && handle->erase_contents() == OK) {
		handle.unref();
		remove_absolute(temp_path);
	}
}
