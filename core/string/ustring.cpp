#include "core/string/ustring.h"

#include "core/variant/variant.h"

#include <cstring>

namespace {

constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

int64_t latin1_length(const char *p_latin1) {
	return p_latin1 ? int64_t(strlen(p_latin1)) : 0;
}

void report_nul_character() {
	String::print_unicode_error("Unexpected NUL character", true);
}

} // namespace

// Grows the block once for p_count more code points and writes the new
// terminator. Refuses (reports, returns false, changes nothing) when the
// result would exceed MAX_LENGTH or the storage cannot grow.
bool String::_grow_for_append(int64_t p_count, int *r_old_length) {
	const int64_t old_length = length();
	const int64_t new_length = old_length + p_count;
	ERR_FAIL_COND_V_MSG(new_length > MAX_LENGTH, false, "Text would exceed the longest length a String can hold.");
	if (new_length + 1 != size()) {
		const Error err = resize(new_length + 1);
		ERR_FAIL_COND_V(err != OK, false);
		ptrw()[new_length] = 0;
	}
	*r_old_length = int(old_length);
	return true;
}

String::String(const char *p_latin1) {
	append_cstr(p_latin1);
}

String::String(const char16_t *p_utf16) {
	append_utf16(p_utf16);
}

String::String(const char32_t *p_utf32) {
	int64_t count = 0;
	if (p_utf32) {
		while (p_utf32[count]) {
			count++;
		}
	}
	append_utf32(Span<char32_t>(p_utf32, count));
}

String::String(const char32_t *p_utf32, int p_length) {
	if (p_utf32 && p_length > 0) {
		append_utf32(Span<char32_t>(p_utf32, p_length));
	}
}

String &String::operator=(const char *p_latin1) {
	resize(0);
	append_cstr(p_latin1);
	return *this;
}

String String::chr(char32_t p_char) {
	String result;
	result.append_utf32(Span<char32_t>(&p_char, 1));
	return result;
}

String String::ascii(const Span<char> &p_bytes) {
	String result;
	int start;
	if (p_bytes.size() == 0 || !result._grow_for_append(p_bytes.size(), &start)) {
		return result;
	}
	char32_t *dst = result.ptrw();
	for (uint64_t i = 0; i < p_bytes.size(); i++) {
		const uint8_t byte = uint8_t(p_bytes.ptr()[i]);
		if (byte == 0) {
			report_nul_character();
			dst[i] = REPLACEMENT_CHAR;
		} else if (byte >= 0x80) {
			print_unicode_error(vformat("Invalid ASCII codepoint (%x)", uint32_t(byte)), true);
			dst[i] = REPLACEMENT_CHAR;
		} else {
			dst[i] = byte;
		}
	}
	return result;
}

String String::from_utf8(const char *p_utf8, int p_length) {
	String result;
	result.append_utf8(p_utf8, p_length);
	return result;
}

String String::from_utf16(const char16_t *p_utf16, int p_length) {
	String result;
	result.append_utf16(p_utf16, p_length);
	return result;
}

void String::append_latin1(const Span<char> &p_bytes) {
	int start;
	if (p_bytes.size() == 0 || !_grow_for_append(p_bytes.size(), &start)) {
		return;
	}
	char32_t *dst = ptrw() + start;
	for (uint64_t i = 0; i < p_bytes.size(); i++) {
		const uint8_t byte = uint8_t(p_bytes.ptr()[i]);
		if (byte == 0) {
			report_nul_character();
			dst[i] = REPLACEMENT_CHAR;
		} else {
			dst[i] = byte;
		}
	}
}

Error String::append_utf32(const Span<char32_t> &p_chars) {
	int start;
	if (p_chars.size() == 0) {
		return OK;
	}
	// A source inside this String stays readable in the block this copy keeps alive.
	const String source_owner = _holds(p_chars.ptr()) ? *this : String();
	if (!_grow_for_append(p_chars.size(), &start)) {
		return ERR_OUT_OF_MEMORY;
	}
	Error result = OK;
	char32_t *dst = ptrw() + start;
	for (uint64_t i = 0; i < p_chars.size(); i++) {
		const char32_t c = p_chars.ptr()[i];
		if (c == 0) {
			report_nul_character();
		} else if ((c & 0xFFFFF800) == 0xD800) {
			print_unicode_error(vformat("Unpaired surrogate (%x)", uint32_t(c)), true);
		} else if (c >= 0x110000) {
			print_unicode_error(vformat("Invalid unicode codepoint (%x)", uint32_t(c)), true);
		} else {
			dst[i] = c;
			continue;
		}
		dst[i] = REPLACEMENT_CHAR;
		result = ERR_PARSE_ERROR;
	}
	return result;
}

