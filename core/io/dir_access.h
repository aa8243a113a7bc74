#pragma once

// A handle to a directory: a current directory, a listing of it, and the
// operations that make, copy and remove entries.
//
// This is the least form the loggers and the OS layer need, over the host file
// system. A handle for the user data area starts in "user://", one for resources
// in "res://", one for the host file system in the working directory; relative
// paths are taken from the current directory and "res://" and "user://" paths
// are turned into host paths. The factories hand the caller a handle it owns
// (memdelete it); reference-counted handles, the creator table and the platform
// handles come with the full class. A handle is used by one thread at a time.

#include "core/error/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class DirAccess {
public:
	enum AccessType {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_MAX,
	};

private:
	AccessType access_kind = ACCESS_FILESYSTEM;
	String current_dir;

	// The entries of the running listing, with whether each is a directory.
	Vector<String> list_names;
	Vector<bool> list_is_dir;
	int list_pos = -1;

	// An absolute engine path for a path relative to the current directory.
	String resolve(const String &p_path) const;
	// The host path of a path relative to the current directory.
	String host_path(const String &p_path) const;

public:
	static DirAccess *create(AccessType p_access);
	// A handle for the path's access kind, changed into the path. Null, with the
	// reason in r_error, when the directory cannot be opened.
	static DirAccess *open(const String &p_path, Error *r_error = nullptr);
	static bool dir_exists_absolute(const String &p_dir);

	// The host path of an engine path for this handle's access kind.
	String fix_path(const String &p_path) const;
	Error change_dir(const String &p_dir);
	String get_current_dir() const { return current_dir; }

	// Starts a listing of the current directory; get_next gives the entries one
	// by one, without "." and "..", and an empty String at the end.
	Error list_dir_begin();
	String get_next();
	// Whether the entry get_next returned last is a directory.
	bool current_is_dir() const;
	void list_dir_end();

	Error make_dir(const String &p_dir);
	// Makes the directory and every missing parent; OK when it exists afterwards.
	Error make_dir_recursive(const String &p_dir);
	bool file_exists(const String &p_file);
	bool dir_exists(const String &p_dir);
	// Copies one file over any existing target. Permission bits of -1 keep the
	// source file's permissions.
	Error copy(const String &p_from, const String &p_to, int p_chmod_flags = -1);
	// Removes a file or an empty directory.
	Error remove(const String &p_path);

	DirAccess() = default;
	DirAccess(const DirAccess &) = delete;
	DirAccess &operator=(const DirAccess &) = delete;
};
