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
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>

class FileAccessWindowsPipe {
	void *fd[2] = {nullptr, nullptr}; // Read and write handles; the same handle for a named pipe.
	Error last_error = OK;
	String opened_path;
	String given_path;

	void _close();

public:
	// The Windows name of a pipe path: "pipe://" removed, "/" turned into "_",
	// in the local namespace ("\\.\pipe\LOCAL\").
	static String pipe_name(const String &p_path);

	Error open_internal(const String &p_path, int p_mode_flags);
	// Wraps a child process's pipe handles; a null write handle gives a read-only stream.
	Error open_existing(void *p_rfd, void *p_wfd, bool p_blocking);
	bool is_open() const { return fd[0] != nullptr || fd[1] != nullptr; }
	String get_path() const { return given_path; }
	String get_path_absolute() const { return given_path; }
	String get_opened_path() const { return opened_path; }

	void seek(uint64_t) {}
	void seek_end(int64_t = 0) {}
	uint64_t get_position() const { return 0; }
	// Bytes waiting to be read.
	uint64_t get_length() const;
	bool eof_reached() const { return false; }
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length);
	Error get_error() const { return last_error; }
	Error resize(int64_t) { return ERR_UNAVAILABLE; }
	void flush() {}
	bool store_buffer(const uint8_t *p_src, uint64_t p_length);
	void close() { _close(); }
	bool file_exists(const String &) { return false; }

	FileAccessWindowsPipe() = default;
	~FileAccessWindowsPipe();
	FileAccessWindowsPipe(const FileAccessWindowsPipe &) = delete;
	FileAccessWindowsPipe &operator=(const FileAccessWindowsPipe &) = delete;
};
