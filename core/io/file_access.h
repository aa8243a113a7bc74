#pragma once

// A handle to an open file.
//
// This is the least form the loggers and the value parser need: open, existence
// test, writing text, reading bytes, flushing and moving to the end, over the C standard library of the host. Paths
// beginning with "res://" and "user://" are turned into host paths. `open` hands
// the caller a handle it owns (memdelete closes the file); reference-counted
// handles, the creator table and the platform handles come with the full class.
// A handle is used by one thread at a time.

#include "core/error/error_list.h"
#include "core/string/ustring.h"

#include <cstdio>

class FileAccess {
public:
	enum AccessType {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_PIPE,
		ACCESS_MAX,
	};

	enum ModeFlags {
		READ = 1,
		WRITE = 2,
		READ_WRITE = 3,
		WRITE_READ = 7,
	};

private:
	AccessType access_kind = ACCESS_FILESYSTEM;
	FILE *f = nullptr;

	Error open_internal(const String &p_path, int p_mode_flags);

public:
	// The access kind a path's prefix selects.
	static AccessType get_access_type_for_path(const String &p_path);
	// Opens a file; WRITE truncates an existing one. Null, with the reason in
	// r_error, when it cannot be opened; otherwise the caller owns the handle.
	static FileAccess *open(const String &p_path, int p_mode_flags, Error *r_error = nullptr);
	// Whether a file can be opened for reading at the path.
	static bool exists(const String &p_path);

	// The host path of an engine path for this handle's access kind.
	String fix_path(const String &p_path) const;
	// The same for any access kind; directory access shares it.
	static String fix_path_for(const String &p_path, AccessType p_access);
	// Writes the text as UTF-8.
	void store_string(const String &p_string);
	// Pushes buffered data to the system.
	void flush();
	// Moves the position to the end of the file.
	void seek_end();
	// Reads up to p_length bytes into p_dst and returns how many were read, or
	// UINT64_MAX when the read failed.
	uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length);
	// Whether a read has hit the end of the file.
	bool eof_reached() const;
	bool is_open() const { return f != nullptr; }

	FileAccess() = default;
	~FileAccess();
	FileAccess(const FileAccess &) = delete;
	FileAccess &operator=(const FileAccess &) = delete;
};
