// Interface functions over Variant values held in a library's memory: their
// life, calls and operators. Also the registration of every Variant family in
// the order libraries expect to find them.

#include "core/extension/zvextension.h"
#include "core/object/object.h"

#include <cstring>

namespace zvextension_interface_variant_local {

Variant &variant_of(void *p_variant) {
	return *static_cast<Variant *>(p_variant);
}

const Variant &variant_of(const void *p_variant) {
	return *static_cast<const Variant *>(p_variant);
}

const Variant **arguments_of(const void *const *p_args) {
	return const_cast<const Variant **>(reinterpret_cast<const Variant *const *>(p_args));
}

void copy_call_error(const Callable::CallError &p_error, ZVExtensionCallError *r_error) {
	if (r_error) {
		r_error->error = uint32_t(p_error.error);
		r_error->argument = p_error.argument;
		r_error->expected = p_error.expected;
	}
}

void new_copy(void *r_dest, const void *p_src) {
	memnew_placement(r_dest, Variant(variant_of(p_src)));
}

// Nil is all zero bytes, the padding after the type number included.
void new_nil(void *r_dest) {
	memset(r_dest, 0, sizeof(Variant));
	memnew_placement(r_dest, Variant);
}

void destroy(void *p_self) {
	variant_of(p_self).~Variant();
}

// Argument counts travel as 64-bit integers; only their low 32 bits count.
void call(void *p_self, const void *p_method, const void *const *p_args, ZVExtensionInt p_argcount, void *r_return,
		  ZVExtensionCallError *r_error) {
	Variant &result = *memnew_placement(r_return, Variant);
	Callable::CallError error;
	variant_of(p_self).callp(*static_cast<const StringName *>(p_method), arguments_of(p_args), int(p_argcount), result,
							 error);
	copy_call_error(error, r_error);
}

void call_static(uint32_t p_type, const void *p_method, const void *const *p_args, ZVExtensionInt p_argcount,
				 void *r_return, ZVExtensionCallError *r_error) {
	Variant &result = *memnew_placement(r_return, Variant);
	Callable::CallError error;
	Variant::call_static_method(Variant::Type(p_type), *static_cast<const StringName *>(p_method), arguments_of(p_args),
								int(p_argcount), result, error);
	copy_call_error(error, r_error);
}

// The flag is false when the operator or a type is out of range, which the
// evaluation reports without touching its results.
void evaluate(int32_t p_operator, const void *p_left, const void *p_right, void *r_return, ZVExtensionBool *r_valid) {
	Variant &result = *memnew_placement(r_return, Variant);
	bool valid = false;
	Variant::evaluate(Variant::Operator(p_operator), variant_of(p_left), variant_of(p_right), result, valid);
	*r_valid = valid;
}

} // namespace zvextension_interface_variant_local

void zvextension_register_variant_member_functions();
void zvextension_register_variant_query_functions();
void zvextension_register_variant_conversion_functions();
void zvextension_register_variant_pointer_functions();

void zvextension_register_variant_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_variant_local::m_function))
	ZV_REGISTER("variant_new_copy", new_copy);
	ZV_REGISTER("variant_new_nil", new_nil);
	ZV_REGISTER("variant_destroy", destroy);
	ZV_REGISTER("variant_call", call);
	ZV_REGISTER("variant_call_static", call_static);
	ZV_REGISTER("variant_evaluate", evaluate);
#undef ZV_REGISTER
	zvextension_register_variant_member_functions();
	zvextension_register_variant_query_functions();
	zvextension_register_variant_conversion_functions();
	zvextension_register_variant_pointer_functions();
}
