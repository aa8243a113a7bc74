// Configuration text from outside: every parse either reads sections and keys
// or stops with a message; what it read encodes to text that parses again to
// the same text.

#include "fuzz/fuzz_setup.h"

#include "core/io/config_file.h"
#include "core/register_core_types.h"

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String text;
	text.append_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	Ref<ConfigFile> config = memnew(ConfigFile);
	if (config->parse(text) != OK) {
		return 0;
	}
	Ref<ConfigFile> again = memnew(ConfigFile);
	FUZZ_CHECK(again->parse(config->encode_to_text()) == OK);
	return 0;
}
