// The client's local side: the cache file, the mirrored files and the check of
// the paths a server names. The exchange with the server is in
// remote_filesystem_client_protocol.cpp.

#include "core/io/remote_filesystem_client.h"

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"
#include "core/variant/variant.h"

bool RemoteFilesystemClient::is_safe_path(const String &p_path) {
	if (p_path.is_empty()) {
		return false;
	}
	// Control characters could cut the path short on its way to the system;
	// a colon names a drive or a scheme.
	for (int i = 0; i < p_path.length(); i++) {
		const char32_t c = p_path[i];
		if (c < 0x20 || c == ':') {
			return false;
		}
	}
	const String path = p_path.replace("\\", "/");
	if (path.begins_with("/")) {
		return false;
	}
	for (const String &part : path.split("/")) {
		if (part == "..") {
			return false;
		}
	}
	return true;
}

String RemoteFilesystemClient::_local_path(const String &p_path) const {
	return cache_path.path_join(FILES_FOLDER).path_join(p_path);
}

// Keeps the records whose local file is still the one this client wrote; a file
// changed since is deleted so that the server sends it again.
Vector<RemoteFilesystemClient::FileCache> RemoteFilesystemClient::_read_cache_file() {
	Vector<FileCache> cache;
	Ref<FileAccess> f = FileAccess::open(cache_path.path_join(CACHE_FILE_NAME), FileAccess::READ);
	if (f.is_null() || f->get_line().to_int() != PROTOCOL_VERSION) {
		return cache;
	}
	while (!f->eof_reached()) {
		const Vector<String> fields = f->get_line().split("::");
		if (fields.size() != 3) {
			break;
		}
		FileCache record;
		record.path = fields[0];
		record.server_modified_time = uint64_t(fields[1].to_int());
		record.modified_time = uint64_t(fields[2].to_int());
		if (!is_safe_path(record.path)) {
			continue;
		}
		const String local_path = _local_path(record.path);
		if (!FileAccess::exists(local_path)) {
			continue;
		}
		if (FileAccess::get_modified_time(local_path) != record.modified_time) {
			DirAccess::remove_absolute(local_path);
			continue;
		}
		cache.push_back(record);
	}
	return cache;
}

// The file replaces the previous copy only once it is completely written.
Error RemoteFilesystemClient::_store_file(const String &p_path, const Vector<uint8_t> &p_file,
										  uint64_t &r_modified_time) {
	r_modified_time = 0;
	const String full_path = _local_path(p_path);
	const String base_dir = full_path.get_base_dir();
	if (!created_directories.has(base_dir)) {
		DirAccess::make_dir_recursive_absolute(base_dir);
		created_directories.insert(base_dir);
	}
	FileAccessSafeSave save;
	ERR_FAIL_COND_V_MSG(save.open(full_path) != OK, ERR_FILE_CANT_OPEN,
						vformat("Unable to open file for writing to remote filesystem cache: '%s'.", p_path));
	save.get_file()->store_buffer(p_file.ptr(), uint64_t(p_file.size()));
	const Error err = save.commit();
	if (err != OK) {
		return err;
	}
	r_modified_time = FileAccess::get_modified_time(full_path);
	return OK;
}

Error RemoteFilesystemClient::_delete_file(const String &p_path) {
	return DirAccess::remove_absolute(_local_path(p_path));
}

Error RemoteFilesystemClient::_store_cache_file(const Vector<FileCache> &p_cache) {
	const String path = cache_path.path_join(CACHE_FILE_NAME);
	const String base_dir = path.get_base_dir();
	const Error err = DirAccess::make_dir_recursive_absolute(base_dir);
	ERR_FAIL_COND_V_MSG(err != OK && err != ERR_ALREADY_EXISTS, err,
						vformat("Unable to create base directory to store cache file: '%s'.", base_dir));
	FileAccessSafeSave save;
	ERR_FAIL_COND_V_MSG(save.open(path) != OK, ERR_FILE_CANT_OPEN,
						vformat("Unable to open the remote cache file for writing: '%s'.", path));
	const Ref<FileAccess> f = save.get_file();
	f->store_line(itos(PROTOCOL_VERSION));
	for (const FileCache &record : p_cache) {
		f->store_line(record.path + "::" + String::num_uint64(record.server_modified_time) +
					  "::" + String::num_uint64(record.modified_time));
	}
	return save.commit();
}

void RemoteFilesystemClient::_set_result_path(String &r_cache_path) const {
	r_cache_path = cache_path.path_join(FILES_FOLDER);
}

void RemoteFilesystemClient::clear_state() {
	created_directories.clear();
	cache_path = String();
}
