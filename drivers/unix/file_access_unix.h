#pragma once

// FileAccessUnix: the host file handle over POSIX stdio, registered for the
// resource, user-data and file-system kinds.
//
// Modes map to "rb", "wb", "rb+" and "wb+". Errors map as the other platform
// handles do: a missing file is ERR_FILE_NOT_FOUND, a directory
// ERR_FILE_CANT_OPEN. A failed flush or close leaves ERR_FILE_CANT_WRITE in
// get_error, so savers can tell a complete file from a truncated one.

#include "core/io/file_access.h"

#include <cstdio>

class FileAccessUnix : public FileAccess {
	ZVCLASS(FileAccessUnix, FileAccess);

	FILE *f = nullptr;
	int flags = 0;
	String path;
	String path_src;
	mutable Error last_error = OK;

	void check_errors(bool p_write = false) const;
	void _close();

public:
	uint32_t _get_unix_permissions(const String &p_file) override;
	Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	String fix_path(const String &p_path) const override;
	Error open_internal(const String &p_path, int p_mode_flags) override;
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	bool is_open() const override { return f != nullptr; }
	String get_path() const override { return path_src; }
	String get_path_absolute() const override { return path; }
	void seek(uint64_t p_position) override;
	void seek_end(int64_t p_position = 0) override;
	uint64_t get_position() const override;
	uint64_t get_length() const override;
	bool eof_reached() const override;
	using FileAccess::get_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return last_error; }
	Error resize(int64_t p_length) override;
	void flush() override;
	using FileAccess::store_buffer;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	void close() override { _close(); }
	bool file_exists(const String &p_path) override;

	// Installs this handle's creator for the resource, user-data and file-system kinds.
	static void setup();

	~FileAccessUnix() override;
};
