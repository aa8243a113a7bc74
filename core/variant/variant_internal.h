#pragma once

// Typed access to a Variant's payload for the files that implement Variant.
// The caller has checked the type; nothing here validates it.

#include "core/variant/variant.h"
#include "core/variant/variant_pools.h"
#include "core/variant/variant_type_list.h"

#include <type_traits>

struct VariantInternal {
	// The value a Variant holds, for any type but NIL, OBJECT and the packed arrays.
	template <typename T>
	static const T &get(const Variant &p_variant) {
		if constexpr (std::is_same_v<T, bool>) {
			return p_variant._data._bool;
		} else if constexpr (std::is_same_v<T, int64_t>) {
			return p_variant._data._int;
		} else if constexpr (std::is_same_v<T, double>) {
			return p_variant._data._float;
		} else if constexpr (VariantPools::BoxedPool<T>::BOXED) {
			return **reinterpret_cast<T *const *>(p_variant._data._mem);
		} else {
			return *p_variant._payload<T>();
		}
	}

	static const Variant::ObjData &get_object(const Variant &p_variant) { return p_variant._get_obj(); }
	// The holder that copies of one packed array share.
	static const void *get_packed_holder(const Variant &p_variant) { return p_variant._data.packed_array; }

	template <typename T>
	static const Vector<T> &get_packed(const Variant &p_variant) {
		return p_variant._packed<T>();
	}
};

// A new default value of p_type: zero, empty or identity; containers get a new record
// on each call, OBJECT gives a null object and NIL gives nil.
Variant variant_default_of(Variant::Type p_type);

inline bool is_packed_array_type(Variant::Type p_type) {
	return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY;
}

// The element type of a packed array type's Vector; Vector4 for any other type.
template <typename T>
struct VariantPackedElement {
	using Type = Vector4;
};
template <typename E>
struct VariantPackedElement<Vector<E>> {
	using Type = E;
};

// Calls p_visit.template operator()<T>() with the element type of a packed type,
// read from the type list; any other type is taken as PACKED_VECTOR4_ARRAY, so
// callers test first.
template <typename Visitor>
decltype(auto) visit_packed(Variant::Type p_type, Visitor &&p_visit) {
	switch (p_type) {
#define ZV_VISIT_PACKED_CASE(m_type, m_cpp)                                                                            \
	case Variant::m_type:                                                                                              \
		return p_visit.template operator()<typename VariantPackedElement<m_cpp>::Type>();
		ZV_VALUE_TYPES(ZV_VISIT_PACKED_CASE)
#undef ZV_VISIT_PACKED_CASE
		default:
			return p_visit.template operator()<Vector4>();
	}
}
