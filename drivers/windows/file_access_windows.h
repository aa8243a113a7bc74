#pragma once

// Host files on Windows: buffered run-time library streams opened with sharing
// modes, on absolute paths with the extended-length prefix. Reserved device
// names are refused; with save-and-swap on, a file opened for writing is
// written to a fresh temporary file beside the target and swapped over it when
// the file is closed, so a failed save never destroys the previous file.
// Extended attributes are the file's alternate data streams.
//
// One thread uses an object at a time. The reserved-name set is filled by
// `initialize` before any file is opened and only read afterwards.

#include "core/error/error_list.h"
#include "core/io/file_access.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>
#include <cstdio>

class FileAccessWindows {
	FILE *f = nullptr;
	int open_mode = 0;
	int last_op = 0; // 0 none, 1 read, 2 write.
	mutable Error last_error = OK;
	String opened_path;
	String given_path;
	String swap_target;
	FileAccess::AccessType access_type = FileAccess::ACCESS_FILESYSTEM;

	void check_errors() const;
	Error prepare_swap_file();
	void _close();

public:
	static void initialize();
	static void finalize();
	// Whether the file part of the path is a reserved device name (con, lpt1,
	// com², ...) with any extension, or ends in a dot or a space.
	static bool is_reserved_path(const String &p_path);

	String normalize_path(const String &p_path) const;
	Error open_internal(const String &p_path, int p_mode_flags);
	bool is_open() const { return f != nullptr; }
	String get_path() const { return given_path; }
	String get_path_absolute() const;

	void seek(uint64_t p_position);
	void seek_end(int64_t p_position = 0);
	uint64_t get_position() const;
	uint64_t get_length() const;
	bool eof_reached() const;
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length);
	Error get_error() const { return last_error; }
	Error resize(int64_t p_length);
	void flush();
	bool store_buffer(const uint8_t *p_src, uint64_t p_length);
	void close() { _close(); }

	bool file_exists(const String &p_name);
	uint64_t _get_modified_time(const String &p_file);
	uint64_t _get_access_time(const String &p_file);
	int64_t _get_size(const String &p_file);
	uint32_t _get_unix_permissions(const String &) { return 0; }
	Error _set_unix_permissions(const String &, uint32_t) { return ERR_UNAVAILABLE; }
	bool _get_hidden_attribute(const String &p_file);
	Error _set_hidden_attribute(const String &p_file, bool p_hidden);
	bool _get_read_only_attribute(const String &p_file);
	Error _set_read_only_attribute(const String &p_file, bool p_ro);
	Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name);
	Error _set_extended_attribute(const String &p_file, const String &p_attribute_name, const Vector<uint8_t> &p_data);
	Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name);
	Vector<String> _get_extended_attributes_list(const String &p_file);

	explicit FileAccessWindows(FileAccess::AccessType p_access = FileAccess::ACCESS_FILESYSTEM)
		: access_type(p_access) {}
	~FileAccessWindows();
	FileAccessWindows(const FileAccessWindows &) = delete;
	FileAccessWindows &operator=(const FileAccessWindows &) = delete;
};
