#pragma once

// DirAccessUnix: the host directory handle over POSIX, registered for the
// resource, user-data and file-system kinds.
//
// The current directory is kept as a host path; get_current_dir gives it with
// the kind's root prefix when it lies under the kind's root. The host has no
// drives. Hidden entries are those whose names begin with ".".

#include "core/io/dir_access.h"

#include <dirent.h>

class DirAccessUnix : public DirAccess {
	ZVCLASS(DirAccessUnix, DirAccess);

	DIR *dir_stream = nullptr;
	String current_dir;
	bool listing_is_dir = false;
	bool listing_is_hidden = false;

	// The host path of an engine path, relative ones taken from the current directory.
	String host_path(const String &p_path) const;
	// The host directory of this kind's root.
	String root_dir() const;

public:
	Error list_dir_begin() override;
	String next_entry() override;
	bool current_is_dir() const override { return listing_is_dir; }
	bool current_entry_hidden() override { return listing_is_hidden; }
	void list_dir_end() override;
	int drive_count() override { return 0; }
	String drive_name(int) override { return String(); }
	Error change_dir(const String &p_dir) override;
	String get_current_dir(bool p_include_drive = true) const override;
	Error make_dir(const String &p_dir) override;
	bool file_exists(const String &p_file) override;
	bool dir_exists(const String &p_dir) override;
	uint64_t get_space_left() override;
	Error rename(const String &p_from, const String &p_to) override;
	Error remove(const String &p_name) override;
	bool is_link(const String &p_file) override;
	String read_link(const String &p_file) override;
	Error create_link(const String &p_source, const String &p_target) override;
	String get_filesystem_type() const override { return ""; }

	// Installs this handle's creator for all three kinds.
	static void setup();

	DirAccessUnix();
	~DirAccessUnix() override;
};
