// Interface functions that hand out, per Variant type, the plain functions
// converting between a Variant and the raw value of that type, and the one
// that finds the raw value inside a Variant. Nil has none of them.

#include "core/extension/zvextension.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_type_list.h"

#include <type_traits>

namespace zvextension_interface_variant_conversion_local {

typedef void (*TypeConversion)(void *, void *);
typedef void *(*InternalGetter)(void *);

template <typename T>
struct PackedElement {
	static constexpr bool PACKED = false;
};

template <typename E>
struct PackedElement<Vector<E>> {
	static constexpr bool PACKED = true;
	using Type = E;
};

template <typename T>
void from_type(void *r_dest, void *p_src) {
	memnew_placement(r_dest, Variant(*static_cast<const T *>(p_src)));
}

// The raw value of an object is its address; the Variant keeps the object's id beside it.
void from_object(void *r_dest, void *p_src) {
	memnew_placement(r_dest, Variant(*static_cast<Object **>(p_src)));
}

template <typename T>
void to_type(void *r_dest, void *p_src) {
	memnew_placement(r_dest, T(static_cast<const Variant *>(p_src)->operator T()));
}

void to_object(void *r_dest, void *p_src) {
	const Variant &value = *static_cast<const Variant *>(p_src);
	*static_cast<Object **>(r_dest) =
			value.get_type() == Variant::OBJECT ? VariantInternal::get_object(value).obj : nullptr;
}

// In-place values sit at byte 8, pooled ones where byte 8 points, and packed
// arrays inside the holder byte 8 points to; the reads below give exactly that.
template <typename T>
void *internal_pointer(void *p_variant) {
	const Variant &variant = *static_cast<const Variant *>(p_variant);
	if constexpr (std::is_same_v<T, Object *>) {
		return const_cast<Object **>(&VariantInternal::get_object(variant).obj);
	} else if constexpr (PackedElement<T>::PACKED) {
		return const_cast<T *>(&VariantInternal::get_packed<typename PackedElement<T>::Type>(variant));
	} else {
		return const_cast<T *>(&VariantInternal::get<T>(variant));
	}
}

TypeConversion zvextension_get_variant_from_type_constructor(uint32_t p_type) {
	switch (p_type) {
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
	ERR_FAIL_V_MSG(nullptr, "Getting Variant conversion function with invalid type");
}

TypeConversion zvextension_get_variant_to_type_constructor(uint32_t p_type) {
	switch (p_type) {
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
	ERR_FAIL_V_MSG(nullptr, "Getting Variant conversion function with invalid type");
}

InternalGetter zvextension_variant_get_ptr_internal_getter(uint32_t p_type) {
	switch (p_type) {
#define ZV_INTERNAL_CASE(m_type, m_cpp)                                                                                \
	case Variant::m_type:                                                                                              \
		return &internal_pointer<m_cpp>;
		ZV_VALUE_TYPES(ZV_INTERNAL_CASE)
#undef ZV_INTERNAL_CASE
		case Variant::OBJECT:
			return &internal_pointer<Object *>;
		default:
			break;
	}
	ERR_FAIL_V_MSG(nullptr, "Getting Variant get internal pointer function with invalid type.");
}

} // namespace zvextension_interface_variant_conversion_local

void zvextension_register_variant_conversion_functions() {
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(                                                                          \
			m_name, ZVExtensionInterfaceFunctionPtr(&zvextension_interface_variant_conversion_local::m_function))
	ZV_REGISTER("get_variant_from_type_constructor", zvextension_get_variant_from_type_constructor);
	ZV_REGISTER("get_variant_to_type_constructor", zvextension_get_variant_to_type_constructor);
	ZV_REGISTER("variant_get_ptr_internal_getter", zvextension_variant_get_ptr_internal_getter);
#undef ZV_REGISTER
}
