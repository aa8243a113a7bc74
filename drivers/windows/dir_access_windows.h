#pragma once

// Directories on Windows: a current directory per object, listings through the
// find functions, drives and their labels, creation, renaming, removal, links
// and volume questions. A handle for resources or user data never leaves its
// tree: a change of directory counts only when the new directory is the base
// folder or lies below it, compared by whole path components after links are
// resolved.
//
// One thread uses an object at a time. Changing directory briefly changes the
// process's current directory, under a process-wide lock that `make_dir`,
// `file_exists` and `dir_exists` also take.

#include "core/error/error_list.h"
#include "core/io/dir_access.h"
#include "core/string/ustring.h"
#include "core/templates/local_vector.h"

#include <cstdint>

struct DirAccessWindowsPrivate;

class DirAccessWindows {
public:
	struct DriveInfo {
		String path;
		String label;
	};

private:
	DirAccessWindowsPrivate *find_state = nullptr;
	LocalVector<DriveInfo> drives;
	String current_dir;
	bool cur_is_dir = false;
	bool cur_is_hidden = false;
	DirAccess::AccessType access_type = DirAccess::ACCESS_FILESYSTEM;

	void update_drives();
	// The folder a resources or user-data handle may not leave; empty for the file system.
	String get_base_dir() const;
	String _get_root_string() const;
	Error rename_case(const String &p_from, const String &p_to);

public:
	String normalize_path(const String &p_path) const;

	Error list_dir_begin();
	String get_next();
	bool current_is_dir() const { return cur_is_dir; }
	bool current_is_hidden() const { return cur_is_hidden; }
	void list_dir_end();

	int get_drive_count();
	String get_drive(int p_drive);
	String get_drive_label(int p_drive);

	Error change_dir(String p_dir);
	String get_current_dir(bool p_include_drive = true) const;
	Error make_dir(String p_dir);

	bool file_exists(String p_file);
	bool dir_exists(String p_dir);
	uint64_t get_space_left();

	Error rename(String p_path, String p_new_path);
	Error remove(String p_path);

	bool is_link(String p_file);
	String read_link(String p_file);
	Error create_link(String p_source, String p_target);

	String get_filesystem_type() const;
	bool is_case_sensitive(const String &p_path) const;
	bool is_equivalent(const String &p_path_a, const String &p_path_b) const;

	explicit DirAccessWindows(DirAccess::AccessType p_access = DirAccess::ACCESS_FILESYSTEM);
	~DirAccessWindows();
	DirAccessWindows(const DirAccessWindows &) = delete;
	DirAccessWindows &operator=(const DirAccessWindows &) = delete;
};
