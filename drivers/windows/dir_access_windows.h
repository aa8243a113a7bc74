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

class DirAccessWindows : public DirAccess {
	ZVCLASS(DirAccessWindows, DirAccess);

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
	AccessType access_type = ACCESS_FILESYSTEM;

	void update_drives();
	// The folder a resources or user-data handle may not leave; empty for the file system.
	String get_base_dir() const;
	String _get_root_string() const;
	Error rename_case(const String &p_from, const String &p_to);
	template <AccessType KIND>
	static Ref<DirAccess> create_kind();
	static CreateFunc previous_creators[ACCESS_MAX];

public:
	// Installs the creators of the three kinds; `finalize` gives the kinds
	// back the creators they had before.
	static void initialize();
	static void finalize();

	String normalize_path(const String &p_path) const;

	Error list_dir_begin() override;
	// The next entry of the listing, "." and ".." and hidden ones included.
	String next_entry() override;
	bool current_is_dir() const override { return cur_is_dir; }
	bool current_entry_hidden() override { return cur_is_hidden; }
	void list_dir_end() override;

	int drive_count() override;
	String drive_name(int p_drive) override;
	String drive_label(int p_drive) override;

	Error change_dir(const String &p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;
	Error make_dir(const String &p_dir) override;

	bool file_exists(const String &p_file) override;
	bool dir_exists(const String &p_dir) override;
	uint64_t get_space_left() override;

	Error rename(const String &p_path, const String &p_new_path) override;
	Error remove(const String &p_path) override;

	bool is_link(const String &p_file) override;
	String read_link(const String &p_file) override;
	Error create_link(const String &p_source, const String &p_target) override;

	String get_filesystem_type() const override;
	bool is_case_sensitive(const String &p_path) const override;
	bool is_equivalent(const String &p_path_a, const String &p_path_b) const override;

	explicit DirAccessWindows(AccessType p_access = ACCESS_FILESYSTEM);
	~DirAccessWindows() override;
	DirAccessWindows(const DirAccessWindows &) = delete;
	DirAccessWindows &operator=(const DirAccessWindows &) = delete;
};
