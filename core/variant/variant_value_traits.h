#pragma once

// How the C++ types of built-in values meet Variants, for the binders of
// constructors and built-in methods. Include it only from the files that
// register or test those binders, never from a widely included header.
//
// Three readings of an argument, one per call form:
// - checked (variant_cast_arg): any Variant is converted, never refused: a bool
//   is the value's truth, an integer goes through int64 then keeps its low bits,
//   a float through double, a String is the value's text, others use the
//   Variant's own conversion;
// - validated (payload_of): the Variant holds exactly the declared type and its
//   payload is read as is;
// - pointer (ptr_arg): plain values, with bool one byte, every integer an int64
//   and every float a double.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <type_traits>

template <typename T>
struct PackedVectorTraits {
	static constexpr bool IS_PACKED = false;
};
template <typename E>
struct PackedVectorTraits<Vector<E>> {
	static constexpr bool IS_PACKED = true;
	using Element = E;
};

template <typename T>
inline constexpr bool is_packed_vector_v = PackedVectorTraits<T>::IS_PACKED;

template <typename T>
inline constexpr bool is_plain_integer_v = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The Variant type that holds values of the C++ type T; NIL for Variant (any value).
template <typename T>
constexpr Variant::Type variant_type_for() {
	using U = std::remove_cvref_t<T>;
	using V = Variant;
	if constexpr (std::is_same_v<U, Variant>) {
		return V::NIL;
	} else if constexpr (std::is_same_v<U, bool>) {
		return V::BOOL;
	} else if constexpr (is_plain_integer_v<U>) {
		return V::INT;
	} else if constexpr (std::is_floating_point_v<U>) {
		return V::FLOAT;
	} else if constexpr (std::is_same_v<U, String>) {
		return V::STRING;
	} else if constexpr (std::is_same_v<U, Vector2>) {
		return V::VECTOR2;
	} else if constexpr (std::is_same_v<U, Vector2i>) {
		return V::VECTOR2I;
	} else if constexpr (std::is_same_v<U, Rect2>) {
		return V::RECT2;
	} else if constexpr (std::is_same_v<U, Rect2i>) {
		return V::RECT2I;
	} else if constexpr (std::is_same_v<U, Vector3>) {
		return V::VECTOR3;
	} else if constexpr (std::is_same_v<U, Vector3i>) {
		return V::VECTOR3I;
	} else if constexpr (std::is_same_v<U, Transform2D>) {
		return V::TRANSFORM2D;
	} else if constexpr (std::is_same_v<U, Vector4>) {
		return V::VECTOR4;
	} else if constexpr (std::is_same_v<U, Vector4i>) {
		return V::VECTOR4I;
	} else if constexpr (std::is_same_v<U, Plane>) {
		return V::PLANE;
	} else if constexpr (std::is_same_v<U, Quaternion>) {
		return V::QUATERNION;
	} else if constexpr (std::is_same_v<U, AABB>) {
		return V::AABB;
	} else if constexpr (std::is_same_v<U, Basis>) {
		return V::BASIS;
	} else if constexpr (std::is_same_v<U, Transform3D>) {
		return V::TRANSFORM3D;
	} else if constexpr (std::is_same_v<U, Projection>) {
		return V::PROJECTION;
	} else if constexpr (std::is_same_v<U, Color>) {
		return V::COLOR;
	} else if constexpr (std::is_same_v<U, StringName>) {
		return V::STRING_NAME;
	} else if constexpr (std::is_same_v<U, NodePath>) {
		return V::NODE_PATH;
	} else if constexpr (std::is_same_v<U, RID>) {
		return V::RID;
	} else if constexpr (std::is_same_v<U, Callable>) {
		return V::CALLABLE;
	} else if constexpr (std::is_same_v<U, Signal>) {
		return V::SIGNAL;
	} else if constexpr (std::is_same_v<U, Object *>) {
		return V::OBJECT;
	} else if constexpr (std::is_same_v<U, Dictionary>) {
		return V::DICTIONARY;
	} else if constexpr (std::is_same_v<U, Array>) {
		return V::ARRAY;
	} else if constexpr (std::is_same_v<U, PackedByteArray>) {
		return V::PACKED_BYTE_ARRAY;
	} else if constexpr (std::is_same_v<U, PackedInt32Array>) {
		return V::PACKED_INT32_ARRAY;
	} else if constexpr (std::is_same_v<U, PackedInt64Array>) {
		return V::PACKED_INT64_ARRAY;
	} else if constexpr (std::is_same_v<U, PackedFloat32Array>) {
		return V::PACKED_FLOAT32_ARRAY;
	} else if constexpr (std::is_same_v<U, PackedFloat64Array>) {
		return V::PACKED_FLOAT64_ARRAY;
	} else if constexpr (std::is_same_v<U, PackedStringArray>) {
		return V::PACKED_STRING_ARRAY;
	} else if constexpr (std::is_same_v<U, PackedVector2Array>) {
		return V::PACKED_VECTOR2_ARRAY;
	} else if constexpr (std::is_same_v<U, PackedVector3Array>) {
		return V::PACKED_VECTOR3_ARRAY;
	} else if constexpr (std::is_same_v<U, PackedColorArray>) {
		return V::PACKED_COLOR_ARRAY;
	} else {
		static_assert(std::is_same_v<U, PackedVector4Array>, "no Variant type holds this C++ type");
		return V::PACKED_VECTOR4_ARRAY;
	}
}

