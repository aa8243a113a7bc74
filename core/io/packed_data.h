#pragma once

// PackedData: the registry of everything mounted from data packs.
//
// Every project path ("res://...") that a mounted pack provides maps, by the MD5
// of its normalised text, to a PackedFile record saying where its bytes are; a
// tree of directories serves listings, and a table of delta patches is kept per
// path. Pack sources know how to mount one kind of pack: data pack files, ZIP
// archives and plain directories. Mounting happens on the main thread during
// set-up; afterwards the registry is only read, from any thread, without a lock.
// Entry paths that are absolute, hold a drive letter or climb above the root are
// refused when a pack is mounted.

#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"

class FileAccess;
class PackSource;

class PackedData {
	static PackedData *singleton;

public:
	struct PathMD5 {
		uint64_t first = 0;
		uint64_t second = 0;

		bool operator==(const PathMD5 &p_other) const { return first == p_other.first && second == p_other.second; }
		static uint32_t hash(const PathMD5 &p_key);
		PathMD5() {}
		explicit PathMD5(const Vector<uint8_t> &p_digest);
	};

	struct PackedFile {
		String pack_path;
		uint64_t offset = 0;
		uint64_t size = 0;
		uint8_t md5[16] = {};
		PackSource *source = nullptr;
		bool encrypted = false;
		bool sparse = false;
		bool patch = false;
		String name_salt;
	};

	struct PackedDir {
		PackedDir *parent = nullptr;
		String name;
		HashMap<String, PackedDir *> subdirs;
		HashSet<String> files;
	};

private:
	struct PathMD5Hasher {
		static uint32_t hash(const PathMD5 &p_key) { return PathMD5::hash(p_key); }
	};

	HashMap<PathMD5, PackedFile, PathMD5Hasher> file_table;
	HashMap<PathMD5, Vector<PackedFile>, PathMD5Hasher> patch_table;
	Vector<PackSource *> sources;
	PackedDir *root = nullptr;
	bool disabled = false;

	static void free_directory_tree(PackedDir *p_dir);

public:
	static PackedData *get_singleton() { return singleton; }

	// Simplifies the path and drops a leading "res://".
	static String normalize_path(const String &p_path);
	static PathMD5 key_for(const String &p_path);
	// Whether an entry path may be registered: no absolute path, no drive letter,
	// nothing that climbs above the root.
	static bool is_safe_entry_path(const String &p_path);

	void add_pack_source(PackSource *p_source);
	Error mount_pack(const String &p_path, bool p_replace_files = false, uint64_t p_offset = 0);
	void register_file(const String &p_pack_path, const String &p_path, uint64_t p_offset, uint64_t p_size,
					   const uint8_t *p_md5, PackSource *p_source, bool p_replace_files, bool p_encrypted = false,
					   bool p_sparse = false, bool p_patch = false, const String &p_name_salt = String());
	void unregister_file(const String &p_path);

	bool has_file(const String &p_path) const;
	Ref<FileAccess> open_file(const String &p_path) const;
	// Whether the packs hold a directory of that name.
	bool has_directory(const String &p_path) const;
	// The size recorded for the path; -1 when it has no entry or no recorded offset.
	int64_t get_size(const String &p_path) const;
	Vector<PackedFile> get_patches(const String &p_path) const;
	PackedDir *get_root() const { return root; }
	// The directory node at a normalised path, or null.
	PackedDir *find_dir(const String &p_normalized_dir) const;

	void set_disabled(bool p_disabled) { disabled = p_disabled; }
	bool is_disabled() const { return disabled; }

	PackedData();
	~PackedData();
	PackedData(const PackedData &) = delete;
	PackedData &operator=(const PackedData &) = delete;
};

// One kind of pack the registry can mount. Owned by PackedData.
class PackSource {
public:
	virtual bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) = 0;
	virtual Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) = 0;
	virtual ~PackSource() {}
};
