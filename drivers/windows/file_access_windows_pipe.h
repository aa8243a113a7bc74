#pragma once

// A byte stream over a local named pipe ("pipe://name") or over the pipe
// handles of a child process. Opening a name connects to the pipe another
// process of the same user serves, or creates it and accepts one client later,
// never blocking. Pipes are limited to the current user: a created pipe admits
// only its owner and only one instance of a name may exist, and a pipe served
// or joined by another user's process is refused.
//
// One thread uses an object at a time.

#include "core/error/error_list.h"
#include "core/io/file_access.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>

class FileAccessWindowsPipe : public FileAccess {
	ZVCLASS(FileAccessWindowsPipe, FileAccess);

	void *fd[2] = {nullptr, nullptr}; // Read and write handles; the same handle for a named pipe.
	mutable Error last_error = OK;
	String opened_path;
	String given_path;

	void _close();

public:
	// A new, unopened pipe handle, the creator of the pipe kind.
	static Ref<FileAccess> create();

	// The Windows name of a pipe path: "pipe://" removed, "/" turned into "_",
	// in the local namespace ("\\.\pipe\LOCAL\").
	static String pipe_name(const String &p_path);

	Error open_internal(const String &p_path, int p_mode_flags) override;
	// Wraps a child process's pipe handles; a null write handle gives a read-only stream.
	Error open_existing(void *p_rfd, void *p_wfd, bool p_blocking);
	bool is_open() const override { return fd[0] != nullptr || fd[1] != nullptr; }
	String get_path() const override { return given_path; }
	String get_path_absolute() const override { return given_path; }
	String get_opened_path() const { return opened_path; }

	void seek(uint64_t) override {}
	void seek_end(int64_t = 0) override {}
	uint64_t get_position() const override { return 0; }
	// Bytes waiting to be read.
	uint64_t get_length() const override;
	bool eof_reached() const override { return false; }
	using FileAccess::get_buffer;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	Error get_error() const override { return last_error; }
	Error resize(int64_t) override { return ERR_UNAVAILABLE; }
	void flush() override {}
	using FileAccess::store_buffer;
	bool store_buffer(const uint8_t *p_src, uint64_t p_length) override;
	void close() override { _close(); }
	bool file_exists(const String &) override { return false; }

	// A pipe has no times, size, permissions or attributes.
	uint64_t _get_modified_time(const String &) override { return 0; }
	uint64_t _get_access_time(const String &) override { return 0; }
	int64_t _get_size(const String &) override { return -1; }
	uint32_t _get_unix_permissions(const String &) override { return 0; }
	Error _set_unix_permissions(const String &, uint32_t) override { return ERR_UNAVAILABLE; }
	bool _get_hidden_attribute(const String &) override { return false; }
	Error _set_hidden_attribute(const String &, bool) override { return ERR_UNAVAILABLE; }
	bool _get_read_only_attribute(const String &) override { return false; }
	Error _set_read_only_attribute(const String &, bool) override { return ERR_UNAVAILABLE; }

	FileAccessWindowsPipe() = default;
	~FileAccessWindowsPipe() override;
	FileAccessWindowsPipe(const FileAccessWindowsPipe &) = delete;
	FileAccessWindowsPipe &operator=(const FileAccessWindowsPipe &) = delete;
};
