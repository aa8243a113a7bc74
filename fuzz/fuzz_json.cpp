// JSON text from outside: the reader stops at nesting depth 1024 and either
// yields a value or a message; what it yields writes back as JSON text that
// reads again, and converts to engine values without creating any object.

#include "fuzz/fuzz_setup.h"

#include "core/io/json.h"
#include "core/register_core_types.h"

FUZZ_SETUP_WITH_CORE_TYPES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String text;
	text.append_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	Ref<JSON> json;
	json.instantiate();
	if (json->parse(text) != OK) {
		FUZZ_CHECK(!json->get_error_message().is_empty());
		return 0;
	}
	Ref<JSON> again;
	again.instantiate();
	FUZZ_CHECK(again->parse(JSON::stringify(json->get_data(), "", false, true)) == OK);
	const Variant native = JSON::to_native(json->get_data());
	FUZZ_CHECK(native.get_type() != Variant::OBJECT);
	return 0;
}
