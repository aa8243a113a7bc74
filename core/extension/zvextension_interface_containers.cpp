// Interface functions that reach the elements of an Array or a Dictionary by
// pointer, share an Array's data, and type an empty container. Also the
// registration of the packed-array and container families, in that order.

#include "core/extension/zvextension.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace zvextension_interface_containers_local {

Array &array_of(void *p_array) {
	return *static_cast<Array *>(p_array);
}

const Array &array_of(const void *p_array) {
	return *static_cast<const Array *>(p_array);
}

const Variant &variant_of(const void *p_variant) {
	return *static_cast<const Variant *>(p_variant);
}

const StringName &name_of(const void *p_name) {
	return *static_cast<const StringName *>(p_name);
}

// A read-only array hands out a scratch copy of the element.
Variant *array_index(void *p_self, ZVExtensionInt p_index) {
	Array &self = array_of(p_self);
	if (p_index < 0 || p_index >= self.size()) {
		return nullptr;
	}
	return &self[int(p_index)];
}

const Variant *array_index_const(const void *p_self, ZVExtensionInt p_index) {
	const Array &self = array_of(p_self);
	if (p_index < 0 || p_index >= self.size()) {
		return nullptr;
	}
	return &self[int(p_index)];
}

// Assignment shares the other array's data and releases the old.
void array_ref(void *p_self, const void *p_from) {
	array_of(p_self) = array_of(p_from);
}

// Arrays keep no script type yet; the script argument is accepted and unused.
void array_set_typed(void *p_self, uint32_t p_type, const void *p_class_name, const void *p_script) {
	(void)p_script;
	array_of(p_self).set_typed(Variant::Type(p_type), name_of(p_class_name));
}

// A missing key is inserted with a Nil value (a typed dictionary checks the key).
Variant *dictionary_index(void *p_self, const void *p_key) {
	return &(*static_cast<Dictionary *>(p_self))[variant_of(p_key)];
}

// A missing key gives a shared Nil, which the library must not modify.
const Variant *dictionary_index_const(const void *p_self, const void *p_key) {
	return &(*static_cast<const Dictionary *>(p_self))[variant_of(p_key)];
}

void dictionary_set_typed(void *p_self, uint32_t p_key_type, const void *p_key_class_name, const void *p_key_script,
						  uint32_t p_value_type, const void *p_value_class_name, const void *p_value_script) {
	static_cast<Dictionary *>(p_self)->set_typed(Variant::Type(p_key_type), name_of(p_key_class_name),
												 variant_of(p_key_script), Variant::Type(p_value_type),
												 name_of(p_value_class_name), variant_of(p_value_script));
}

} // namespace zvextension_interface_containers_local

void zvextension_register_packed_array_functions();

void zvextension_register_container_functions() {
	zvextension_register_packed_array_functions();
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_containers_local::m_function))
	ZV_REGISTER("array_operator_index", array_index);
	ZV_REGISTER("array_operator_index_const", array_index_const);
	ZV_REGISTER("array_ref", array_ref);
	ZV_REGISTER("array_set_typed", array_set_typed);
	ZV_REGISTER("dictionary_operator_index", dictionary_index);
	ZV_REGISTER("dictionary_operator_index_const", dictionary_index_const);
	ZV_REGISTER("dictionary_set_typed", dictionary_set_typed);
#undef ZV_REGISTER
}
