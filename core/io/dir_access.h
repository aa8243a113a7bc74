#pragma once

// DirAccess: the abstract directory handle: a current directory, listings of it,
// and the operations that make, copy, rename and remove entries.
//
// Handles are made through a creator table of three kinds (resources, user data,
// host file system) that the platform layer fills at start-up; loading a data
// pack installs the pack directory access for resources. A resource handle starts
// in "res://", a user-data handle in "user://". The base implements the root
// prefixes, host-path mapping, recursive making and erasing, copying, filtered
// and sorted listings and temporary directories on top of the abstract
// operations. Handles travel as Ref<DirAccess>; one thread uses a handle at a
// time. The last open error is kept per thread.

#include "core/error/error_list.h"
#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class DirAccess : public RefCounted {
	ZVCLASS(DirAccess, RefCounted);

public:
	enum AccessType : int32_t {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_MAX,
	};

	typedef Ref<DirAccess> (*CreateFunc)();

private:
	int32_t access_kind = ACCESS_FILESYSTEM;
	bool include_navigational = false;
	bool include_hidden = false;
	bool is_temp = false;
	bool keep_temp = false;
	String temp_path;

	static CreateFunc creators[ACCESS_MAX];

	void _remove_temp();

protected:
	static void _bind_methods();
	// The script form of open: records the outcome in the thread's last open error.
	static Ref<DirAccess> _open(const String &p_path);

public:
	virtual String get_root_prefix() const;
	virtual String fix_path(const String &p_path) const;
	virtual Error list_dir_begin() = 0;
	virtual String next_entry() = 0;
	virtual bool current_is_dir() const = 0;
	virtual bool current_entry_hidden() = 0;
	virtual void list_dir_end() = 0;
	virtual int drive_count() = 0;
	virtual String drive_name(int p_drive) = 0;
	virtual String drive_label(int p_drive);
	virtual int get_current_drive();
	virtual bool drive_display_hint() { return false; }
	virtual Error change_dir(const String &p_dir) = 0;
	virtual String get_current_dir(bool p_include_drive = true) const = 0;
	virtual Error make_dir(const String &p_dir) = 0;
	virtual Error make_dir_recursive(const String &p_dir);
	virtual Error erase_contents();
	virtual bool file_exists(const String &p_file) = 0;
	virtual bool dir_exists(const String &p_dir) = 0;
	virtual bool can_access_contents(const String &) { return true; }
	virtual bool can_change_contents(const String &) { return true; }
	virtual uint64_t get_space_left() = 0;
	virtual Error copy(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	virtual Error rename(const String &p_from, const String &p_to) = 0;
	virtual Error remove(const String &p_name) = 0;
	virtual bool is_link(const String &p_file) = 0;
	virtual String read_link(const String &p_file) = 0;
	virtual Error create_link(const String &p_source, const String &p_target) = 0;
	virtual String get_filesystem_type() const = 0;
	virtual bool is_case_sensitive(const String &) const { return true; }
	virtual bool is_bundle(const String &) const { return false; }
	virtual bool is_equivalent(const String &p_path_a, const String &p_path_b) const { return p_path_a == p_path_b; }

	int32_t get_access_kind() const { return access_kind; }
	// The next entry of the running listing without "." and ".." and hidden
	// entries unless asked for; an empty String at the end.
	String get_next();
	Vector<String> get_files();
	Vector<String> get_directories();
	// Sorted names of the current directory's files, or of its directories.
	Vector<String> list_entries(bool p_directories);
	void set_include_navigational(bool p_enable) { include_navigational = p_enable; }
	bool get_include_navigational() const { return include_navigational; }
	void set_include_hidden(bool p_enable) { include_hidden = p_enable; }
	bool get_include_hidden() const { return include_hidden; }

	static Ref<DirAccess> create(AccessType p_access);
	static Ref<DirAccess> access_for_path(const String &p_path);
	static Ref<DirAccess> open(const String &p_path, Error *r_error = nullptr);
	static CreateFunc get_creator(AccessType p_access);
	// Installs the creator of one kind; platform start-up and pack loading call it.
	static void set_creator(AccessType p_access, CreateFunc p_creator);
	static bool can_change_into(const String &p_path);
	static Ref<DirAccess> create_temp(const String &p_prefix = "", bool p_keep = false);
	static Error get_open_error();
	// Records the calling thread's last open error (the script-facing open writes it).
	static void set_open_error(Error p_error);
	static Error make_dir_absolute(const String &p_dir);
	static Error make_dir_recursive_absolute(const String &p_dir);
	static bool dir_exists_absolute(const String &p_dir);
	static Error remove_absolute(const String &p_path);
	static Error copy_absolute(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	static Error rename_absolute(const String &p_from, const String &p_to);
	static Vector<String> get_files_at(const String &p_path);
	static Vector<String> get_directories_at(const String &p_path);
	static int get_drive_count();
	static String get_drive_name(int p_idx);
	static String get_drive_label(int p_idx);

	virtual ~DirAccess();
};
