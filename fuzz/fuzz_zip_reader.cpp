// ZIP archives from outside, read through the engine's I/O callbacks: listing
// and reading every entry either succeeds or fails with a report.

#include "fuzz/fuzz_file_setup.h"

#include "modules/zip/zip_reader.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	fuzz_file_setup();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const String path = fuzz_write_input("input.zip", p_data, p_size);
	Ref<ZIPReader> reader = memnew(ZIPReader);
	if (reader->open(path) != OK) {
		return 0;
	}
	const Vector<String> files = reader->get_files();
	for (int i = 0; i < files.size() && i < 32; i++) {
		reader->read_file(files[i]);
		reader->file_exists(files[i], false);
		reader->get_compression_level(files[i]);
	}
	return 0;
}
