// Interface functions that select the pointer-level functions of the Variant
// tables (operators, built-in methods, constructors, destructors, member,
// indexed and keyed accessors, utility functions), so that a library binds
// each once and then works on raw values without Variant boxing. Every type
// number is passed on as it came: the tables report those out of range.

#include "core/extension/zvextension.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_type_list.h"

#include <type_traits>

namespace zvextension_interface_variant_ptr_local {

typedef void (*PTRDestructor)(void *);

const StringName &name_of(const void *p_name) {
	return *static_cast<const StringName *>(p_name);
}

template <typename T>
void destroy_value(void *p_base) {
	static_cast<T *>(p_base)->~T();
}

Variant::PtrOperatorFunc operator_evaluator(int32_t p_operator, uint32_t p_type_a, uint32_t p_type_b) {
	return Variant::get_ptr_operator_evaluator(Variant::Operator(p_operator), Variant::Type(p_type_a),
											   Variant::Type(p_type_b));
}

// A failed look-up (unknown name, or a hash neither the current nor an older
// signature has) is reported on every request.
Variant::PTRBuiltInMethod zvextension_variant_get_ptr_builtin_method(uint32_t p_type, const void *p_method,
																	 ZVExtensionInt p_hash) {
	const StringName method = name_of(p_method);
	const Variant::PTRBuiltInMethod call =
			Variant::get_ptr_builtin_method_with_compatibility(Variant::Type(p_type), method, uint64_t(p_hash));
	if (call == nullptr) {
		ERR_PRINT("Error getting method " + String(method) + ", missing or hash mismatch.");
	}
	return call;
}

Variant::PTRConstructor ptr_constructor(uint32_t p_type, int32_t p_constructor) {
	return Variant::get_ptr_constructor(Variant::Type(p_type), p_constructor);
}

// Types whose raw values need no clean-up have no destructor.
PTRDestructor ptr_destructor(uint32_t p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	switch (p_type) {
#define ZV_DESTRUCTOR_CASE(m_type, m_cpp)                                                                              \
	case Variant::m_type:                                                                                              \
		if constexpr (std::is_trivially_destructible_v<m_cpp>) {                                                       \
			return nullptr;                                                                                            \
		} else {                                                                                                       \
			return &destroy_value<m_cpp>;                                                                              \
		}
		ZV_VALUE_TYPES(ZV_DESTRUCTOR_CASE)
#undef ZV_DESTRUCTOR_CASE
		default:
			return nullptr;
	}
}

void construct(uint32_t p_type, void *r_base, const void *const *p_args, ZVExtensionInt p_argcount,
			   ZVExtensionCallError *r_error) {
	Variant &base = *memnew_placement(r_base, Variant);
	Callable::CallError error;
	Variant::construct(Variant::Type(p_type), base,
					   const_cast<const Variant **>(reinterpret_cast<const Variant *const *>(p_args)), int(p_argcount),
					   error);
	if (r_error) {
		r_error->error = uint32_t(error.error);
		r_error->argument = error.argument;
		r_error->expected = error.expected;
	}
}

Variant::PTRSetter ptr_setter(uint32_t p_type, const void *p_member) {
	return Variant::get_member_ptr_setter(Variant::Type(p_type), name_of(p_member));
}

Variant::PTRGetter ptr_getter(uint32_t p_type, const void *p_member) {
	return Variant::get_member_ptr_getter(Variant::Type(p_type), name_of(p_member));
}

Variant::PTRIndexedSetter ptr_indexed_setter(uint32_t p_type) {
	return Variant::get_member_ptr_indexed_setter(Variant::Type(p_type));
}

Variant::PTRIndexedGetter ptr_indexed_getter(uint32_t p_type) {
	return Variant::get_member_ptr_indexed_getter(Variant::Type(p_type));
}

Variant::PTRKeyedSetter ptr_keyed_setter(uint32_t p_type) {
	return Variant::get_member_ptr_keyed_setter(Variant::Type(p_type));
}

Variant::PTRKeyedGetter ptr_keyed_getter(uint32_t p_type) {
	return Variant::get_member_ptr_keyed_getter(Variant::Type(p_type));
}

Variant::PTRKeyedChecker ptr_keyed_checker(uint32_t p_type) {
	return Variant::get_member_ptr_keyed_checker(Variant::Type(p_type));
}

void get_constant_value(uint32_t p_type, const void *p_constant, void *r_ret) {
	memnew_placement(r_ret, Variant(Variant::get_constant_value(Variant::Type(p_type), name_of(p_constant))));
}

// Answers the pointer-level call of a utility function only when the library was
// built against its current signature; a mismatch is reported once per process.
Variant::PTRUtilityFunction zvextension_variant_get_ptr_utility_function(const void *p_function,
																		 ZVExtensionInt p_hash) {
	const StringName &name = name_of(p_function);
	const uint32_t hash = Variant::get_utility_function_hash(name);
	if (uint64_t(p_hash) != uint64_t(hash)) {
		ERR_PRINT_ONCE("Error getting utility function " + String(name) + ", hash mismatch.");
		return nullptr;
	}
	return Variant::get_ptr_utility_function(name);
}

} // namespace zvextension_interface_variant_ptr_local

void zvextension_register_variant_pointer_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_variant_ptr_local::m_function))
	ZV_REGISTER("variant_get_ptr_operator_evaluator", operator_evaluator);
	ZV_REGISTER("variant_get_ptr_builtin_method", zvextension_variant_get_ptr_builtin_method);
	ZV_REGISTER("variant_get_ptr_constructor", ptr_constructor);
	ZV_REGISTER("variant_get_ptr_destructor", ptr_destructor);
	ZV_REGISTER("variant_construct", construct);
	ZV_REGISTER("variant_get_ptr_setter", ptr_setter);
	ZV_REGISTER("variant_get_ptr_getter", ptr_getter);
	ZV_REGISTER("variant_get_ptr_indexed_setter", ptr_indexed_setter);
	ZV_REGISTER("variant_get_ptr_indexed_getter", ptr_indexed_getter);
	ZV_REGISTER("variant_get_ptr_keyed_setter", ptr_keyed_setter);
	ZV_REGISTER("variant_get_ptr_keyed_getter", ptr_keyed_getter);
	ZV_REGISTER("variant_get_ptr_keyed_checker", ptr_keyed_checker);
	ZV_REGISTER("variant_get_constant_value", get_constant_value);
	ZV_REGISTER("variant_get_ptr_utility_function", zvextension_variant_get_ptr_utility_function);
#undef ZV_REGISTER
}
