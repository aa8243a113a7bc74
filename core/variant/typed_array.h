#pragma once

// TypedArray<T>: an Array whose element type is fixed at construction to T's.
// A handle like Array (copies share the record); it adds no state, so it
// converts to and from Array freely. Built-in element types name their Variant
// type below; an object class T names itself through T::get_class_static().

#include "core/variant/array.h"

template <typename T>
struct TypedArrayElement {
	static constexpr Variant::Type TYPE = Variant::OBJECT;
	static StringName class_name() { return StringName(T::get_class_static()); }
};

#define TYPED_ARRAY_ELEMENT(m_type, m_variant_type)                                                                    \
	template <>                                                                                                        \
	struct TypedArrayElement<m_type> {                                                                                 \
		static constexpr Variant::Type TYPE = Variant::m_variant_type;                                                 \
		static StringName class_name() { return StringName(); }                                                        \
	};

TYPED_ARRAY_ELEMENT(bool, BOOL)
TYPED_ARRAY_ELEMENT(int64_t, INT)
TYPED_ARRAY_ELEMENT(double, FLOAT)
TYPED_ARRAY_ELEMENT(String, STRING)
TYPED_ARRAY_ELEMENT(StringName, STRING_NAME)
TYPED_ARRAY_ELEMENT(NodePath, NODE_PATH)
TYPED_ARRAY_ELEMENT(Vector2, VECTOR2)
TYPED_ARRAY_ELEMENT(Vector2i, VECTOR2I)
TYPED_ARRAY_ELEMENT(Vector3, VECTOR3)
TYPED_ARRAY_ELEMENT(Vector3i, VECTOR3I)
TYPED_ARRAY_ELEMENT(Plane, PLANE)
TYPED_ARRAY_ELEMENT(Color, COLOR)
TYPED_ARRAY_ELEMENT(::RID, RID)
TYPED_ARRAY_ELEMENT(Callable, CALLABLE)
TYPED_ARRAY_ELEMENT(Array, ARRAY)
TYPED_ARRAY_ELEMENT(Dictionary, DICTIONARY)
TYPED_ARRAY_ELEMENT(PackedVector2Array, PACKED_VECTOR2_ARRAY)

#undef TYPED_ARRAY_ELEMENT

template <typename T>
class TypedArray : public Array {
public:
	TypedArray() { set_typed(TypedArrayElement<T>::TYPE, TypedArrayElement<T>::class_name()); }
	// A new typed array holding p_from's elements, converted; refused elements leave it empty.
	TypedArray(const Array &p_from) : Array(p_from, TypedArrayElement<T>::TYPE, TypedArrayElement<T>::class_name()) {}
};
