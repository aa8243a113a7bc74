// Binary resource files from outside: counts and lengths in the header, the
// three tables and the records come from the input and are checked against
// the bytes left before anything is allocated; values nest to a bounded depth
// and references outside the project are refused.

#include "fuzz/fuzz_setup.h"

#include "core/io/file_access_memory.h"
#include "core/io/resource_format_binary.h"
#include "core/register_core_types.h"

#include <vector>

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	std::vector<uint8_t> bytes(p_data, p_data + p_size);
	Ref<FileAccessMemory> source = memnew(FileAccessMemory);
	source->open_buffer(bytes.data(), bytes.size());
	ResourceLoaderBinary loader;
	loader.local_path = "res://fuzz.res";
	loader.base_path = loader.local_path;
	loader.cache_mode = ResourceFormatLoader::CACHE_MODE_IGNORE;
	loader.open(source);
	if (loader.load() == OK) {
		FUZZ_CHECK(loader.resource.is_valid());
	}
	return 0;
}
