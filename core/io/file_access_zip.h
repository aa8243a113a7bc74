#pragma once

// ZIP archives as pack sources: ZipArchive registers every entry of a mounted
// .zip or .pcz archive as "res://" plus the entry name, and FileAccessZip reads
// one entry, decompressing on demand. Every handle opens the archive anew through
// FileAccess. An archive whose entry names are absolute, hold a drive letter or
// climb above the root is refused as a whole.

#include "core/io/file_access.h"
#include "core/io/packed_data.h"

#include <minizip/unzip.h>

class ZipArchive : public PackSource {
public:
	struct File {
		int package = -1;
		unz64_file_pos file_pos = {};
	};

private:
	static ZipArchive *instance;

	Vector<String> packages;
	HashMap<String, File> files;

public:
	static ZipArchive *get_singleton();

	bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) override;
	bool file_exists(const String &p_name) const;
	// An archive handle positioned on the entry, opened for reading; null on failure.
	unzFile get_file_handle(const String &p_file) const;
	void close_handle(unzFile p_file) const;

	ZipArchive();
	~ZipArchive() override;
};

class FileAccessZip : public FileAccess {
	ZVCLASS(FileAccessZip, FileAccess);

	unzFile zfile = nullptr;
	unz_file_info64 file_info = {};
	mutable bool at_eof = false;

	void _close();
	// Reads and drops plain bytes of the entry up to p_position.
	void skip_to(uint64_t p_position);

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
	bool is_open() const override { return zfile != nullptr; }
	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override;
	using FileAccess::get_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override;
	Error resize(int64_t) override { return ERR_UNAVAILABLE; }
	void flush() override;
	using FileAccess::store_buffer;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	void close() override { _close(); }
	bool file_exists(const String &) override { return false; }

	~FileAccessZip() override;
};
