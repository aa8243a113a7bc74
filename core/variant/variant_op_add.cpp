// The addition, subtraction, sign and concatenation families.
//
// Integers wrap on overflow; an int with a float is computed in doubles; the
// math types work per component in their own precision, Color included (no
// clamping). Concatenations build a new value and never change an operand.

#include "core/variant/variant_op_arithmetic.h"

namespace {

template <bool SUBTRACT>
struct SumRule {
	template <typename A, typename B>
	static auto compute(const A &p_a, const B &p_b) {
		if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>) {
			return SUBTRACT ? wrapping_sub(p_a, p_b) : wrapping_add(p_a, p_b);
		} else if constexpr (std::is_arithmetic_v<A>) {
			return SUBTRACT ? double(p_a) - double(p_b) : double(p_a) + double(p_b);
		} else if constexpr (std::is_same_v<A, Color>) {
			return SUBTRACT ? Color(p_a.r - p_b.r, p_a.g - p_b.g, p_a.b - p_b.b, p_a.a - p_b.a)
							: Color(p_a.r + p_b.r, p_a.g + p_b.g, p_a.b + p_b.b, p_a.a + p_b.a);
		} else {
			return SUBTRACT ? p_a - p_b : p_a + p_b;
		}
	}
};

// A Color negates to its inverse, (1 - r, 1 - g, 1 - b, 1 - a).
struct NegateRule {
	template <typename A>
	static A compute(const A &p_a, NilOperand) {
		if constexpr (std::is_same_v<A, int64_t>) {
			return wrapping_neg(p_a);
		} else if constexpr (std::is_same_v<A, Color>) {
			return Color(1.0f - p_a.r, 1.0f - p_a.g, 1.0f - p_a.b, 1.0f - p_a.a);
		} else {
			return -p_a;
		}
	}
};

struct PositiveRule {
	template <typename A>
	static A compute(const A &p_a, NilOperand) {
		return p_a;
	}
};

struct ConcatStringRule {
	template <typename A, typename B>
	static String compute(const A &p_a, const B &p_b) {
		return String(p_a) + String(p_b);
	}
};

// Typed only when both sides carry the same element type; elements are shared,
// not validated again, and the result is writable whatever the operands are.
struct ConcatArrayRule {
	static Array compute(const Array &p_a, const Array &p_b) {
		Array sum;
		if (p_a.is_typed() && p_a.is_same_typed(p_b)) {
			sum.set_typed(p_a.get_typed_builtin(), p_a.get_typed_class_name());
		}
		const int left_size = p_a.size();
		const int right_size = p_b.size();
		sum.resize(left_size + right_size);
		for (int i = 0; i < left_size; i++) {
			sum[i] = p_a[i];
		}
		for (int i = 0; i < right_size; i++) {
			sum[left_size + i] = p_b[i];
		}
		return sum;
	}
};

// The sum shares the left operand's storage when the right one is empty.
struct ConcatPackedRule {
	template <typename E>
	static Vector<E> compute(const Vector<E> &p_a, const Vector<E> &p_b) {
		Vector<E> sum = p_a;
		sum.append_array(p_b);
		return sum;
	}
};

template <typename A, typename B>
using OperatorEvaluatorAdd = ArithmeticForms<SumRule<false>, A, B>;
template <typename A, typename B>
using OperatorEvaluatorSubtract = ArithmeticForms<SumRule<true>, A, B>;
template <typename A>
using OperatorEvaluatorNegate = ArithmeticForms<NegateRule, A, NilOperand>;
template <typename A>
using OperatorEvaluatorPositive = ArithmeticForms<PositiveRule, A, NilOperand>;
template <typename A, typename B>
using OperatorEvaluatorConcatString = ArithmeticForms<ConcatStringRule, A, B>;
using OperatorEvaluatorConcatArray = ArithmeticForms<ConcatArrayRule, Array, Array>;
template <typename E>
using OperatorEvaluatorConcatPacked = ArithmeticForms<ConcatPackedRule, Vector<E>, Vector<E>>;

// Types added to and subtracted from themselves, per component.
#define ZV_COMPONENT_SUMMED(X)                                                                                         \
	X(VECTOR2, Vector2)                                                                                                \
	X(VECTOR2I, Vector2i)                                                                                              \
	X(VECTOR3, Vector3)                                                                                                \
	X(VECTOR3I, Vector3i)                                                                                              \
	X(VECTOR4, Vector4)                                                                                                \
	X(VECTOR4I, Vector4i)                                                                                              \
	X(QUATERNION, Quaternion)                                                                                          \
	X(COLOR, Color)

// Types with both signs: the numbers, the summed types and Plane.
#define ZV_SIGNED(X)                                                                                                   \
	X(INT, int64_t)                                                                                                    \
	X(FLOAT, double)                                                                                                   \
	X(PLANE, Plane)                                                                                                    \
	ZV_COMPONENT_SUMMED(X)

#define ZV_REGISTER_SUMMED(m_type, m_cpp) register_sum_pair<m_cpp, m_cpp>(Variant::m_type, Variant::m_type);

#define ZV_REGISTER_SIGNED(m_type, m_cpp)                                                                              \
	register_arithmetic<OperatorEvaluatorNegate<m_cpp>>(Variant::OP_NEGATE, Variant::m_type, Variant::NIL);            \
	register_arithmetic<OperatorEvaluatorPositive<m_cpp>>(Variant::OP_POSITIVE, Variant::m_type, Variant::NIL);

template <typename A, typename B>
void register_sum_pair(Variant::Type p_a, Variant::Type p_b) {
	register_arithmetic<OperatorEvaluatorAdd<A, B>>(Variant::OP_ADD, p_a, p_b);
	register_arithmetic<OperatorEvaluatorSubtract<A, B>>(Variant::OP_SUBTRACT, p_a, p_b);
}

void register_concat_packed(Variant::Type p_type) {
	visit_packed(p_type, [p_type]<typename E>() {
		register_arithmetic<OperatorEvaluatorConcatPacked<E>>(Variant::OP_ADD, p_type, p_type);
	});
}

} // namespace

void register_add_operators() {
	register_sum_pair<int64_t, int64_t>(Variant::INT, Variant::INT);
	register_sum_pair<int64_t, double>(Variant::INT, Variant::FLOAT);
	register_sum_pair<double, int64_t>(Variant::FLOAT, Variant::INT);
	register_sum_pair<double, double>(Variant::FLOAT, Variant::FLOAT);
	ZV_COMPONENT_SUMMED(ZV_REGISTER_SUMMED)
	ZV_SIGNED(ZV_REGISTER_SIGNED)
	register_arithmetic<OperatorEvaluatorConcatString<String, String>>(Variant::OP_ADD, Variant::STRING,
																	   Variant::STRING);
	register_arithmetic<OperatorEvaluatorConcatString<String, StringName>>(Variant::OP_ADD, Variant::STRING,
																		   Variant::STRING_NAME);
	register_arithmetic<OperatorEvaluatorConcatString<StringName, String>>(Variant::OP_ADD, Variant::STRING_NAME,
																		   Variant::STRING);
	register_arithmetic<OperatorEvaluatorConcatString<StringName, StringName>>(Variant::OP_ADD, Variant::STRING_NAME,
																			   Variant::STRING_NAME);
	register_arithmetic<OperatorEvaluatorConcatArray>(Variant::OP_ADD, Variant::ARRAY, Variant::ARRAY);
	for (int type = Variant::PACKED_BYTE_ARRAY; type <= Variant::PACKED_VECTOR4_ARRAY; type++) {
		register_concat_packed(Variant::Type(type));
	}
}
