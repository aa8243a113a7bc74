// Text message catalogues from outside: every line goes through the entry
// state machine; a plural header can ask for any number of forms, which is
// capped before the forms are allocated.

#include "fuzz/fuzz_setup.h"

#include "core/io/file_access_memory.h"
#include "core/io/translation_loader_po.h"
#include "core/string/translation.h"

#include <vector>

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	// Bytes that start with the compiled magic take the other reader.
	if (p_size >= 4 && p_data[0] == 0xDE && p_data[1] == 0x12 && p_data[2] == 0x04 && p_data[3] == 0x95) {
		return 0;
	}
	std::vector<uint8_t> bytes(p_data, p_data + p_size);
	Ref<FileAccessMemory> file = memnew(FileAccessMemory);
	file->open_buffer(bytes.data(), bytes.size());
	Error error = OK;
	const Ref<Translation> translation = TranslationLoaderPO::load_translation(file, &error);
	FUZZ_CHECK(translation.is_valid() == (error == OK));
	if (translation.is_valid()) {
		translation->get_translated_message_list();
		translation->get_plural_message("a", "b", 3);
	}
	return 0;
}
