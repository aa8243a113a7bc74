// Interface functions that build and read strings, names, packed arrays,
// arrays and dictionaries in the engine's own layout.

#include "core/extension/zvextension.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <cstring>

namespace zvextension_interface_string_local {

void new_with_latin1_chars(void *r_dest, const char *p_contents) {
	memnew_placement(r_dest, String(p_contents));
}

void new_with_utf8_chars(void *r_dest, const char *p_contents) {
	memnew_placement(r_dest, String(String::from_utf8(p_contents)));
}

void new_with_latin1_chars_and_len(void *r_dest, const char *p_contents, ZVExtensionInt p_size) {
	String text;
	text.append_latin1(Span<char>(p_contents, p_contents ? strnlen(p_contents, size_t(p_size)) : 0));
	memnew_placement(r_dest, String(text));
}

void new_with_utf8_chars_and_len(void *r_dest, const char *p_contents, ZVExtensionInt p_size) {
	memnew_placement(r_dest, String(String::from_utf8(p_contents, int(p_size))));
}

// Writes at most p_max_write_length bytes, without a terminator; answers the full length.
ZVExtensionInt to_utf8_chars(const void *p_self, char *r_text, ZVExtensionInt p_max_write_length) {
	const CharString utf8 = static_cast<const String *>(p_self)->utf8();
	const ZVExtensionInt length = utf8.length();
	if (r_text) {
		memcpy(r_text, utf8.get_data(), size_t(MIN(length, p_max_write_length)));
	}
	return length;
}

ZVExtensionInt to_latin1_chars(const void *p_self, char *r_text, ZVExtensionInt p_max_write_length) {
	const String &self = *static_cast<const String *>(p_self);
	if (r_text) {
		for (ZVExtensionInt i = 0; i < MIN(ZVExtensionInt(self.length()), p_max_write_length); i++) {
			const char32_t c = self[int(i)];
			r_text[i] = c > 255 ? '?' : char(c);
		}
	}
	return self.length();
}

void string_name_new_with_latin1_chars(void *r_dest, const char *p_contents, ZVExtensionBool) {
	memnew_placement(r_dest, StringName(p_contents));
}

void string_name_new_with_utf8_chars(void *r_dest, const char *p_contents) {
	memnew_placement(r_dest, StringName(String::from_utf8(p_contents)));
}

uint8_t *packed_byte_array_index(void *p_self, ZVExtensionInt p_index) {
	Vector<uint8_t> &self = *static_cast<Vector<uint8_t> *>(p_self);
	ERR_FAIL_INDEX_V(p_index, self.size(), nullptr);
	return &self.ptrw()[p_index];
}

const uint8_t *packed_byte_array_index_const(const void *p_self, ZVExtensionInt p_index) {
	const Vector<uint8_t> &self = *static_cast<const Vector<uint8_t> *>(p_self);
	ERR_FAIL_INDEX_V(p_index, self.size(), nullptr);
	return &self.ptr()[p_index];
}

Variant *array_index(void *p_self, ZVExtensionInt p_index) {
	Array &self = *static_cast<Array *>(p_self);
	ERR_FAIL_INDEX_V(p_index, self.size(), nullptr);
	return &self[int(p_index)];
}

const Variant *array_index_const(const void *p_self, ZVExtensionInt p_index) {
	const Array &self = *static_cast<const Array *>(p_self);
	ERR_FAIL_INDEX_V(p_index, self.size(), nullptr);
	return &self[int(p_index)];
}

void array_set_typed(void *p_self, uint32_t p_type, const void *p_class_name, const void *) {
	static_cast<Array *>(p_self)->set_typed(Variant::Type(p_type), *static_cast<const StringName *>(p_class_name));
}

Variant *dictionary_index(void *p_self, const void *p_key) {
	return &(*static_cast<Dictionary *>(p_self))[*static_cast<const Variant *>(p_key)];
}

} // namespace zvextension_interface_string_local

void zvextension_register_string_functions() {
	using namespace zvextension_interface_string_local;
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(m_name, ZVExtensionInterfaceFunctionPtr(&m_function))
	ZV_REGISTER("string_new_with_latin1_chars", new_with_latin1_chars);
	ZV_REGISTER("string_new_with_utf8_chars", new_with_utf8_chars);
	ZV_REGISTER("string_new_with_latin1_chars_and_len", new_with_latin1_chars_and_len);
	ZV_REGISTER("string_new_with_utf8_chars_and_len", new_with_utf8_chars_and_len);
	ZV_REGISTER("string_to_latin1_chars", to_latin1_chars);
	ZV_REGISTER("string_to_utf8_chars", to_utf8_chars);
	ZV_REGISTER("string_name_new_with_latin1_chars", string_name_new_with_latin1_chars);
	ZV_REGISTER("string_name_new_with_utf8_chars", string_name_new_with_utf8_chars);
#undef ZV_REGISTER
}

void zvextension_register_container_functions() {
	using namespace zvextension_interface_string_local;
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(m_name, ZVExtensionInterfaceFunctionPtr(&m_function))
	ZV_REGISTER("packed_byte_array_operator_index", packed_byte_array_index);
	ZV_REGISTER("packed_byte_array_operator_index_const", packed_byte_array_index_const);
	ZV_REGISTER("array_operator_index", array_index);
	ZV_REGISTER("array_operator_index_const", array_index_const);
	ZV_REGISTER("array_set_typed", array_set_typed);
	ZV_REGISTER("dictionary_operator_index", dictionary_index);
#undef ZV_REGISTER
}
