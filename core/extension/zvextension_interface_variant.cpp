// Interface functions over Variant values: life, calls, queries and the
// conversions between a Variant and the raw value of each type.

#include "core/extension/zvextension.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_type_list.h"

#include <type_traits>

namespace zvextension_interface_variant_local {

Variant &variant_of(void *p_variant) {
	return *static_cast<Variant *>(p_variant);
}

const Variant &variant_of(const void *p_variant) {
	return *static_cast<const Variant *>(p_variant);
}

void new_copy(void *r_dest, const void *p_src) {
	memnew_placement(r_dest, Variant(variant_of(p_src)));
}

void new_nil(void *r_dest) {
	memnew_placement(r_dest, Variant);
}

void destroy(void *p_self) {
	variant_of(p_self).~Variant();
}

void call(void *p_self, const void *p_method, const void *const *p_args, ZVExtensionInt p_argcount, void *r_return,
		  ZVExtensionCallError *r_error) {
	Variant result;
	Callable::CallError error;
	variant_of(p_self).callp(*static_cast<const StringName *>(p_method),
							 const_cast<const Variant **>(reinterpret_cast<const Variant *const *>(p_args)),
							 int(p_argcount), result, error);
	memnew_placement(r_return, Variant(result));
	if (r_error) {
		r_error->error = uint32_t(error.error);
		r_error->argument = error.argument;
		r_error->expected = error.expected;
	}
}

uint32_t get_type(const void *p_self) {
	return uint32_t(variant_of(p_self).get_type());
}

ZVExtensionBool booleanize(const void *p_self) {
	return variant_of(p_self).booleanize();
}

void stringify(const void *p_self, void *r_string) {
	memnew_placement(r_string, String(variant_of(p_self).stringify()));
}

ZVExtensionInt hash(const void *p_self) {
	return variant_of(p_self).hash();
}

template <typename T>
void from_type(void *r_dest, void *p_src) {
	memnew_placement(r_dest, Variant(*static_cast<const T *>(p_src)));
}

void from_object(void *r_dest, void *p_src) {
	memnew_placement(r_dest, Variant(*static_cast<Object **>(p_src)));
}

template <typename T>
void to_type(void *r_dest, void *p_src) {
	memnew_placement(r_dest, T(variant_of(p_src).operator T()));
}

void to_object(void *r_dest, void *p_src) {
	const Variant &value = variant_of(p_src);
	*static_cast<Object **>(r_dest) =
			value.get_type() == Variant::OBJECT ? VariantInternal::get_object(value).obj : nullptr;
}

template <typename T>
void ptr_destroy(void *p_base) {
	static_cast<T *>(p_base)->~T();
}

typedef void (*TypeConversion)(void *, void *);

TypeConversion from_type_constructor(uint32_t p_type) {
	switch (Variant::Type(p_type)) {
#define ZV_FROM_CASE(m_type, m_cpp)                                                                                    \
	case Variant::m_type:                                                                                              \
		return &from_type<m_cpp>;
		ZV_VALUE_TYPES(ZV_FROM_CASE)
#undef ZV_FROM_CASE
		case Variant::OBJECT:
			return &from_object;
		default:
			break;
	}
	ERR_FAIL_V_MSG(nullptr, "Invalid variant type for a type constructor.");
}

TypeConversion to_type_constructor(uint32_t p_type) {
	switch (Variant::Type(p_type)) {
#define ZV_TO_CASE(m_type, m_cpp)                                                                                      \
	case Variant::m_type:                                                                                              \
		return &to_type<m_cpp>;
		ZV_VALUE_TYPES(ZV_TO_CASE)
#undef ZV_TO_CASE
		case Variant::OBJECT:
			return &to_object;
		default:
			break;
	}
	ERR_FAIL_V_MSG(nullptr, "Invalid variant type for a type constructor.");
}

Variant::PTRConstructor ptr_constructor(uint32_t p_type, int32_t p_constructor) {
	ERR_FAIL_COND_V(p_type >= Variant::VARIANT_MAX, nullptr);
	return Variant::get_ptr_constructor(Variant::Type(p_type), p_constructor);
}

void (*ptr_destructor(uint32_t p_type))(void *) {
	switch (Variant::Type(p_type)) {
#define ZV_DESTRUCTOR_CASE(m_type, m_cpp)                                                                              \
	case Variant::m_type:                                                                                              \
		if constexpr (std::is_trivially_destructible_v<m_cpp>) {                                                       \
			return nullptr;                                                                                            \
		} else {                                                                                                       \
			return &ptr_destroy<m_cpp>;                                                                                \
		}
		ZV_VALUE_TYPES(ZV_DESTRUCTOR_CASE)
#undef ZV_DESTRUCTOR_CASE
		default:
			return nullptr;
	}
}

// A type number past the last is clamped to the count, which the look-up
// reports as out of range; a failed look-up is reported here as well.
Variant::PTRBuiltInMethod zvextension_variant_get_ptr_builtin_method(uint32_t p_type, const void *p_method,
																	 ZVExtensionInt p_hash) {
	const StringName method = *static_cast<const StringName *>(p_method);
	const Variant::Type type = Variant::Type(MIN(p_type, uint32_t(Variant::VARIANT_MAX)));
	const Variant::PTRBuiltInMethod call =
			Variant::get_ptr_builtin_method_with_compatibility(type, method, uint64_t(p_hash));
	if (call == nullptr) {
		ERR_PRINT("Error getting method " + String(method) + ", missing or hash mismatch.");
	}
	return call;
}

// Answers the pointer-level call of a utility function only when the library was
// built against its current signature; a mismatch is reported once per process.
Variant::PTRUtilityFunction zvextension_variant_get_ptr_utility_function(const void *p_function,
																		 ZVExtensionInt p_hash) {
	const StringName &name = *static_cast<const StringName *>(p_function);
	const uint32_t hash = Variant::get_utility_function_hash(name);
	if (uint64_t(p_hash) != uint64_t(hash)) {
		ERR_PRINT_ONCE("Error getting utility function " + String(name) + ", hash mismatch.");
		return nullptr;
	}
	return Variant::get_ptr_utility_function(name);
}

} // namespace zvextension_interface_variant_local

void zvextension_register_variant_functions() {
	using namespace zvextension_interface_variant_local;
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(m_name, ZVExtensionInterfaceFunctionPtr(&m_function))
	ZV_REGISTER("variant_new_copy", new_copy);
	ZV_REGISTER("variant_new_nil", new_nil);
	ZV_REGISTER("variant_destroy", destroy);
	ZV_REGISTER("variant_call", call);
	ZV_REGISTER("variant_hash", hash);
	ZV_REGISTER("variant_booleanize", booleanize);
	ZV_REGISTER("variant_stringify", stringify);
	ZV_REGISTER("variant_get_type", get_type);
	ZV_REGISTER("get_variant_from_type_constructor", from_type_constructor);
	ZV_REGISTER("get_variant_to_type_constructor", to_type_constructor);
	ZV_REGISTER("variant_get_ptr_builtin_method", zvextension_variant_get_ptr_builtin_method);
	ZV_REGISTER("variant_get_ptr_constructor", ptr_constructor);
	ZV_REGISTER("variant_get_ptr_destructor", ptr_destructor);
	ZV_REGISTER("variant_get_ptr_utility_function", zvextension_variant_get_ptr_utility_function);
#undef ZV_REGISTER
}
