// Decimal text to integer: String::to_int in both forms (the member, which
// skips foreign characters, and the static reader with a length and optional
// clamping) over outside text read as Latin-1. The first input byte picks the
// length and the clamping; the first eight bytes, as a number, must also come
// back unchanged from their own decimal text.

#include "fuzz/fuzz_setup.h"

#include "core/string/ustring.h"

#include <cstring>

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String text;
	text.append_latin1(Span<char>(reinterpret_cast<const char *>(p_data), p_size));
	text.to_int();
	text.split_integers(",");
	const int length = p_size > 0 ? int(p_data[0] % (p_size + 1)) - 1 : -1;
	const bool clamp = p_size > 0 && (p_data[0] & 0x80) != 0;
	String::to_int(text.ptr(), length, clamp);

	if (p_size >= sizeof(int64_t)) {
		int64_t value;
		memcpy(&value, p_data, sizeof(value));
		const String digits = String::num_int64(value);
		FUZZ_CHECK(digits.to_int() == value);
		FUZZ_CHECK(String::to_int(digits.ptr()) == value);
		FUZZ_CHECK(String::to_int(digits.ptr(), digits.length(), true) == value);
	}
	return 0;
}
