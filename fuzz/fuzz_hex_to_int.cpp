// Hexadecimal and binary text to integer: String::hex_to_int and
// String::bin_to_int over outside text read as Latin-1. The first eight input
// bytes, as a number, must also come back unchanged from their own digits,
// with and without the "0x" / "0b" prefix.

#include "fuzz/fuzz_setup.h"

#include "core/string/ustring.h"

#include <cstring>

namespace {

// p_value's digits in base 16 or 2 with an optional prefix, the sign in front.
String prefixed_digits(int64_t p_value, int p_base, const char *p_prefix) {
	const uint64_t magnitude = p_value < 0 ? 0 - uint64_t(p_value) : uint64_t(p_value);
	return String(p_value < 0 ? "-" : "") + p_prefix + String::num_uint64(magnitude, p_base);
}

} // namespace

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String text;
	text.append_latin1(Span<char>(reinterpret_cast<const char *>(p_data), p_size));
	text.hex_to_int();
	text.bin_to_int();
	text.is_valid_hex_number(true);
	text.hex_decode();

	if (p_size >= sizeof(int64_t)) {
		int64_t value;
		memcpy(&value, p_data, sizeof(value));
		FUZZ_CHECK(prefixed_digits(value, 16, "").hex_to_int() == value);
		FUZZ_CHECK(prefixed_digits(value, 16, "0x").hex_to_int() == value);
		FUZZ_CHECK(prefixed_digits(value, 2, "").bin_to_int() == value);
		FUZZ_CHECK(prefixed_digits(value, 2, "0b").bin_to_int() == value);
	}
	return 0;
}
