// Interface functions that copy a String's text out into a library's buffer,
// reach its code points by pointer and edit it in place. Copies write no
// terminator and always answer the full converted length, so a library asks
// for the length first (null buffer) and terminates its own buffer.

#include "core/extension/zvextension.h"

#include <cstring>

namespace zvextension_interface_string_access_local {

String &string_of(void *p_string) {
	return *static_cast<String *>(p_string);
}

const String &string_of(const void *p_string) {
	return *static_cast<const String *>(p_string);
}

// Copies the first min(p_length, p_max) units; a negative maximum copies none.
template <typename T>
ZVExtensionInt copy_out(const T *p_units, int64_t p_length, T *r_buffer, ZVExtensionInt p_max) {
	if (r_buffer && p_max > 0 && p_length > 0) {
		memcpy(r_buffer, p_units, size_t(MIN(p_length, p_max)) * sizeof(T));
	}
	return p_length;
}

ZVExtensionInt to_latin1_chars(const void *p_self, char *r_text, ZVExtensionInt p_max_write_length) {
	const CharString latin1 = string_of(p_self).latin1(true);
	return copy_out(latin1.get_data(), latin1.length(), r_text, p_max_write_length);
}

ZVExtensionInt to_utf8_chars(const void *p_self, char *r_text, ZVExtensionInt p_max_write_length) {
	const CharString utf8 = string_of(p_self).utf8();
	return copy_out(utf8.get_data(), utf8.length(), r_text, p_max_write_length);
}

ZVExtensionInt to_utf16_chars(const void *p_self, char16_t *r_text, ZVExtensionInt p_max_write_length) {
	const Char16String utf16 = string_of(p_self).utf16();
	return copy_out(utf16.get_data(), utf16.length(), r_text, p_max_write_length);
}

// Kept apart from the UTF-16 copy: libraries may tell the two names apart.
ZVExtensionInt to_wide_chars(const void *p_self, char16_t *r_text, ZVExtensionInt p_max_write_length) {
	return to_utf16_chars(p_self, r_text, p_max_write_length);
}

ZVExtensionInt to_utf32_chars(const void *p_self, char32_t *r_text, ZVExtensionInt p_max_write_length) {
	const String &self = string_of(p_self);
	return copy_out(self.get_data(), self.length(), r_text, p_max_write_length);
}

// The stored size counts the terminator, so the index equal to the length
// addresses it; an empty String has no buffer and answers null.
char32_t *operator_index(void *p_self, ZVExtensionInt p_index) {
	String &self = string_of(p_self);
	if (p_index < 0 || p_index >= self.size()) {
		return nullptr;
	}
	return self.ptrw() + p_index;
}

const char32_t *operator_index_const(const void *p_self, ZVExtensionInt p_index) {
	const String &self = string_of(p_self);
	if (p_index < 0 || p_index >= self.size()) {
		return nullptr;
	}
	return self.ptr() + p_index;
}

void plus_eq_string(void *p_self, const void *p_other) {
	string_of(p_self) += string_of(p_other);
}

void plus_eq_char(void *p_self, char32_t p_char) {
	string_of(p_self).append_utf32(Span<char32_t>(&p_char, 1));
}

void plus_eq_cstr(void *p_self, const char *p_latin1) {
	if (p_latin1) {
		string_of(p_self).append_latin1(Span<char>(p_latin1, strlen(p_latin1)));
	}
}

void plus_eq_wcstr(void *p_self, const char16_t *p_utf16) {
	string_of(p_self).append_utf16(p_utf16);
}

void plus_eq_c32str(void *p_self, const char32_t *p_utf32) {
	if (p_utf32) {
		int64_t count = 0;
		while (p_utf32[count] != 0) {
			count++;
		}
		string_of(p_self).append_utf32(Span<char32_t>(p_utf32, count));
	}
}

// The size includes the terminator, which the caller writes.
ZVExtensionInt resize(void *p_self, ZVExtensionInt p_size) {
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
	return string_of(p_self).resize(p_size);
}

} // namespace zvextension_interface_string_access_local

void zvextension_register_string_access_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_string_access_local::m_function))
	ZV_REGISTER("string_to_latin1_chars", to_latin1_chars);
	ZV_REGISTER("string_to_utf8_chars", to_utf8_chars);
	ZV_REGISTER("string_to_utf16_chars", to_utf16_chars);
	ZV_REGISTER("string_to_utf32_chars", to_utf32_chars);
	ZV_REGISTER("string_to_wide_chars", to_wide_chars);
	ZV_REGISTER("string_operator_index", operator_index);
	ZV_REGISTER("string_operator_index_const", operator_index_const);
	ZV_REGISTER("string_operator_plus_eq_string", plus_eq_string);
	ZV_REGISTER("string_operator_plus_eq_char", plus_eq_char);
	ZV_REGISTER("string_operator_plus_eq_cstr", plus_eq_cstr);
	ZV_REGISTER("string_operator_plus_eq_wcstr", plus_eq_wcstr);
	ZV_REGISTER("string_operator_plus_eq_c32str", plus_eq_c32str);
	ZV_REGISTER("string_resize", resize);
#undef ZV_REGISTER
}
