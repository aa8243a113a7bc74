// Data packs from outside: the header, the directory and its entries are read
// from the input; a pack either mounts with every entry inside the project or
// is refused, and reading every mounted file stays within its bytes.

#include "fuzz/fuzz_file_setup.h"

#include "core/io/dir_access.h"
#include "core/io/packed_data.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzz_file_setup();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const String path = fuzz_write_input("input.pck", p_data, p_size);
	PackedData packs;
	if (packs.mount_pack(path) != OK) {
		return 0;
	}
	Vector<String> pending;
	pending.push_back("res://");
	for (int i = 0; i < pending.size() && i < 64; i++) {
		for (const String &file : DirAccess::get_files_at(pending[i])) {
			Ref<FileAccess> f = FileAccess::open(pending[i].path_join(file), FileAccess::READ);
			if (f.is_valid()) {
				uint8_t buffer[256];
				while (f->get_buffer(buffer, sizeof(buffer)) == sizeof(buffer)) {
				}
			}
		}
		for (const String &dir : DirAccess::get_directories_at(pending[i])) {
			pending.push_back(pending[i].path_join(dir));
		}
	}
	return 0;
}
