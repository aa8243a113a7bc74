// Searching, counting, prefix and pattern tests of String. Searches compare
// code point runs in place and allocate nothing; counting over a sub-range and
// bigrams() allocate.

#include "core/string/ustring.h"

#include "core/string/case_mapping.h"

namespace {

struct SameChar {
	bool operator()(char32_t p_a, char32_t p_b) const { return p_a == p_b; }
};

struct SameCharNoCase {
	bool operator()(char32_t p_a, char32_t p_b) const { return char_to_lower(p_a) == char_to_lower(p_b); }
};

// Wildcard patterns compare upper-cased, searches lower-cased.
struct SameCharUpper {
	bool operator()(char32_t p_a, char32_t p_b) const { return char_to_upper(p_a) == char_to_upper(p_b); }
};

// Needle units widen to code points: 8-bit text is read as Latin-1.
template <typename T>
char32_t unit(T p_unit) {
	if constexpr (sizeof(T) == 1) {
		return uint8_t(p_unit);
	} else {
		return p_unit;
	}
}

template <typename T, typename Eq>
bool matches_at(const char32_t *p_text, const T *p_what, int p_count, Eq p_eq) {
	for (int i = 0; i < p_count; i++) {
		if (!p_eq(p_text[i], unit(p_what[i]))) {
			return false;
		}
	}
	return true;
}

// Where a search starts: p_from, counted back from p_last (the last start where
// the needle fits) when negative; -1 when the needle is empty or the start lies
// outside [0, p_last].
int search_start(int p_from, int p_last, int p_what_length) {
	if (p_from < 0) {
		p_from += p_last + 1;
	}
	return (p_what_length == 0 || p_from < 0 || p_from > p_last) ? -1 : p_from;
}

// The first start in [from, n - m] where the needle matches.
template <typename T, typename Eq>
int find_forward(const char32_t *p_text, int p_length, const T *p_what, int p_what_length, int p_from, Eq p_eq) {
	const int last = p_length - p_what_length;
	const int start = search_start(p_from, last, p_what_length);
	if (start < 0) {
		return -1;
	}
	for (int i = start; i <= last; i++) {
		if (matches_at(p_text + i, p_what, p_what_length, p_eq)) {
			return i;
		}
	}
	return -1;
}

// The last start in [0, from] where the needle matches.
template <typename Eq>
int find_backward(const char32_t *p_text, int p_length, const char32_t *p_what, int p_what_length, int p_from,
				  Eq p_eq) {
	const int start = search_start(p_from, p_length - p_what_length, p_what_length);
	if (start < 0) {
		return -1;
	}
	for (int i = start; i >= 0; i--) {
		if (matches_at(p_text + i, p_what, p_what_length, p_eq)) {
			return i;
		}
	}
	return -1;
}

template <typename Eq>
bool wildcard_single_matches(char32_t p_pattern, char32_t p_char, Eq p_eq) {
	return p_pattern == '?' ? p_char != '.' : p_eq(p_pattern, p_char);
}

// Glob match where '*' matches any run and '?' any one code point except '.'.
// Iterative: on a mismatch only the most recent '*' takes one more code point,
// which finds a match whenever one exists, in O(pattern * text) time and
// constant stack.
template <typename Eq>
bool wildcard_match(const String &p_pattern, const String &p_string, Eq p_eq) {
	const char32_t *pattern = p_pattern.ptr();
	const char32_t *text = p_string.ptr();
	const int pattern_length = p_pattern.length();
	const int text_length = p_string.length();
	int p = 0;
	int t = 0;
	int star = -1;
	int star_text = 0;
	while (t < text_length) {
		if (p < pattern_length && pattern[p] == '*') {
			star = p++;
			star_text = t;
		} else if (p < pattern_length && wildcard_single_matches(pattern[p], text[t], p_eq)) {
			p++;
			t++;
		} else if (star >= 0) {
			p = star + 1;
			t = ++star_text;
		} else {
			return false;
		}
	}
	while (p < pattern_length && pattern[p] == '*') {
		p++;
	}
	return p == pattern_length;
}

} // namespace

int String::find(const String &p_str, int p_from) const {
	return find_forward(ptr(), length(), p_str.ptr(), p_str.length(), p_from, SameChar());
}

int String::findn(const String &p_str, int p_from) const {
	return find_forward(ptr(), length(), p_str.ptr(), p_str.length(), p_from, SameCharNoCase());
}

int String::find_latin1(const char *p_str, int p_from) const {
	if (!p_str) {
		return -1;
	}
	int what_length = 0;
	while (p_str[what_length] != 0) {
		what_length++;
	}
	if (what_length == 1) {
		return find_char(uint8_t(p_str[0]), p_from);
	}
	return find_forward(ptr(), length(), p_str, what_length, p_from, SameChar());
}

int String::find_char(char32_t p_char, int p_from) const {
	return find_forward(ptr(), length(), &p_char, 1, p_from, SameChar());
}

int String::rfind(const String &p_str, int p_from) const {
	return find_backward(ptr(), length(), p_str.ptr(), p_str.length(), p_from, SameChar());
}

int String::rfindn(const String &p_str, int p_from) const {
	return find_backward(ptr(), length(), p_str.ptr(), p_str.length(), p_from, SameCharNoCase());
}

