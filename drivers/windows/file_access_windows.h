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

class FileAccessWindows : public FileAccess {
	ZVCLASS(FileAccessWindows, FileAccess);

	FILE *f = nullptr;
	int open_mode = 0;
	mutable int last_op = 0; // 0 none, 1 read, 2 write.
	mutable Error last_error = OK;
	String opened_path;
	String given_path;
	String swap_target;
	AccessType access_type = ACCESS_FILESYSTEM;

	static CreateFunc previous_creators[ACCESS_MAX];

	void check_errors() const;
	Error prepare_swap_file();
	void _close();

	template <AccessType KIND>
	static Ref<FileAccess> create_kind();

public:
	// Fills the reserved names and installs the Windows handles' creators for
	// every kind, pipes included; `finalize` forgets the names and gives the
	// kinds back the creators they had before.
	static void initialize();
	static void finalize();
	// Whether the file part of the path is a reserved device name (con, lpt1,
	// com², ...) with any extension, or ends in a dot or a space.
	static bool is_reserved_path(const String &p_path);

	String normalize_path(const String &p_path) const;
	Error open_internal(const String &p_path, int p_mode_flags) override;
	bool is_open() const override { return f != nullptr; }
	String get_path() const override { return given_path; }
	String get_path_absolute() const override;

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

	bool file_exists(const String &p_name) override;
	uint64_t _get_modified_time(const String &p_file) override;
	uint64_t _get_access_time(const String &p_file) override;
	int64_t _get_size(const String &p_file) override;
	uint32_t _get_unix_permissions(const String &) override { return 0; }
	Error _set_unix_permissions(const String &, uint32_t) override { return ERR_UNAVAILABLE; }
	bool _get_hidden_attribute(const String &p_file) override;
	Error _set_hidden_attribute(const String &p_file, bool p_hidden) override;
	bool _get_read_only_attribute(const String &p_file) override;
	Error _set_read_only_attribute(const String &p_file, bool p_ro) override;
	Vector<uint8_t> _get_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	Error _set_extended_attribute(const String &p_file, const String &p_attribute_name,
								  const Vector<uint8_t> &p_data) override;
	Error _remove_extended_attribute(const String &p_file, const String &p_attribute_name) override;
	Vector<String> _get_extended_attributes_list(const String &p_file) override;

	void set_access_kind(int32_t p_access) override {
		FileAccess::set_access_kind(p_access);
		access_type = AccessType(p_access);
	}

	explicit FileAccessWindows(AccessType p_access = ACCESS_FILESYSTEM) : access_type(p_access) {
		FileAccess::set_access_kind(p_access);
	}
	~FileAccessWindows() override;
	FileAccessWindows(const FileAccessWindows &) = delete;
	FileAccessWindows &operator=(const FileAccessWindows &) = delete;
};
