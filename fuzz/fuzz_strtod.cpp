// Decimal text to double: built_in_strtod over outside text read as Latin-1.
// When the number it read has at most 18 significant digits (past those it
// truncates by design), the value must be the correctly rounded one, which the
// C library's strtod computes from the same characters.

#include "fuzz/fuzz_setup.h"

#include "core/string/char_utils.h"
#include "core/string/ustring.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int MAX_EXACT_DIGITS = 18;

// Whether the mantissa in [p_from, p_to) has non-zero digits past the 18th
// significant one.
bool has_ignored_digits(const char32_t *p_from, const char32_t *p_to) {
	int significant = 0;
	for (const char32_t *c = p_from; c < p_to && *c != 'e' && *c != 'E'; c++) {
		if (!is_digit(*c) || (significant == 0 && *c == '0')) {
			continue;
		}
		significant++;
		if (significant > MAX_EXACT_DIGITS && *c != '0') {
			return true;
		}
	}
	return false;
}

void check_against_libc(const char32_t *p_from, const char32_t *p_to, double p_value) {
	char text[4096 + 1];
	const size_t length = size_t(p_to - p_from);
	if (length >= sizeof(text) || has_ignored_digits(p_from, p_to)) {
		return;
	}
	for (size_t i = 0; i < length; i++) {
		text[i] = char(p_from[i]);
	}
	text[length] = 0;
	char *end = nullptr;
	const double expected = strtod(text, &end);
	FUZZ_CHECK(end == text + length);
	FUZZ_CHECK(memcmp(&expected, &p_value, sizeof(double)) == 0);
}

} // namespace

FUZZ_SETUP

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	String text;
	text.append_latin1(Span<char>(reinterpret_cast<const char *>(p_data), p_size));
	const char32_t *chars = text.ptr();
	const char32_t *end = nullptr;
	const double value = built_in_strtod(chars, &end);
	FUZZ_CHECK(end >= chars && end <= chars + text.length());
	if (end != chars) {
		check_against_libc(chars, end, value);
	}
	text.to_float();
	text.split_floats(",");
	return 0;
}
