#pragma once

// ZIPReader: reads entries of an existing ZIP archive into memory.
//
// Every byte of the archive goes through FileAccess, so the archive may be any
// path FileAccess opens. Entries are read whole, up to 2 GiB. Entry names are
// returned as stored: they may hold "..", absolute paths or drive letters, so a
// caller that extracts must check them before joining them to a folder. One
// caller uses a reader at a time.

#include "core/io/file_access.h"
#include "core/object/ref_counted.h"

#include <minizip/unzip.h>

class ZIPReader : public RefCounted {
	ZVCLASS(ZIPReader, RefCounted);

	Ref<FileAccess> fa;
	unzFile uzf = nullptr;

	// Moves to the entry named p_path; false when there is none.
	bool locate(const String &p_path, bool p_case_sensitive);

protected:
	static void _bind_methods() {}

public:
	Error open(const String &p_path);
	Error close();
	Vector<String> get_files();
	Vector<uint8_t> read_file(const String &p_path, bool p_case_sensitive = true);
	bool file_exists(const String &p_path, bool p_case_sensitive = true);
	int get_compression_level(const String &p_path, bool p_case_sensitive = true);

	~ZIPReader() override;
};
