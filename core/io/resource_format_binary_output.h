#pragma once

// Where a binary resource file is written: a sibling temporary file that
// replaces the target only when everything was written, so a failed save or
// rewrite keeps the previous file. Compressed files go through the "RSCC"
// container (Zstandard, 4096-byte blocks), which writes its own magic.

#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"

class BinaryResourceOutput {
	FileAccessSafeSave plain;
	String compressed_temp;
	String target;

public:
	Ref<FileAccess> file;

	Error open(const String &p_path, bool p_compress);
	// Closes the file and moves it over the target; an error leaves the target as it was.
	Error commit();

	BinaryResourceOutput() = default;
	~BinaryResourceOutput();
	BinaryResourceOutput(const BinaryResourceOutput &) = delete;
	BinaryResourceOutput &operator=(const BinaryResourceOutput &) = delete;
};
