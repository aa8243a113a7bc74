// UTF-8 decoding of outside bytes: String::append_utf8 with an explicit length
// and up to the first zero byte. Whatever the decoder repaired, the text it
// made is valid and survives a round trip through UTF-8.

#include "fuzz/fuzz_setup.h"

#include "core/string/ustring.h"

#include <cstring>

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	const char *bytes = reinterpret_cast<const char *>(p_data);
	String text;
	text.append_utf8(bytes, int(p_size));

	// A leading U+FEFF would be read back as a byte order mark and dropped.
	if (!text.is_empty() && text[0] != 0xFEFF) {
		const CharString encoded = text.utf8();
		FUZZ_CHECK(String::from_utf8(encoded.get_data(), encoded.length()) == text);
	}

	CharString terminated;
	terminated.resize(int64_t(p_size) + 1);
	memcpy(terminated.ptrw(), bytes, p_size);
	terminated.ptrw()[p_size] = 0;
	const String up_to_zero = String::from_utf8(terminated.get_data());
	FUZZ_CHECK(up_to_zero.length() <= text.length());
	return 0;
}
