#pragma once

// Evaluator forms of the addition and multiplication families, whose results
// include the boxed math types, Array and the packed arrays.
//
// Every form computes its value before it touches the result, so a result that
// is also an operand still receives the value of the operands as they were.
// A packed-array result gets a holder of its own in both Variant forms: copies
// of a packed Variant share one holder, so writing into the holder the result
// already has would change every copy of an earlier result too.

#include "core/variant/variant_op_internal.h"

template <typename E>
constexpr Variant::Type packed_type_of() {
	if constexpr (std::is_same_v<E, uint8_t>) {
		return Variant::PACKED_BYTE_ARRAY;
	} else if constexpr (std::is_same_v<E, int32_t>) {
		return Variant::PACKED_INT32_ARRAY;
	} else if constexpr (std::is_same_v<E, int64_t>) {
		return Variant::PACKED_INT64_ARRAY;
	} else if constexpr (std::is_same_v<E, float>) {
		return Variant::PACKED_FLOAT32_ARRAY;
	} else if constexpr (std::is_same_v<E, double>) {
		return Variant::PACKED_FLOAT64_ARRAY;
	} else if constexpr (std::is_same_v<E, String>) {
		return Variant::PACKED_STRING_ARRAY;
	} else if constexpr (std::is_same_v<E, Vector2>) {
		return Variant::PACKED_VECTOR2_ARRAY;
	} else if constexpr (std::is_same_v<E, Vector3>) {
		return Variant::PACKED_VECTOR3_ARRAY;
	} else if constexpr (std::is_same_v<E, Color>) {
		return Variant::PACKED_COLOR_ARRAY;
	} else {
		static_assert(std::is_same_v<E, Vector4>, "no packed array of this element");
		return Variant::PACKED_VECTOR4_ARRAY;
	}
}

// The Variant type that holds arithmetic results of the C++ type T.
template <typename T>
constexpr Variant::Type arithmetic_type_of() {
	if constexpr (IsPackedArray<T>::value) {
		return packed_type_of<typename IsPackedArray<T>::Element>();
	} else if constexpr (std::is_same_v<T, Rect2>) {
		return Variant::RECT2;
	} else if constexpr (std::is_same_v<T, Plane>) {
		return Variant::PLANE;
	} else if constexpr (std::is_same_v<T, AABB>) {
		return Variant::AABB;
	} else if constexpr (std::is_same_v<T, Projection>) {
		return Variant::PROJECTION;
	} else if constexpr (std::is_same_v<T, Array>) {
		return Variant::ARRAY;
	} else {
		return variant_type_of<T>();
	}
}

// Overwrites a result of the right type in place (an Array handle is rebound,
// never written through); retypes any other result.
template <typename T>
void store_arithmetic_result(Variant *r_ret, const T &p_value) {
	if constexpr (IsPackedArray<T>::value) {
		*r_ret = Variant(p_value);
	} else if (r_ret->get_type() == arithmetic_type_of<T>()) {
		const_cast<T &>(VariantInternal::get<T>(*r_ret)) = p_value;
	} else {
		*r_ret = Variant(p_value);
	}
}

// The operand of a cell as the type T; the right side of a unary cell is never read.
template <typename T>
decltype(auto) arithmetic_operand(const Variant &p_variant) {
	if constexpr (std::is_same_v<T, NilOperand>) {
		return NilOperand();
	} else {
		return operand_value<T>(p_variant);
	}
}

template <typename T>
decltype(auto) arithmetic_raw_operand(const void *p_raw) {
	if constexpr (std::is_same_v<T, NilOperand>) {
		return NilOperand();
	} else {
		return *static_cast<const T *>(p_raw);
	}
}

template <typename Rule, typename A, typename B>
struct ArithmeticForms {
	using Result = std::decay_t<decltype(Rule::compute(std::declval<const A &>(), std::declval<const B &>()))>;

	static void evaluate(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
		validated_evaluate(&p_a, &p_b, &r_ret);
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_a, const Variant *p_b, Variant *r_ret) {
		store_arithmetic_result(r_ret, Rule::compute(arithmetic_operand<A>(*p_a), arithmetic_operand<B>(*p_b)));
	}
	static void ptr_evaluate(const void *p_a, const void *p_b, void *r_ret) {
		*static_cast<Result *>(r_ret) = Rule::compute(arithmetic_raw_operand<A>(p_a), arithmetic_raw_operand<B>(p_b));
	}
};

template <typename Forms>
void register_arithmetic(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b) {
	register_operator_cell(p_op, p_type_a, p_type_b, arithmetic_type_of<typename Forms::Result>(), &Forms::evaluate,
						   &Forms::validated_evaluate, &Forms::ptr_evaluate);
}

template <typename V>
constexpr bool is_integer_vector_v =
		std::is_same_v<V, Vector2i> || std::is_same_v<V, Vector3i> || std::is_same_v<V, Vector4i>;