void String::append_span(const Span<char32_t> &p_chars) {
	int start;
	// A source inside this String stays readable in the block this copy keeps alive.
	const String source_owner = _holds(p_chars.ptr()) ? *this : String();
	if (_grow_for_append(p_chars.size(), &start) && p_chars.size() > 0) {
		memcpy(ptrw() + start, p_chars.ptr(), p_chars.size() * sizeof(char32_t));
	}
}

void String::append_cstr(const char *p_latin1) {
	append_latin1(Span<char>(p_latin1, latin1_length(p_latin1)));
}

String String::operator+(const String &p_other) const {
	if (is_empty()) {
		return p_other;
	}
	String result = *this;
	result.append_span(Span<char32_t>(p_other.ptr(), p_other.length()));
	return result;
}

String String::concat_latin1(const char *p_latin1) const {
	String result = *this;
	result.append_cstr(p_latin1);
	return result;
}

String operator+(const char *p_latin1, const String &p_string) {
	return latin1_concat_string(p_latin1, p_string);
}

String latin1_concat_string(const char *p_latin1, const String &p_string) {
	String result(p_latin1);
	if (result.is_empty()) {
		return p_string;
	}
	result.append_span(Span<char32_t>(p_string.ptr(), p_string.length()));
	return result;
}

String &String::operator+=(const String &p_other) {
	if (is_empty()) {
		*this = p_other;
		return *this;
	}
	append_span(Span<char32_t>(p_other.ptr(), p_other.length()));
	return *this;
}

String &String::operator+=(const char *p_latin1) {
	append_cstr(p_latin1);
	return *this;
}

String &String::operator+=(const char16_t *p_utf16) {
	*this += String(p_utf16);
	return *this;
}

String &String::operator+=(char32_t p_char) {
	append_utf32(Span<char32_t>(&p_char, 1));
	return *this;
}

bool String::operator==(const char *p_latin1) const {
	ERR_FAIL_NULL_V(p_latin1, false);
	const int count = length();
	if (latin1_length(p_latin1) != count) {
		return false;
	}
	const char32_t *chars = ptr();
	for (int i = 0; i < count; i++) {
		if (chars[i] != char32_t(uint8_t(p_latin1[i]))) {
			return false;
		}
	}
	return true;
}

bool operator==(const char *p_latin1, const String &p_string) {
	return p_string == p_latin1;
}

bool operator!=(const char *p_latin1, const String &p_string) {
	return !(p_string == p_latin1);
}

bool String::operator<(const String &p_other) const {
	if (is_empty()) {
		return !p_other.is_empty();
	}
	const char32_t *a = ptr();
	const char32_t *b = p_other.ptr();
	while (*a && *a == *b) {
		a++;
		b++;
	}
	return *a < *b;
}

uint32_t String::hash() const {
	const char32_t *chars = ptr();
	const int count = length();
	uint32_t hash = 5381;
	int i = 0;
	// Four units per step as h * 33^4 + c0 * 33^3 + c1 * 33^2 + c2 * 33 + c3: the same
	// value with a quarter of the serial dependency. A zero unit ends the text.
	for (; i + 4 <= count; i += 4) {
		const uint32_t c0 = chars[i];
		const uint32_t c1 = chars[i + 1];
		const uint32_t c2 = chars[i + 2];
		const uint32_t c3 = chars[i + 3];
		if (c0 == 0 || c1 == 0 || c2 == 0 || c3 == 0) {
			break;
		}
		hash = hash * 1185921u + c0 * 35937u + c1 * 1089u + c2 * 33u + c3;
	}
	for (; i < count && chars[i] != 0; i++) {
		hash = hash * 33 + uint32_t(chars[i]);
	}
	return hash;
}
