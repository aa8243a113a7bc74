#include "core/string/case_mapping.h"

#include "core/string/char_range.inc"
#include "core/string/ucaps.h"

namespace {

// Binary search with signed 32-bit indices and comparisons, so a code point above INT32_MAX compares below every
// row and maps to itself.
template <int32_t N>
char32_t map_code_point(const CaseMapPair (&table)[N], char32_t c) {
	const int32_t key = static_cast<int32_t>(c);
	int32_t low = 0;
	int32_t high = N - 1;
	while (low <= high) {
		const int32_t mid = (low + high) / 2;
		if (key < table[mid].from) {
			high = mid - 1;
		} else if (key > table[mid].from) {
			low = mid + 1;
		} else {
			return static_cast<char32_t>(table[mid].to);
		}
	}
	return c;
}

template <int32_t N>
bool in_ranges(const CharRange (&ranges)[N], char32_t c) {
	int32_t low = 0;
	int32_t high = N - 1;
	while (low <= high) {
		const int32_t mid = (low + high) / 2;
		if (c < ranges[mid].first) {
			high = mid - 1;
		} else if (c > ranges[mid].last) {
			low = mid + 1;
		} else {
			return true;
		}
	}
	return false;
}

} // namespace

char32_t char_to_upper(char32_t c) {
	return map_code_point(UPPER_CASE_PAIRS, c);
}

char32_t char_to_lower(char32_t c) {
	return map_code_point(LOWER_CASE_PAIRS, c);
}

bool is_unicode_upper_case(char32_t c) {
	return in_ranges(UPPER_CASE_LETTER_RANGES, c);
}

bool is_unicode_lower_case(char32_t c) {
	return in_ranges(LOWER_CASE_LETTER_RANGES, c);
}

bool is_unicode_identifier_start(char32_t c) {
	return in_ranges(IDENTIFIER_START_RANGES, c);
}

bool is_unicode_identifier_continue(char32_t c) {
	return in_ranges(IDENTIFIER_CONTINUE_RANGES, c);
}
