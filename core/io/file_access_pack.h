#pragma once

// Reading data packs: the pack source for "ZVPC" pack files, the pack source that
// serves a project folder as "res://", the read-only handle on one packed file and
// the directory handle over the packs' directory tree.
//
// Pack format (little-endian): magic "ZVPC", format version (2, 3 or 4), engine
// version (major, minor, patch), pack flags, file base (u64); versions 3 and 4
// then give the directory offset (u64) and, for encrypted sparse packs, a 32-byte
// name salt; version 2 has 16 reserved words. At the directory: the file count,
// then per entry a path length and zero-padded UTF-8 path, offset, size, MD5 and
// file flags. The directory may be one encrypted stream. Everything read is
// checked against the bytes that remain; entries whose paths are absolute, hold a
// drive letter or climb above the root refuse the whole pack.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/packed_data.h"
#include "core/templates/list.h"

constexpr uint32_t PACK_HEADER_MAGIC = 0x4350565A; // "ZVPC"
constexpr uint32_t PACK_FORMAT_VERSION = 4;

enum PackFlags : uint32_t {
	PACK_DIR_ENCRYPTED = 1 << 0,
	PACK_REL_FILEBASE = 1 << 1,
	PACK_SPARSE_BUNDLE = 1 << 2,
};

enum PackFileFlags : uint32_t {
	PACK_FILE_ENCRYPTED = 1 << 0,
	PACK_FILE_REMOVAL = 1 << 1,
	PACK_FILE_DELTA = 1 << 2,
};

// The key packs are read with. Its default is the build setting ZV_PACK_KEY
// (all zeros unless the build names another); start-up may install another
// before mounting.
Vector<uint8_t> get_pack_key();
void set_pack_key(const Vector<uint8_t> &p_key);

class PackedSourcePCK : public PackSource {
public:
	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) override;
};

class PackedSourceDirectory : public PackSource {
	void scan_directory(const String &p_dir, bool p_replace_files);

public:
	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) override;
};

class FileAccessPack : public FileAccess {
	ZVCLASS(FileAccessPack, FileAccess);

	PackedData::PackedFile pf;
	String path;
	mutable uint64_t pos = 0;
	mutable bool eof = false;
	mutable Error error = OK;
	uint64_t off = 0;
	Ref<FileAccess> f;

public:
	uint32_t _get_unix_permissions(const String &) override { return 0; }
	Error _set_unix_permissions(const String &, uint32_t) override { return FAILED; }
	bool _get_hidden_attribute(const String &) override { return false; }
	Error _set_hidden_attribute(const String &, bool) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &) override { return false; }
	Error _set_read_only_attribute(const String &, bool) override { return ERR_UNAVAILABLE; }
	Error open_internal(const String &p_path, int p_mode_flags) override;
	uint64_t _get_modified_time(const String &) override { return 0; }
	uint64_t _get_access_time(const String &) override { return 0; }
	int64_t _get_size(const String &) override { return -1; }
	bool is_open() const override { return f.is_valid() && f->is_open(); }
	String get_path() const override { return path; }
	String get_path_absolute() const override { return path; }
	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override { return pos; }
	uint64_t get_length() const override { return pf.size; }
	bool eof_reached() const override { return eof; }
	using FileAccess::get_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	void set_big_endian(bool p_big_endian) override;
	Error get_error() const override;
	Error resize(int64_t) override { return ERR_UNAVAILABLE; }
	void flush() override;
	using FileAccess::store_buffer;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	void close() override { f.unref(); }
	bool file_exists(const String &) override { return false; }

	FileAccessPack(const String &p_path, const PackedData::PackedFile &p_file);
};

class DirAccessPack : public DirAccess {
	ZVCLASS(DirAccessPack, DirAccess);

	PackedData::PackedDir *current = nullptr;
	List<String> list_dirs;
	List<String> list_files;
	bool cdir = false;

	PackedData::PackedDir *_find_dir(const String &p_dir) const;

public:
	Error list_dir_begin() override;
	String next_entry() override;
	bool current_is_dir() const override { return cdir; }
	bool current_entry_hidden() override { return false; }
	void list_dir_end() override;
	int drive_count() override { return 0; }
	String drive_name(int) override { return String(); }
	Error change_dir(const String &p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;
	Error make_dir(const String &) override { return ERR_UNAVAILABLE; }
	bool file_exists(const String &p_file) override;
	bool dir_exists(const String &p_dir) override;
	uint64_t get_space_left() override { return 0; }
	Error rename(const String &, const String &) override { return ERR_UNAVAILABLE; }
	Error remove(const String &) override { return ERR_UNAVAILABLE; }
	bool is_link(const String &) override { return false; }
	String read_link(const String &p_file) override { return p_file; }
	Error create_link(const String &, const String &) override { return FAILED; }
	String get_filesystem_type() const override { return "PCK"; }

	// The creator installed for "res://" while the project runs from packs.
	static Ref<DirAccess> create();

	DirAccessPack();
};
