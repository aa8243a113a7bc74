// Block-compressed files from outside: the header's mode, block size, plain
// size and block table come from the input and are checked against its length
// before anything is allocated; every block either decodes or stops the reads.

#include "fuzz/fuzz_setup.h"

#include "core/io/file_access_compressed.h"
#include "core/io/file_access_memory.h"
#include "core/register_core_types.h"

#include <vector>

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	std::vector<uint8_t> bytes(p_data, p_data + p_size);
	Ref<FileAccessMemory> source = memnew(FileAccessMemory);
	source->open_buffer(bytes.data(), bytes.size());
	Ref<FileAccessCompressed> file = memnew(FileAccessCompressed);
	if (file->open_after_magic(source) != OK) {
		return 0;
	}
	const uint64_t length = file->get_length();
	uint8_t buffer[4096];
	uint64_t total = 0;
	for (;;) {
		const uint64_t read = file->get_buffer(buffer, sizeof(buffer));
		if (read == UINT64_MAX || read == 0) {
			break;
		}
		total += read;
		FUZZ_CHECK(total <= length);
	}
	file->seek(length / 2);
	file->get_8();
	return 0;
}
