#pragma once

// Start-up shared by the fuzz targets of the file layer: the core types, the
// host file and directory access, and a private folder where each input is
// written as a file so that the readers meet it through FileAccess.

#include "fuzz/fuzz_setup.h"

#include "core/io/file_access.h"
#include "core/register_core_types.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

inline String &fuzz_file_folder() {
	static String folder;
	return folder;
}

inline void fuzz_file_setup() {
	fuzz_setup();
	fuzz_register_core_types();
	FileAccessUnix::setup();
	DirAccessUnix::setup();
	std::string pattern = "/tmp/zorva-fuzz-XXXXXX";
	CRASH_COND(mkdtemp(pattern.data()) == nullptr);
	fuzz_file_folder() = String::from_utf8(pattern.c_str());
}

// Writes the input as a file named p_name in the private folder; its path.
inline String fuzz_write_input(const char *p_name, const uint8_t *p_data, size_t p_size) {
	const String path = fuzz_file_folder().path_join(p_name);
	Ref<FileAccess> f = FileAccess::open(path, FileAccess::WRITE);
	FUZZ_CHECK(f.is_valid());
	f->store_buffer(p_data, p_size);
	f->close();
	return path;
}
