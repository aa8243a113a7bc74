// The text form of values from outside text (read as UTF-8): one value after
// another through read_value, then the same text as a configuration file
// through read_tag_or_assignment, in simple and in full tag mode. Objects and
// resources stay refused, every failure leaves a message, and the nesting
// limit keeps the stack bounded however deep the text nests.

#include "fuzz/fuzz_setup.h"

#include "core/register_core_types.h"
#include "core/variant/variant.h"
#include "core/variant/variant_parser.h"

FUZZ_SETUP_WITH_CORE_TYPES

namespace {

// Values and tokens end the text after at most one per code point, plus the end.
void read_values(const String &p_text) {
	VariantParser::StreamString stream(p_text);
	int line = 1;
	for (int i = 0; i <= p_text.length(); i++) {
		Variant value;
		String message;
		const Error err = VariantParser::read_value(&stream, value, line, message);
		if (err == ERR_FILE_EOF) {
			return;
		}
		if (err != OK) {
			FUZZ_CHECK(!message.is_empty());
			FUZZ_CHECK(value.get_type() != Variant::OBJECT);
			return;
		}
		FUZZ_CHECK(value.get_type() != Variant::OBJECT);
	}
	FUZZ_CHECK(false);
}

void read_lines(const String &p_text, bool p_simple) {
	VariantParser::StreamString stream(p_text);
	VariantParser::Tag tag;
	int line = 1;
	for (int i = 0; i <= p_text.length(); i++) {
		String key;
		Variant value;
		String message;
		const Error err =
				VariantParser::read_tag_or_assignment(&stream, line, message, tag, key, value, nullptr, p_simple);
		if (err == ERR_FILE_EOF) {
			return;
		}
		if (err != OK) {
			FUZZ_CHECK(!message.is_empty());
			return;
		}
	}
	FUZZ_CHECK(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const String text = String::from_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	read_values(text);
	read_lines(text, true);
	read_lines(text, false);
	return 0;
}
