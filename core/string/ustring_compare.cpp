// Three-way orderings of String for lists shown to people. Each walks both
// texts once without allocating; digit runs compare by value in place, so runs
// of any length work.

#include "core/string/case_mapping.h"
#include "core/string/char_utils.h"
#include "core/string/ustring.h"

namespace {

int sign_of_difference(int32_t p_a, int32_t p_b) {
	return p_a < p_b ? -1 : (p_a > p_b ? 1 : 0);
}

// Compares two code points as unsigned values, or upper-cased as signed values.
int compare_chars(char32_t p_a, char32_t p_b, bool p_nocase) {
	if (p_nocase) {
		return sign_of_difference(int32_t(char_to_upper(p_a)), int32_t(char_to_upper(p_b)));
	}
	return p_a < p_b ? -1 : (p_a > p_b ? 1 : 0);
}

int plain_compare(const String &p_a, const String &p_b, bool p_nocase) {
	if (p_a.is_empty()) {
		return p_b.is_empty() ? 0 : -1;
	}
	if (p_b.is_empty()) {
		return 1;
	}
	const char32_t *a = p_a.ptr();
	const char32_t *b = p_b.ptr();
	for (;; a++, b++) {
		if (*b == 0) {
			return *a == 0 ? 0 : 1;
		}
		if (*a == 0) {
			return -1;
		}
		const int order = compare_chars(*a, *b, p_nocase);
		if (order != 0) {
			return order;
		}
	}
}

// Compares the digit runs at *r_a and *r_b by value and moves both past their runs.
int compare_digit_runs(const char32_t *&r_a, const char32_t *&r_b) {
	const char32_t *a_end = r_a;
	const char32_t *b_end = r_b;
	while (is_digit(*a_end)) {
		a_end++;
	}
	while (is_digit(*b_end)) {
		b_end++;
	}
	while (r_a < a_end && *r_a == '0') {
		r_a++;
	}
	while (r_b < b_end && *r_b == '0') {
		r_b++;
	}
	int order = sign_of_difference(int32_t(a_end - r_a), int32_t(b_end - r_b));
	for (; order == 0 && r_a < a_end; r_a++, r_b++) {
		order = sign_of_difference(int32_t(*r_a), int32_t(*r_b));
	}
	r_a = a_end;
	r_b = b_end;
	return order;
}

// Natural order from the given positions; both texts are zero-terminated.
// Texts made of the same run of dots ('.', '..') compare equal.
int natural_compare(const char32_t *a, const char32_t *b, bool p_nocase) {
	while (*a == '.') {
		if (*b != '.') {
			return -1;
		}
		if (*++b == 0) {
			return a[1] == 0 ? 0 : 1;
		}
		if (*++a == 0) {
			return -1;
		}
	}
	if (*b == '.') {
		return 1;
	}
	if (*a == 0) {
		return *b == 0 ? 0 : -1;
	}
	while (*a) {
		if (*b == 0) {
			return 1;
		}
		if (is_digit(*a)) {
			if (!is_digit(*b)) {
				return -1;
			}
			const int order = compare_digit_runs(a, b);
			if (order != 0) {
				return order;
			}
		} else {
			if (is_digit(*b)) {
				return 1;
			}
			const int order = compare_chars(*a, *b, p_nocase);
			if (order != 0) {
				return order;
			}
			a++;
			b++;
		}
	}
	return *b == 0 ? 0 : -1;
}

// File-name order: a leading dot sorts before a leading underscore, which sorts
// before anything else; the rest is natural order.
int file_compare(const char32_t *a, const char32_t *b, bool p_nocase) {
	while (*a == '_') {
		if (*b == 0) {
			break;
		}
		if (*b != '_') {
			return *b == '.' ? 1 : -1;
		}
		a++;
		b++;
	}
	if (*a != '_' && *a != 0 && *b == '_') {
		return *a == '.' ? -1 : 1;
	}
	return natural_compare(a, b, p_nocase);
}

} // namespace

int String::casecmp_to(const String &p_str) const {
	return plain_compare(*this, p_str, false);
}

int String::nocasecmp_to(const String &p_str) const {
	return plain_compare(*this, p_str, true);
}

int String::naturalcasecmp_to(const String &p_str) const {
	return natural_compare(ptr(), p_str.ptr(), false);
}

int String::naturalnocasecmp_to(const String &p_str) const {
	return natural_compare(ptr(), p_str.ptr(), true);
}

int String::filecasecmp_to(const String &p_str) const {
	return file_compare(ptr(), p_str.ptr(), false);
}

int String::filenocasecmp_to(const String &p_str) const {
	return file_compare(ptr(), p_str.ptr(), true);
}
