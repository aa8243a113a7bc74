#pragma once

// FileAccessCompressed: a file of independently compressed blocks.
//
// Layout (32-bit little-endian): magic, compression mode, block size B, plain
// size T, the compressed size of each of the T / B + 1 blocks, the blocks, and
// the magic again. Reading keeps one block in memory and seeks by decompressing
// only the block it needs; writing keeps the plain contents in memory and writes
// everything at close, into a sibling file that replaces the target only when
// every write succeeded. Headers come from the file: block counts and sizes are
// checked against the file's length before anything is allocated, and a block
// that fails to decode leaves the handle in an error state.

#include "core/io/compression.h"
#include "core/io/file_access.h"

class FileAccessSafeSave;

class FileAccessCompressed : public FileAccess {
	ZVCLASS(FileAccessCompressed, FileAccess);

	static constexpr uint32_t MAX_BLOCK_SIZE = 1 << 24;

	struct ReadBlock {
		uint32_t csize = 0;
		uint64_t offset = 0;
	};

	String magic = "ZCMP";
	Compression::Mode cmode = Compression::MODE_ZSTD;
	uint32_t block_size = 0;
	Ref<FileAccess> f;
	FileAccessSafeSave *save = nullptr;
	bool writing = false;
	uint64_t write_pos = 0;
	uint64_t write_max = 0;
	uint64_t write_buffer_size = 0;
	mutable Vector<uint8_t> buffer;
	uint32_t read_total = 0;
	Vector<ReadBlock> read_blocks;
	mutable int read_block = 0;
	mutable uint32_t read_block_size = 0;
	mutable uint32_t read_pos = 0;
	mutable Vector<uint8_t> comp_buffer;
	mutable bool at_end = false;
	mutable bool read_eof = false;
	mutable Error error = OK;

	uint32_t block_plain_size(int p_block) const;
	bool load_block(int p_block) const;
	Error write_out();
	void _close();

public:
	void configure(const String &p_magic, Compression::Mode p_mode = Compression::MODE_ZSTD,
				   uint32_t p_block_size = 4096);
	Error open_after_magic(const Ref<FileAccess> &p_base);

	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	Error open_internal(const String &p_path, int p_mode_flags) override;
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	bool is_open() const override { return f.is_valid(); }
	String get_path() const override;
	String get_path_absolute() const override;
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
	bool file_exists(const String &p_name) override;

	~FileAccessCompressed() override;
};
