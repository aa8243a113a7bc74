#pragma once

// The per-type storage table of Variant, for the files that implement Variant:
// for each type its C++ type, how the payload holds it and, for the values too
// large for the payload, the pool their block comes from (VariantPools::BoxedPool).
//
// - PLAIN: trivially copyable, held in the payload; copied by copying the payload.
// - INLINE: constructed in the payload; copied and destroyed as a C++ value.
// - BOXED: one block of a pool, pointed to from the payload.
// - PACKED: a shared, reference-counted holder of a Vector.
// - OBJECT: an object reference (ObjData).
// - NONE: NIL, which holds nothing.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_pools.h"
#include "core/variant/variant_type_list.h"

#include <type_traits>

namespace VariantStorage {

enum Kind {
	NONE,
	PLAIN,
	INLINE,
	BOXED,
	PACKED,
	OBJECT,
};

using VariantPools::BoxedPool;

template <typename T>
struct IsVector : std::false_type {};
template <typename E>
struct IsVector<Vector<E>> : std::true_type {
	using Element = E;
};

// The element type of a packed array's Vector.
template <typename T>
using ElementOf = typename IsVector<T>::Element;

// Stand-ins for the two types without a value type of their own.
struct NilTag {};
struct ObjectTag {};

template <typename T>
constexpr Kind kind_of() {
	if constexpr (std::is_same_v<T, NilTag>) {
		return NONE;
	} else if constexpr (std::is_same_v<T, ObjectTag>) {
		return OBJECT;
	} else if constexpr (BoxedPool<T>::BOXED) {
		return BOXED;
	} else if constexpr (IsVector<T>::value) {
		return PACKED;
	} else if constexpr (std::is_trivially_copyable_v<T>) {
		return PLAIN;
	} else {
		return INLINE;
	}
}

// Math values made only of real_t components, which hash and key equality take
// one component at a time (so that -0.0 and NaN are treated alike by both).
template <typename T>
constexpr bool has_float_components() {
	return std::is_same_v<T, Vector2> || std::is_same_v<T, Rect2> || std::is_same_v<T, Vector3> ||
		   std::is_same_v<T, Transform2D> || std::is_same_v<T, Vector4> || std::is_same_v<T, Plane> ||
		   std::is_same_v<T, Quaternion> || std::is_same_v<T, ::AABB> || std::is_same_v<T, Basis> ||
		   std::is_same_v<T, Transform3D> || std::is_same_v<T, Projection> || std::is_same_v<T, Color>;
}

// Math values made only of int32_t components.
template <typename T>
constexpr bool has_integer_components() {
	return std::is_same_v<T, Vector2i> || std::is_same_v<T, Rect2i> || std::is_same_v<T, Vector3i> ||
		   std::is_same_v<T, Vector4i>;
}

// Whether a value of T owns something that must be released when its Variant is cleared.
template <typename T>
constexpr bool owns_payload() {
	return kind_of<T>() != NONE && kind_of<T>() != PLAIN;
}

// Calls p_visit.template operator()<T>() with the C++ type of p_type (NilTag for
// NIL, ObjectTag for OBJECT, the Vector for a packed array).
template <typename Visitor>
decltype(auto) visit(Variant::Type p_type, Visitor &&p_visit) {
	switch (p_type) {
#define ZV_VARIANT_STORAGE_CASE(m_type, m_cpp)                                                                         \
	case Variant::m_type:                                                                                              \
		return p_visit.template operator()<m_cpp>();
		ZV_VALUE_TYPES(ZV_VARIANT_STORAGE_CASE)
#undef ZV_VARIANT_STORAGE_CASE
		case Variant::OBJECT:
			return p_visit.template operator()<ObjectTag>();
		default:
			return p_visit.template operator()<NilTag>();
	}
}

// The kind of p_type, from the table.
inline Kind kind_of_type(Variant::Type p_type) {
	return visit(p_type, []<typename T>() { return kind_of<T>(); });
}

} // namespace VariantStorage
