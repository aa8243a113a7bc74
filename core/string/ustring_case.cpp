// Case mapping and naming-style transforms of String. Every result is built in
// one allocation of its exact size; an unchanged empty text is shared.

#include "core/string/case_mapping.h"
#include "core/string/char_utils.h"
#include "core/string/ustring.h"

namespace {

// The whitespace that, with '_', '-', U+2010 and U+2011, separates words.
bool is_word_separator(char32_t c) {
	return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
		   (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
		   c == '_' || c == '-' || c == 0x2010 || c == 0x2011;
}

struct LetterFlags {
	bool upper = false;
	bool lower = false;
	bool digit = false;
};

LetterFlags flags_of(char32_t c) {
	return {is_unicode_upper_case(c), is_unicode_lower_case(c), is_digit(c)};
}

// Whether a word starts at index p_index: 'aB', 'ABc', '2Bc', '2bc', 'a2', 'A2'.
bool is_word_boundary(const LetterFlags &p_prev, const LetterFlags &p_cur, bool p_next_lower) {
	return (p_prev.lower && p_cur.upper) || ((p_prev.upper || p_prev.digit) && p_cur.upper && p_next_lower) ||
		   (p_prev.digit && p_cur.lower && p_next_lower) || ((p_prev.upper || p_prev.lower) && p_cur.digit);
}

// Calls p_visit(i) for each index where separate_words() inserts a space.
template <typename Visit>
void for_each_word_boundary(const char32_t *p_chars, int p_length, Visit p_visit) {
	LetterFlags prev = flags_of(p_chars[0]);
	for (int i = 1; i < p_length; i++) {
		const LetterFlags cur = flags_of(p_chars[i]);
		const bool next_lower = i + 1 < p_length && is_unicode_lower_case(p_chars[i + 1]);
		if (is_word_boundary(prev, cur, next_lower)) {
			p_visit(i);
		}
		prev = cur;
	}
}

// ASCII letters of the case a text maps from, and the distance to the other case.
struct AsciiCase {
	char32_t first;
	char32_t last;
	char32_t offset;
};
constexpr AsciiCase ASCII_TO_UPPER = {U'a', U'z', char32_t(U'A' - U'a')};
constexpr AsciiCase ASCII_TO_LOWER = {U'A', U'Z', char32_t(U'a' - U'A')};

// ASCII maps inline, the rest through the full table.
template <char32_t (*MAP)(char32_t), const AsciiCase &ASCII>
String map_case(const String &p_text) {
	const int count = p_text.length();
	if (count == 0) {
		return p_text;
	}
	String result;
	ERR_FAIL_COND_V(result.resize(int64_t(count) + 1) != OK, String());
	const char32_t *src = p_text.ptr();
	char32_t *dst = result.ptrw();
	for (int i = 0; i < count; i++) {
		const char32_t c = src[i];
		if (c < 0x80) {
			dst[i] = c >= ASCII.first && c <= ASCII.last ? c + ASCII.offset : c;
		} else {
			dst[i] = MAP(c);
		}
	}
	dst[count] = 0;
	return result;
}

enum class WordStyle {
	CAPITALIZED,
	CAMEL,
	PASCAL,
};

// The words of the stripped, separated text re-joined in p_style. Empty words
// between adjacent spaces are dropped but still count for the first-word rule.
String join_words(const String &p_text, WordStyle p_style) {
	const String words = p_text.separate_words();
	const char32_t *chars = words.ptr();
	int begin = 0;
	int end = words.length();
	while (begin < end && chars[begin] <= 0x20) {
		begin++;
	}
	while (end > begin && chars[end - 1] <= 0x20) {
		end--;
	}
	String result;
	int word_index = 0;
	for (int start = begin; start < end; word_index++) {
		int stop = start;
		while (stop < end && chars[stop] != ' ') {
			stop++;
		}
		if (stop > start) {
			if (p_style == WordStyle::CAPITALIZED && word_index > 0) {
				result += U' ';
			}
			const bool lower_first = p_style == WordStyle::CAMEL && word_index == 0;
			const char32_t first = lower_first ? char_to_lower(chars[start]) : char_to_upper(chars[start]);
			result.append_span(Span<char32_t>(&first, 1));
			result.append_span(Span<char32_t>(chars + start + 1, stop - start - 1));
		}
		start = stop + 1;
	}
	return result;
}

String separated_with(const String &p_text, char32_t p_separator) {
	String result = p_text.separate_words();
	const int count = result.length();
	if (count == 0) {
		return result;
	}
	char32_t *chars = result.ptrw();
	for (int i = 0; i < count; i++) {
		if (chars[i] == ' ') {
			chars[i] = p_separator;
		}
	}
	return result;
}

} // namespace

String String::to_upper() const {
	return map_case<char_to_upper, ASCII_TO_UPPER>(*this);
}

String String::to_lower() const {
	return map_case<char_to_lower, ASCII_TO_LOWER>(*this);
}

String String::separate_words() const {
	const int count = length();
	if (count == 0) {
		return *this;
	}
	const char32_t *src = ptr();
	int64_t boundaries = 0;
	for_each_word_boundary(src, count, [&](int) { boundaries++; });
	const int64_t total = count + boundaries;
	ERR_FAIL_COND_V_MSG(total > MAX_LENGTH, String(), "Text would exceed the longest length a String can hold.");
	String result;
	ERR_FAIL_COND_V(result.resize(total + 1) != OK, String());
	char32_t *dst = result.ptrw();
	int64_t written = 0;
	int copied = 0;
	const auto copy_to = [&](int p_end) {
		for (; copied < p_end; copied++) {
			const char32_t c = src[copied];
			dst[written++] = is_word_separator(c) ? U' ' : char_to_lower(c);
		}
	};
	for_each_word_boundary(src, count, [&](int p_index) {
		copy_to(p_index);
		dst[written++] = U' ';
	});
	copy_to(count);
	dst[total] = 0;
	return result;
}

String String::capitalize() const {
	return join_words(*this, WordStyle::CAPITALIZED);
}

String String::to_camel_case() const {
	return join_words(*this, WordStyle::CAMEL);
}

String String::to_pascal_case() const {
	return join_words(*this, WordStyle::PASCAL);
}

String String::to_snake_case() const {
	return separated_with(*this, U'_');
}

String String::to_kebab_case() const {
	return separated_with(*this, U'-');
}