// The C++ type a Variant keeps for values of T: bool, int64_t, double or T itself.
template <typename T>
using variant_storage_t =
		std::conditional_t<std::is_same_v<std::remove_cvref_t<T>, bool>, bool,
						   std::conditional_t<is_plain_integer_v<std::remove_cvref_t<T>>, int64_t,
											  std::conditional_t<std::is_floating_point_v<std::remove_cvref_t<T>>,
																 double, std::remove_cvref_t<T>>>>;

// The checked reading: converts any Variant to T.
template <typename T>
std::remove_cvref_t<T> variant_cast_arg(const Variant &p_value) {
	using U = std::remove_cvref_t<T>;
	if constexpr (std::is_same_v<U, Variant>) {
		return p_value;
	} else if constexpr (std::is_same_v<U, bool>) {
		return p_value.booleanize();
	} else if constexpr (std::is_same_v<U, uint64_t>) {
		// A float from 2^63 up keeps its magnitude.
		return uint64_t(p_value);
	} else if constexpr (is_plain_integer_v<U>) {
		// Through int64 then the low bits: a float beyond the 32-bit range keeps
		// the low bits of its 64-bit truncation, never an undefined conversion.
		return static_cast<U>(int64_t(p_value));
	} else if constexpr (std::is_floating_point_v<U>) {
		return static_cast<U>(double(p_value));
	} else if constexpr (std::is_same_v<U, String>) {
		return p_value.stringify();
	} else {
		return U(p_value);
	}
}

// The validated reading: the payload of a Variant holding exactly T's Variant type.
template <typename T>
decltype(auto) payload_of(const Variant &p_value) {
	using U = std::remove_cvref_t<T>;
	if constexpr (std::is_same_v<U, Variant>) {
		return static_cast<const Variant &>(p_value);
	} else if constexpr (is_plain_integer_v<U>) {
		return static_cast<U>(VariantInternal::get<int64_t>(p_value));
	} else if constexpr (std::is_floating_point_v<U>) {
		return static_cast<U>(VariantInternal::get<double>(p_value));
	} else if constexpr (is_packed_vector_v<U>) {
		return VariantInternal::get_packed<typename PackedVectorTraits<U>::Element>(p_value);
	} else {
		return VariantInternal::get<U>(p_value);
	}
}

// The pointer reading of a plain argument value.
template <typename T>
decltype(auto) ptr_arg(const void *p_value) {
	using U = std::remove_cvref_t<T>;
	if constexpr (is_plain_integer_v<U>) {
		return static_cast<U>(*static_cast<const int64_t *>(p_value));
	} else if constexpr (std::is_floating_point_v<U>) {
		return static_cast<U>(*static_cast<const double *>(p_value));
	} else {
		return *static_cast<const U *>(p_value);
	}
}

// Widens a result to the type its Variant keeps.
template <typename T>
variant_storage_t<T> to_variant_storage(const T &p_value) {
	return static_cast<variant_storage_t<T>>(p_value);
}

// Stores p_value in r_target: in place when r_target already holds the type (a
// boxed block or a shared handle is reused), else by replacing what it held.
// A packed array always gets a holder of its own, so other Variants that shared
// the old holder keep their array.
template <typename T>
void store_in_variant(Variant &r_target, const T &p_value) {
	using S = variant_storage_t<T>;
	if constexpr (std::is_same_v<S, Variant>) {
		r_target = p_value;
	} else if constexpr (is_packed_vector_v<S> || std::is_same_v<S, Object *>) {
		r_target = Variant(p_value);
	} else {
		if (r_target.get_type() == variant_type_for<S>()) {
			const_cast<S &>(VariantInternal::get<S>(r_target)) = to_variant_storage(p_value);
		} else {
			r_target = Variant(to_variant_storage(p_value));
		}
	}
}

// Writes a result into plain storage already holding a value of its type.
template <typename T>
void store_in_ptr(void *r_target, const T &p_value) {
	*static_cast<variant_storage_t<T> *>(r_target) = to_variant_storage(p_value);
}
