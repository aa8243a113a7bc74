// Zero padding, prefix and suffix trimming, byte buffers, size text and the
// allocation-free equality helpers of String. (lpad, rpad and pad_decimals sit
// with repeat in ustring_substr.cpp.)

#include "core/os/os.h"
#include "core/string/case_mapping.h"
#include "core/string/char_utils.h"
#include "core/string/translation_server.h"
#include "core/string/ustring.h"

#include <cstring>

namespace {

// Each unit as sizeof(T) bytes, low byte first.
template <typename T>
Vector<uint8_t> little_endian_bytes(const T *p_units, int64_t p_count) {
	Vector<uint8_t> bytes;
	if (p_count == 0) {
		return bytes;
	}
	ERR_FAIL_COND_V(bytes.resize(p_count * int64_t(sizeof(T))) != OK, Vector<uint8_t>());
	uint8_t *dst = bytes.ptrw();
	for (int64_t i = 0; i < p_count; i++) {
		const uint32_t unit = uint32_t(p_units[i]);
		for (size_t b = 0; b < sizeof(T); b++) {
			*dst++ = uint8_t(unit >> (8 * b));
		}
	}
	return bytes;
}

char32_t lower_of_signed_byte(char p_byte) {
	return char_to_lower(char32_t(int32_t(int8_t(p_byte))));
}

} // namespace

String String::pad_zeros(int p_digits) const {
	int end = find_char('.');
	if (end == -1) {
		end = length();
	}
	if (end == 0) {
		return *this;
	}
	const char32_t *chars = ptr();
	int begin = 0;
	while (begin < end && !is_digit(chars[begin])) {
		begin++;
	}
	const int64_t missing = int64_t(p_digits) - (end - begin);
	if (missing <= 0) {
		return *this;
	}
	ERR_FAIL_COND_V_MSG(length() + missing > MAX_LENGTH, *this,
						"Text would exceed the longest length a String can hold.");
	String result;
	ERR_FAIL_COND_V(result.resize(length() + missing + 1) != OK, *this);
	char32_t *dst = result.ptrw();
	memcpy(dst, chars, size_t(begin) * sizeof(char32_t));
	for (int64_t i = 0; i < missing; i++) {
		dst[begin + i] = '0';
	}
	memcpy(dst + begin + missing, chars + begin, size_t(length() - begin + 1) * sizeof(char32_t));
	return result;
}

String String::trim_prefix(const String &p_prefix) const {
	return begins_with(p_prefix) ? substr(p_prefix.length()) : *this;
}

String String::trim_prefix(const char *p_prefix) const {
	return begins_with_latin1(p_prefix) ? substr(int(strlen(p_prefix))) : *this;
}

String String::trim_suffix(const String &p_suffix) const {
	return ends_with(p_suffix) ? left(length() - p_suffix.length()) : *this;
}

String String::trim_suffix(const char *p_suffix) const {
	return ends_with_latin1(p_suffix) ? left(length() - int(strlen(p_suffix))) : *this;
}

Vector<uint8_t> String::to_ascii_buffer() const {
	const CharString ascii = latin1(false);
	return little_endian_bytes(reinterpret_cast<const uint8_t *>(ascii.ptr()), ascii.length());
}

Vector<uint8_t> String::to_utf8_buffer() const {
	const CharString utf8_text = utf8();
	return little_endian_bytes(reinterpret_cast<const uint8_t *>(utf8_text.ptr()), utf8_text.length());
}

Vector<uint8_t> String::to_utf16_buffer() const {
	const Char16String utf16_text = utf16();
	return little_endian_bytes(utf16_text.ptr(), utf16_text.length());
}

// Wide characters are UTF-16 units on the platforms the engine targets.
Vector<uint8_t> String::to_wchar_buffer() const {
	return to_utf16_buffer();
}

Vector<uint8_t> String::to_utf32_buffer() const {
	return little_endian_bytes(ptr(), length());
}

// Code pages belong to the platform; without an OS object there are none.
Vector<uint8_t> String::to_multibyte_char_buffer(const String &p_encoding) const {
	const OS *os = OS::get_singleton();
	return os ? os->string_to_multibyte(p_encoding, *this) : Vector<uint8_t>();
}

String String::humanize_size(uint64_t p_size) {
	if (p_size <= 1024) {
		return num_uint64(p_size) + " " + translate_runtime("B");
	}
	static const char *const UNITS[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
	constexpr int LAST_UNIT = 5;
	int unit = 0;
	uint64_t divisor = uint64_t(1) << 10;
	while (unit < LAST_UNIT && p_size > (divisor << 10)) {
		divisor <<= 10;
		unit++;
	}
	const uint64_t whole = p_size / divisor;
	const int decimals = whole < 100 ? 2 : (whole < 1024 ? 1 : 0);
	const String number = num(double(p_size) / double(divisor)).pad_decimals(decimals);
	return number + " " + translate_runtime(UNITS[unit]);
}

String translate_runtime(const String &p_message, const String &p_context) {
	const TranslationServer *server = TranslationServer::get_singleton();
	if (!server) {
		return p_message;
	}
	return server->get_main_domain()->translate(StringName(p_message), StringName(p_context));
}

bool span_equals(const Span<char32_t> &p_a, const Span<char32_t> &p_b) {
	return p_a.size() == p_b.size() &&
		   (p_a.size() == 0 || memcmp(p_a.ptr(), p_b.ptr(), p_a.size() * sizeof(char32_t)) == 0);
}

bool span_equals_latin1(const Span<char32_t> &p_a, const Span<char> &p_b) {
	if (p_a.size() != p_b.size()) {
		return false;
	}
	for (uint64_t i = 0; i < p_a.size(); i++) {
		if (p_a.ptr()[i] != char32_t(uint8_t(p_b.ptr()[i]))) {
			return false;
		}
	}
	return true;
}

bool text_equals_latin1_n(const char32_t *p_a, const char *p_b, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (p_a[i] != char32_t(uint8_t(p_b[i]))) {
			return false;
		}
	}
	return true;
}

bool text_equals_nocase_n(const char32_t *p_a, const char32_t *p_b, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (char_to_lower(p_a[i]) != char_to_lower(p_b[i])) {
			return false;
		}
	}
	return true;
}

bool text_equals_nocase_latin1_n(const char32_t *p_a, const char *p_b, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (char_to_lower(p_a[i]) != lower_of_signed_byte(p_b[i])) {
			return false;
		}
	}
	return true;
}
