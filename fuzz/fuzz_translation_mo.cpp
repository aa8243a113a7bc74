// Compiled message catalogues from outside: counts, lengths and offsets come
// from the input and are checked against its length before any read or
// allocation.

#include "fuzz/fuzz_setup.h"

#include "core/io/file_access_memory.h"
#include "core/io/translation_loader_po.h"
#include "core/string/translation.h"

#include <vector>

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	// Every input is read as compiled: the magic is put in front of it.
	std::vector<uint8_t> bytes = {0xDE, 0x12, 0x04, 0x95};
	bytes.insert(bytes.end(), p_data, p_data + p_size);
	Ref<FileAccessMemory> file = memnew(FileAccessMemory);
	file->open_buffer(bytes.data(), bytes.size());
	Error error = OK;
	const Ref<Translation> translation = TranslationLoaderPO::load_translation(file, &error);
	FUZZ_CHECK(translation.is_valid() == (error == OK));
	return 0;
}
