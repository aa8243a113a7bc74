// Interface functions that build a String from a library's character data in
// each encoding. Wide characters are UTF-16 units on every platform we ship,
// so the wide forms are the UTF-16 functions under a second name. Malformed
// input is reported by the decoders and replaced by U+FFFD.

#include "core/extension/zvextension.h"

#include <cstring>

namespace zvextension_interface_string_local {

String &new_string(void *r_dest) {
	return *memnew_placement(r_dest, String);
}

// The decoders count in 32-bit lengths; a longer request is cut to the longest String.
int decoder_length(ZVExtensionInt p_length) {
	return p_length < 0 ? -1 : int(MIN(p_length, String::MAX_LENGTH));
}

// Units before the first zero, at most p_max of them (all of them when p_max is negative).
int64_t utf32_length(const char32_t *p_chars, ZVExtensionInt p_max) {
	int64_t count = 0;
	while ((p_max < 0 || count < p_max) && count < String::MAX_LENGTH && p_chars[count] != 0) {
		count++;
	}
	return count;
}

void new_with_latin1_chars(void *r_dest, const char *p_contents) {
	memnew_placement(r_dest, String(p_contents));
}

void new_with_utf8_chars(void *r_dest, const char *p_contents) {
	new_string(r_dest).append_utf8(p_contents);
}

void new_with_utf16_chars(void *r_dest, const char16_t *p_contents) {
	new_string(r_dest).append_utf16(p_contents);
}

void new_with_utf32_chars(void *r_dest, const char32_t *p_contents) {
	String &text = new_string(r_dest);
	if (p_contents) {
		text.append_utf32(Span<char32_t>(p_contents, utf32_length(p_contents, -1)));
	}
}

void new_with_latin1_chars_and_len(void *r_dest, const char *p_contents, ZVExtensionInt p_size) {
	String &text = new_string(r_dest);
	if (p_contents) {
		const size_t limit = p_size < 0 ? size_t(String::MAX_LENGTH) : size_t(MIN(p_size, String::MAX_LENGTH));
		text.append_latin1(Span<char>(p_contents, strnlen(p_contents, limit)));
	}
}

void new_with_utf8_chars_and_len(void *r_dest, const char *p_contents, ZVExtensionInt p_size) {
	new_string(r_dest).append_utf8(p_contents, decoder_length(p_size));
}

ZVExtensionInt new_with_utf8_chars_and_len2(void *r_dest, const char *p_contents, ZVExtensionInt p_size) {
	return new_string(r_dest).append_utf8(p_contents, decoder_length(p_size));
}

void new_with_utf16_chars_and_len(void *r_dest, const char16_t *p_contents, ZVExtensionInt p_count) {
	new_string(r_dest).append_utf16(p_contents, decoder_length(p_count));
}

ZVExtensionInt new_with_utf16_chars_and_len2(void *r_dest, const char16_t *p_contents, ZVExtensionInt p_count,
											 ZVExtensionBool p_default_little_endian) {
	return new_string(r_dest).append_utf16(p_contents, decoder_length(p_count), p_default_little_endian);
}

void new_with_utf32_chars_and_len(void *r_dest, const char32_t *p_contents, ZVExtensionInt p_count) {
	String &text = new_string(r_dest);
	if (p_contents) {
		text.append_utf32(Span<char32_t>(p_contents, utf32_length(p_contents, p_count)));
	}
}

} // namespace zvextension_interface_string_local

void zvextension_register_string_access_functions();
void zvextension_register_string_name_functions();

void zvextension_register_string_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_string_local::m_function))
	ZV_REGISTER("string_new_with_latin1_chars", new_with_latin1_chars);
	ZV_REGISTER("string_new_with_utf8_chars", new_with_utf8_chars);
	ZV_REGISTER("string_new_with_utf16_chars", new_with_utf16_chars);
	ZV_REGISTER("string_new_with_utf32_chars", new_with_utf32_chars);
	ZV_REGISTER("string_new_with_wide_chars", new_with_utf16_chars);
	ZV_REGISTER("string_new_with_latin1_chars_and_len", new_with_latin1_chars_and_len);
	ZV_REGISTER("string_new_with_utf8_chars_and_len", new_with_utf8_chars_and_len);
	ZV_REGISTER("string_new_with_utf8_chars_and_len2", new_with_utf8_chars_and_len2);
	ZV_REGISTER("string_new_with_utf16_chars_and_len", new_with_utf16_chars_and_len);
	ZV_REGISTER("string_new_with_utf16_chars_and_len2", new_with_utf16_chars_and_len2);
	ZV_REGISTER("string_new_with_utf32_chars_and_len", new_with_utf32_chars_and_len);
	ZV_REGISTER("string_new_with_wide_chars_and_len", new_with_utf16_chars_and_len);
#undef ZV_REGISTER
	zvextension_register_string_access_functions();
	zvextension_register_string_name_functions();
}
