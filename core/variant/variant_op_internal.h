#pragma once

// Building blocks of the operator families, for the variant_op_*.cpp files only.
//
// A rule is a struct with a static compute(const A &, const B &) that returns the
// result value; OperatorForms turns it into the three evaluator forms, reading
// each operand as the C++ type of its cell without checking it.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"

#include <type_traits>

// Stores one cell of the operator table; for the family registrations only.
void register_operator_cell(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b,
							Variant::Type p_return, Variant::OperatorEvaluatorFunc p_evaluator,
							Variant::ValidatedOperatorFunc p_validated, Variant::PtrOperatorFunc p_ptr);

void register_compare_operators();
void register_divide_operators();
void register_add_operators();
void register_multiply_operators();
void register_logic_operators();
void register_contains_operators();
void register_string_format_operators();

// The operand type of NIL cells: never read.
struct NilOperand {};

template <typename T>
struct IsPackedArray : std::false_type {
	using Element = void;
};
template <typename E>
struct IsPackedArray<Vector<E>> : std::true_type {
	using Element = E;
};

// The value a Variant of the cell's type holds, as the type T.
template <typename T>
const T &operand_value(const Variant &p_variant) {
	if constexpr (IsPackedArray<T>::value) {
		return VariantInternal::get_packed<typename IsPackedArray<T>::Element>(p_variant);
	} else {
		return VariantInternal::get<T>(p_variant);
	}
}

// The Variant type that holds results of the C++ type T.
template <typename T>
constexpr Variant::Type variant_type_of() {
	if constexpr (std::is_same_v<T, bool>) {
		return Variant::BOOL;
	} else if constexpr (std::is_same_v<T, int64_t>) {
		return Variant::INT;
	} else if constexpr (std::is_same_v<T, double>) {
		return Variant::FLOAT;
	} else if constexpr (std::is_same_v<T, String>) {
		return Variant::STRING;
	} else if constexpr (std::is_same_v<T, Vector2>) {
		return Variant::VECTOR2;
	} else if constexpr (std::is_same_v<T, Vector2i>) {
		return Variant::VECTOR2I;
	} else if constexpr (std::is_same_v<T, Vector3>) {
		return Variant::VECTOR3;
	} else if constexpr (std::is_same_v<T, Vector3i>) {
		return Variant::VECTOR3I;
	} else if constexpr (std::is_same_v<T, Vector4>) {
		return Variant::VECTOR4;
	} else if constexpr (std::is_same_v<T, Vector4i>) {
		return Variant::VECTOR4I;
	} else if constexpr (std::is_same_v<T, Quaternion>) {
		return Variant::QUATERNION;
	} else if constexpr (std::is_same_v<T, Color>) {
		return Variant::COLOR;
	} else if constexpr (std::is_same_v<T, Basis>) {
		return Variant::BASIS;
	} else if constexpr (std::is_same_v<T, Transform2D>) {
		return Variant::TRANSFORM2D;
	} else {
		static_assert(std::is_same_v<T, Transform3D>, "no Variant type registered for this result");
		return Variant::TRANSFORM3D;
	}
}

// Stores p_value in r_ret: in place when r_ret already holds the type, else
// releasing what it held and retyping it.
template <typename T>
void write_result(Variant *r_ret, const T &p_value) {
	if (r_ret->get_type() == variant_type_of<T>()) {
		const_cast<T &>(VariantInternal::get<T>(*r_ret)) = p_value;
	} else {
		*r_ret = Variant(p_value);
	}
}

template <typename Rule, typename A, typename B>
struct OperatorForms {
	using Result = std::decay_t<decltype(Rule::compute(std::declval<const A &>(), std::declval<const B &>()))>;

	static void evaluate(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
		write_result(&r_ret, Rule::compute(operand_value<A>(p_a), operand_value<B>(p_b)));
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_a, const Variant *p_b, Variant *r_ret) {
		write_result(r_ret, Rule::compute(operand_value<A>(*p_a), operand_value<B>(*p_b)));
	}
	static void ptr_evaluate(const void *p_a, const void *p_b, void *r_ret) {
		*static_cast<Result *>(r_ret) = Rule::compute(*static_cast<const A *>(p_a), *static_cast<const B *>(p_b));
	}
};

// Stores the cell of an evaluator class with static evaluate, validated_evaluate,
// ptr_evaluate and a Result type.
template <typename Forms>
void register_op(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b) {
	register_operator_cell(p_op, p_type_a, p_type_b, variant_type_of<typename Forms::Result>(), &Forms::evaluate,
						   &Forms::validated_evaluate, &Forms::ptr_evaluate);
}

// An int combined with an integer vector (or dividing one) is cut to its low 32 bits.
inline int32_t low_32_bits(int64_t p_value) {
	return int32_t(uint32_t(uint64_t(p_value)));
}

template <typename V>
constexpr int component_count() {
	if constexpr (std::is_same_v<V, Vector2> || std::is_same_v<V, Vector2i>) {
		return 2;
	} else if constexpr (std::is_same_v<V, Vector3> || std::is_same_v<V, Vector3i>) {
		return 3;
	} else {
		return 4;
	}
}

// The float vector of the same size as the integer vector V.
template <typename V>
using FloatVectorOf = std::conditional_t<std::is_same_v<V, Vector2i>, Vector2,
										 std::conditional_t<std::is_same_v<V, Vector3i>, Vector3, Vector4>>;
