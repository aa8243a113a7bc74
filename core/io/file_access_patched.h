#pragma once

// FileAccessPatched: a packed file with delta patches from later packs. On the
// first data operation it reads the whole base file, applies the registered
// patches in pack load order and then serves the result from memory; writes
// change only that copy. A failed patch is not retried until the file is
// closed and opened again. One thread uses a handle at a time.

#include "core/io/file_access_memory.h"
#include "core/io/packed_data.h"

class FileAccessPatched : public FileAccess {
	ZVCLASS(FileAccessPatched, FileAccess);

	Ref<FileAccess> old_file;
	mutable Vector<uint8_t> patched_file_data;
	mutable Ref<FileAccessMemory> patched_file;
	mutable Error last_error = OK;

	// Applies the patches once per opening; false when they failed, now or before.
	bool _apply_patch() const;
	Error _apply_patches() const;
	Error _apply_one(const PackedData::PackedFile &p_patch, int p_index, int p_count, Vector<uint8_t> &r_content) const;

public:
	Error open_custom(const Ref<FileAccess> &p_old_file);

	uint32_t _get_unix_permissions(const String &) override { return 0; }
	Error _set_unix_permissions(const String &, uint32_t) override { return FAILED; }
	bool _get_hidden_attribute(const String &) override { return false; }
	Error _set_hidden_attribute(const String &, bool) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &) override { return false; }
	Error _set_read_only_attribute(const String &, bool) override { return ERR_UNAVAILABLE; }
	Error open_internal(const String &, int) override { return ERR_UNAVAILABLE; }
	uint64_t _get_modified_time(const String &) override { return 0; }
	uint64_t _get_access_time(const String &) override { return 0; }
	int64_t _get_size(const String &) override { return -1; }
	bool is_open() const override;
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
	void close() override;
	bool file_exists(const String &p_name) override;

	~FileAccessPatched() override;
};
