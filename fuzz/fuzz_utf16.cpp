// UTF-16 decoding of outside units: String::append_utf16 with either default
// byte order, with an explicit length and up to the first zero unit. The first
// input byte picks the variant; the rest are the units. Decoded text, lone
// surrogates included, survives a round trip through UTF-16.

#include "fuzz/fuzz_setup.h"

#include "core/string/ustring.h"

#include <cstring>

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (p_size < 1) {
		return 0;
	}
	const bool little_endian = (p_data[0] & 1) != 0;
	const bool explicit_length = (p_data[0] & 2) != 0;
	const int count = int((p_size - 1) / 2);
	Char16String units;
	units.resize(int64_t(count) + 1);
	memcpy(units.ptrw(), p_data + 1, size_t(count) * 2);
	units.ptrw()[count] = 0;

	String text;
	text.append_utf16(units.get_data(), explicit_length ? count : -1, little_endian);

	// A leading U+FEFF or U+FFFE would be read back as a byte order mark.
	if (!text.is_empty() && text[0] != 0xFEFF && text[0] != 0xFFFE) {
		const Char16String encoded = text.utf16();
		FUZZ_CHECK(String::from_utf16(encoded.get_data(), encoded.length()) == text);
	}
	return 0;
}