int String::rfind_char(char32_t p_char, int p_from) const {
	return find_backward(ptr(), length(), &p_char, 1, p_from, SameChar());
}

int String::find_first_of_keys(const Vector<String> &p_keys, int p_from, int *r_key) const {
	const int count = length();
	if (p_from < 0 || p_keys.is_empty() || count == 0) {
		return -1;
	}
	for (int i = p_from; i < count; i++) {
		for (int k = 0; k < p_keys.size(); k++) {
			const String &key = p_keys[k];
			if (key.length() <= count - i && matches_at(ptr() + i, key.ptr(), key.length(), SameChar())) {
				if (r_key) {
					*r_key = k;
				}
				return i;
			}
		}
	}
	return -1;
}

int String::count_occurrences(const String &p_string, int p_from, int p_to, bool p_case_insensitive) const {
	const int what_length = p_string.length();
	if (what_length == 0 || length() < what_length || p_from < 0 || p_to < 0) {
		return 0;
	}
	if (p_to == 0) {
		p_to = length();
	} else if (p_from >= p_to) {
		return 0;
	}
	const String range = (p_from == 0 && p_to == length()) ? *this : substr(p_from, p_to - p_from);
	int found = 0;
	int position = 0;
	while (true) {
		position = p_case_insensitive ? range.findn(p_string, position) : range.find(p_string, position);
		if (position == -1) {
			return found;
		}
		found++;
		position += what_length;
	}
}

int String::count(const String &p_string, int p_from, int p_to) const {
	return count_occurrences(p_string, p_from, p_to, false);
}

int String::countn(const String &p_string, int p_from, int p_to) const {
	return count_occurrences(p_string, p_from, p_to, true);
}

bool String::begins_with(const String &p_string) const {
	const int what_length = p_string.length();
	return what_length <= length() && matches_at(ptr(), p_string.ptr(), what_length, SameChar());
}

bool String::ends_with(const String &p_string) const {
	const int what_length = p_string.length();
	return what_length <= length() &&
		   matches_at(ptr() + length() - what_length, p_string.ptr(), what_length, SameChar());
}

bool String::begins_with_latin1(const char *p_string) const {
	if (!p_string) {
		return false;
	}
	const char32_t *chars = ptr();
	const int count = length();
	int i = 0;
	while (i < count && p_string[i] != 0) {
		if (chars[i] != unit(p_string[i])) {
			return false;
		}
		i++;
	}
	return p_string[i] == 0;
}

bool String::ends_with_latin1(const char *p_string) const {
	if (!p_string) {
		return false;
	}
	int what_length = 0;
	while (p_string[what_length] != 0) {
		what_length++;
	}
	return what_length <= length() && matches_at(ptr() + length() - what_length, p_string, what_length, SameChar());
}

bool String::subsequence_test(const String &p_string, bool p_case_insensitive) const {
	const int count = length();
	if (count == 0) {
		return true;
	}
	if (p_string.length() < count) {
		return false;
	}
	const char32_t *candidate = ptr();
	int next = 0;
	for (int i = 0; i < p_string.length(); i++) {
		const char32_t c = p_string.ptr()[i];
		const bool same = p_case_insensitive ? SameCharNoCase()(c, candidate[next]) : c == candidate[next];
		if (same && ++next == count) {
			return true;
		}
	}
	return false;
}

bool String::is_subsequence_of(const String &p_string) const {
	return subsequence_test(p_string, false);
}

bool String::is_subsequence_ofn(const String &p_string) const {
	return subsequence_test(p_string, true);
}

bool String::match(const String &p_wildcard) const {
	return !p_wildcard.is_empty() && !is_empty() && wildcard_match(p_wildcard, *this, SameChar());
}

bool String::matchn(const String &p_wildcard) const {
	return !p_wildcard.is_empty() && !is_empty() && wildcard_match(p_wildcard, *this, SameCharUpper());
}

float String::similarity(const String &p_string) const {
	if (*this == p_string) {
		return 1.0f;
	}
	const int own_pairs = length() - 1;
	const int other_pairs = p_string.length() - 1;
	if (own_pairs < 1 || other_pairs < 1) {
		return 0.0f;
	}
	// A bigram of the other text may match several of ours, as counted here.
	int matches = 0;
	for (int i = 0; i < own_pairs; i++) {
		for (int j = 0; j < other_pairs; j++) {
			if (matches_at(ptr() + i, p_string.ptr() + j, 2, SameChar())) {
				matches++;
				break;
			}
		}
	}
	return float(matches) * 2.0f / float(own_pairs + other_pairs);
}

Vector<String> String::bigrams() const {
	Vector<String> result;
	const int pairs = length() - 1;
	if (pairs < 1 || result.resize(pairs) != OK) {
		return result;
	}
	String *dst = result.ptrw();
	for (int i = 0; i < pairs; i++) {
		dst[i] = substr(i, 2);
	}
	return result;
}

bool String::has_enclosing_quotes() const {
	const int count = length();
	if (count == 0) {
		return false;
	}
	const char32_t first = ptr()[0];
	return (first == '"' || first == '\'') && ptr()[count - 1] == first;
}

bool String::has_share_prefix() const {
	return begins_with_latin1("//") || begins_with_latin1("\\\\");
}
