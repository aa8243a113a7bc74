// Interface functions that intern a library's text as a StringName.

#include "core/extension/zvextension.h"

namespace zvextension_interface_string_name_local {

// A static name stays referenced for the whole run, as the library promises.
void new_with_latin1_chars(void *r_dest, const char *p_contents, ZVExtensionBool p_is_static) {
	memnew_placement(r_dest, StringName(p_contents, p_is_static));
}

void new_with_utf8_chars(void *r_dest, const char *p_contents) {
	memnew_placement(r_dest, StringName(String::from_utf8(p_contents)));
}

void new_with_utf8_chars_and_len(void *r_dest, const char *p_contents, ZVExtensionInt p_size) {
	const int length = p_size < 0 ? -1 : int(MIN(p_size, String::MAX_LENGTH));
	memnew_placement(r_dest, StringName(String::from_utf8(p_contents, length)));
}

} // namespace zvextension_interface_string_name_local

void zvextension_register_string_name_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_string_name_local::m_function))
	ZV_REGISTER("string_name_new_with_latin1_chars", new_with_latin1_chars);
	ZV_REGISTER("string_name_new_with_utf8_chars", new_with_utf8_chars);
	ZV_REGISTER("string_name_new_with_utf8_chars_and_len", new_with_utf8_chars_and_len);
#undef ZV_REGISTER
}
