#pragma once

// Writing a file without ever destroying its previous version: the bytes go to a
// sibling temporary file, which replaces the target only when every write, the
// flush and the close succeeded. A save that is abandoned or fails removes the
// temporary file and leaves the target as it was.

#include "core/io/file_access.h"

class FileAccessSafeSave {
	String target;
	String temp;
	Ref<FileAccess> file;

public:
	// Opens the sibling file for writing; the error of that open.
	Error open(const String &p_path);
	Ref<FileAccess> get_file() const { return file; }
	// Closes the file and moves it over the target; ERR_FILE_CANT_WRITE when any
	// write failed, with the target unchanged.
	Error commit();

	FileAccessSafeSave() = default;
	~FileAccessSafeSave();
	FileAccessSafeSave(const FileAccessSafeSave &) = delete;
	FileAccessSafeSave &operator=(const FileAccessSafeSave &) = delete;
};
