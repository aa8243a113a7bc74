#include "core/io/packed_data.h"

#include "core/io/file_access.h"
#include "core/io/file_access_pack.h"
#include "core/io/path_root.h"
#include "core/templates/hashfuncs.h"

PackedData *PackedData::singleton = nullptr;

uint32_t PackedData::PathMD5::hash(const PathMD5 &p_key) {
	uint32_t h = hash_murmur3_one_32(uint32_t(p_key.first), 0x7F07C65);
	h = hash_murmur3_one_32(uint32_t(p_key.second), h);
	h = hash_fmix32(h);
	return h ? h : 1;
}

PackedData::PathMD5::PathMD5(const Vector<uint8_t> &p_digest) {
	for (int i = 0; i < 8 && i < p_digest.size(); i++) {
		first |= uint64_t(p_digest[i]) << (8 * i);
		second |= uint64_t(p_digest[i + 8]) << (8 * i);
	}
}

String PackedData::normalize_path(const String &p_path) {
	return p_path.simplify_path().trim_prefix("res://");
}

PackedData::PathMD5 PackedData::key_for(const String &p_path) {
	return PathMD5(normalize_path(p_path).md5_buffer());
}

bool PackedData::is_safe_entry_path(const String &p_path) {
	const String path = p_path.replace_char('\\', '/').trim_prefix("res://");
	if (path.is_empty() || path.begins_with("/") || path.find(":") != -1) {
		return false;
	}
	return !path_leaves_root(path);
}

void PackedData::add_pack_source(PackSource *p_source) {
	if (p_source) {
		sources.push_back(p_source);
	}
}

Error PackedData::mount_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) {
	for (PackSource *source : sources) {
		if (source->try_open_pack(p_path, p_replace_files, p_offset)) {
			return OK;
		}
	}
	return ERR_FILE_UNRECOGNIZED;
}

void PackedData::register_file(const String &p_pack_path, const String &p_path, uint64_t p_offset, uint64_t p_size,
							   const uint8_t *p_md5, PackSource *p_source, bool p_replace_files, bool p_encrypted,
							   bool p_sparse, bool p_patch, const String &p_name_salt) {
	const String path = normalize_path(p_path);
	const PathMD5 key = key_for(path);
	const bool exists = file_table.has(key);

	PackedFile record;
	record.pack_path = p_pack_path;
	record.offset = p_offset;
	record.size = p_size;
	if (p_md5) {
		memcpy(record.md5, p_md5, 16);
	}
	record.source = p_source;
	record.encrypted = p_encrypted;
	record.sparse = p_sparse;
	record.patch = p_patch;
	record.name_salt = p_name_salt;

	if (p_patch) {
		Vector<PackedFile> *patches = patch_table.getptr(key);
		if (patches) {
			patches->push_back(record);
		} else {
			Vector<PackedFile> list;
			list.push_back(record);
			patch_table.insert(key, list);
		}
	} else if (exists && !p_replace_files) {
		return;
	} else {
		file_table.insert(key, record);
		patch_table.insert(key, Vector<PackedFile>());
	}
	if (exists) {
		return;
	}
	PackedDir *dir = root;
	if (path.find_char('/') != -1) {
		for (const String &part : path.get_base_dir().split("/")) {
			PackedDir **child = dir->subdirs.getptr(part);
			if (child) {
				dir = *child;
				continue;
			}
			PackedDir *created = memnew(PackedDir);
			created->parent = dir;
			created->name = part;
			dir->subdirs.insert(part, created);
			dir = created;
		}
	}
	const String file = path.get_file();
	if (!file.is_empty()) {
		dir->files.insert(file);
	}
}

void PackedData::unregister_file(const String &p_path) {
	const String path = normalize_path(p_path);
	const PathMD5 key = key_for(path);
	if (!file_table.has(key)) {
		return;
	}
	PackedDir *dir = root;
	if (path.find_char('/') != -1) {
		for (const String &part : path.get_base_dir().split("/")) {
			PackedDir **child = dir->subdirs.getptr(part);
			if (!child) {
				break;
			}
			dir = *child;
		}
	}
	dir->files.erase(path.get_file());
	file_table.erase(key);
}

bool PackedData::has_file(const String &p_path) const {
	return file_table.has(key_for(p_path));
}

Ref<FileAccess> PackedData::open_file(const String &p_path) const {
	const PackedFile *file = file_table.getptr(key_for(p_path));
	if (!file) {
		return Ref<FileAccess>();
	}
	PackedFile copy = *file;
	Ref<FileAccess> handle = file->source->get_file(p_path, &copy);
	// A handle whose opening failed is no file: the caller gets none.
	if (handle.is_valid() && !handle->is_open()) {
		handle.unref();
	}
	return handle;
}

PackedData::PackedDir *PackedData::find_dir(const String &p_normalized_dir) const {
	PackedDir *dir = root;
	if (p_normalized_dir.is_empty() || p_normalized_dir == "." || p_normalized_dir == "res://") {
		return dir;
	}
	for (const String &part : p_normalized_dir.split("/", false)) {
		PackedDir *const *child = dir->subdirs.getptr(part);
		if (!child) {
			return nullptr;
		}
		dir = *child;
	}
	return dir;
}

bool PackedData::has_directory(const String &p_path) const {
	const String path = normalize_path(p_path);
	if (path_leaves_root(path)) {
		return false;
	}
	return find_dir(path) != nullptr;
}

int64_t PackedData::get_size(const String &p_path) const {
	const PackedFile *file = file_table.getptr(key_for(p_path));
	if (!file || file->offset == 0) {
		return -1;
	}
	return int64_t(file->size);
}

Vector<PackedData::PackedFile> PackedData::get_patches(const String &p_path) const {
	const Vector<PackedFile> *patches = patch_table.getptr(key_for(p_path));
	return patches ? *patches : Vector<PackedFile>();
}

void PackedData::free_directory_tree(PackedDir *p_dir) {
	for (const KeyValue<String, PackedDir *> &child : p_dir->subdirs) {
		free_directory_tree(child.value);
	}
	memdelete(p_dir);
}

PackedData::PackedData() {
	singleton = this;
	root = memnew(PackedDir);
	sources.push_back(memnew(PackedSourcePCK));
}

PackedData::~PackedData() {
	if (singleton == this) {
		singleton = nullptr;
	}
	for (PackSource *source : sources) {
		memdelete(source);
	}
	free_directory_tree(root);
}
