// UID cache files from outside: the entry count and every path length come from
// the input and are checked against the file's length before anything is read
// or allocated.

#include "fuzz/fuzz_file_setup.h"

#include "core/io/dir_access.h"
#include "core/io/resource_uid.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzz_file_setup();
	// Without a project, "res://" is the working folder.
	CRASH_COND(chdir(fuzz_file_folder().utf8().get_data()) != 0);
	DirAccess::make_dir_recursive_absolute(fuzz_file_folder().path_join(".zorva"));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	fuzz_write_input(".zorva/uid_cache.bin", p_data, p_size);
	ResourceUID *uids = ResourceUID::get_singleton();
	if (uids->load_from_cache(true) == OK) {
		FUZZ_CHECK(p_size >= 4);
	}
	return 0;
}
