#pragma once

// FileAccessEncrypted: one AES-256-CFB encrypted stream over another open file.
//
// Layout: optional magic "ZVEC", the MD5 of the plain contents, the plain length
// (64-bit), a 16-byte initialisation vector, then the contents padded with zeros
// to a multiple of 16 and encrypted. The whole plain contents live in memory:
// opening for reading decrypts and verifies everything at once; writing collects
// everything and encrypts it onto the base handle when this handle closes.
// A handle is used by one thread at a time.

#include "core/io/file_access.h"

class FileAccessEncrypted : public FileAccess {
	ZVCLASS(FileAccessEncrypted, FileAccess);

public:
	enum Mode : int32_t {
		MODE_READ,
		MODE_WRITE_AES256,
		MODE_MAX,
	};

private:
	Vector<uint8_t> key;
	Vector<uint8_t> iv;
	bool writing = false;
	Ref<FileAccess> file;
	uint64_t base = 0;
	uint64_t length = 0;
	Vector<uint8_t> data;
	mutable uint64_t pos = 0;
	mutable bool eofn = false;
	bool use_magic = true;

	Error _open_read(const Ref<FileAccess> &p_base);
	void _close();

public:
	Error open_and_parse(const Ref<FileAccess> &p_base, const Vector<uint8_t> &p_key, Mode p_mode,
						 bool p_with_magic = true, const Vector<uint8_t> &p_iv = Vector<uint8_t>());
	Error open_and_parse_password(const Ref<FileAccess> &p_base, const String &p_key, Mode p_mode);
	Vector<uint8_t> get_iv() const { return iv; }

	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	Error open_internal(const String &, int) override { return OK; }
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	bool is_open() const override { return file.is_valid(); }
	String get_path() const override;
	String get_path_absolute() const override;
	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override { return pos; }
	uint64_t get_length() const override { return uint64_t(data.size()); }
	bool eof_reached() const override { return eofn; }
	using FileAccess::get_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return eofn ? ERR_FILE_EOF : OK; }
	Error resize(int64_t) override { return ERR_UNAVAILABLE; }
	void flush() override;
	using FileAccess::store_buffer;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	void close() override { _close(); }
	bool file_exists(const String &p_name) override;

	// Frees the process-wide random generator; called when the core shuts down.
	static void deinitialize();

	~FileAccessEncrypted() override;
};
