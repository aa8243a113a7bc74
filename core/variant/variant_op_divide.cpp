// The division, integer remainder and power families.
//
// Integer division and remainder check the divisor in the plain form only; the
// validated and pointer forms leave that to the caller, but never trap: a zero
// divisor gives 0 there, and the most negative value by -1 wraps (remainder 0).

#include "core/variant/variant_op_internal.h"

#include <cmath>

namespace {

constexpr const char *DIVISION_BY_ZERO = "Division by zero error";
constexpr const char *MODULO_BY_ZERO = "Modulo by zero error";

// Truncated toward zero; INT64_MIN / -1 wraps to INT64_MIN.
int64_t division_i64(int64_t p_dividend, int64_t p_divisor) {
	if (p_divisor == 0) {
		return 0;
	}
	if (p_divisor == -1) {
		return wrapping_neg(p_dividend);
	}
	return p_dividend / p_divisor;
}

// Has the sign of the dividend; 0 for a divisor of 0 or -1.
int64_t remainder_i64(int64_t p_dividend, int64_t p_divisor) {
	if (p_divisor == 0 || p_divisor == -1) {
		return 0;
	}
	return p_dividend % p_divisor;
}

template <typename V>
bool has_zero_component(const V &p_value) {
	for (int i = 0; i < component_count<V>(); i++) {
		if (p_value[i] == 0) {
			return true;
		}
	}
	return false;
}

template <typename V>
FloatVectorOf<V> divide_by_float(const V &p_a, float p_divisor) {
	FloatVectorOf<V> result;
	for (int i = 0; i < component_count<V>(); i++) {
		result[i] = float(p_a[i]) / p_divisor;
	}
	return result;
}

Color divide_color(const Color &p_a, const Color &p_b) {
	return Color(p_a.r / p_b.r, p_a.g / p_b.g, p_a.b / p_b.b, p_a.a / p_b.a);
}

Color divide_color(const Color &p_a, float p_b) {
	return Color(p_a.r / p_b, p_a.g / p_b, p_a.b / p_b, p_a.a / p_b);
}

// Integer quotients and remainders; is_zero tells the divisor the plain form refuses.
struct IntDivideRule {
	static int64_t compute(int64_t p_a, int64_t p_b) { return division_i64(p_a, p_b); }
	static bool is_zero(int64_t p_b) { return p_b == 0; }
};

struct IntModuleRule {
	static int64_t compute(int64_t p_a, int64_t p_b) { return remainder_i64(p_a, p_b); }
	static bool is_zero(int64_t p_b) { return p_b == 0; }
};

struct VectorIntDivideRule {
	template <typename V>
	static V compute(const V &p_a, const V &p_b) {
		return p_a / p_b;
	}
	template <typename V>
	static V compute(const V &p_a, int64_t p_b) {
		return p_a / low_32_bits(p_b);
	}
	template <typename V>
	static FloatVectorOf<V> compute(const V &p_a, double p_b) {
		return divide_by_float(p_a, float(p_b));
	}
	template <typename V>
	static bool is_zero(const V &p_b) {
		return has_zero_component(p_b);
	}
	static bool is_zero(int64_t p_b) { return low_32_bits(p_b) == 0; }
	static bool is_zero(double p_b) { return p_b == 0.0; }
};

struct VectorIntModuleRule {
	template <typename V>
	static V compute(const V &p_a, const V &p_b) {
		return p_a % p_b;
	}
	template <typename V>
	static V compute(const V &p_a, int64_t p_b) {
		return p_a % low_32_bits(p_b);
	}
	template <typename V>
	static bool is_zero(const V &p_b) {
		return has_zero_component(p_b);
	}
	static bool is_zero(int64_t p_b) { return low_32_bits(p_b) == 0; }
};

// The plain form refuses a zero divisor with the error text in the result.
template <typename Rule, typename A, typename B, const char *const *MESSAGE>
struct CheckedForms : OperatorForms<Rule, A, B> {
	static void evaluate(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
		if (Rule::is_zero(operand_value<B>(p_b))) {
			r_ret = Variant(String(*MESSAGE));
			r_valid = false;
			return;
		}
		OperatorForms<Rule, A, B>::evaluate(p_a, p_b, r_ret, r_valid);
	}
};

template <typename A, typename B>
using OperatorEvaluatorDivideChecked =
		CheckedForms<std::conditional_t<std::is_same_v<A, int64_t>, IntDivideRule, VectorIntDivideRule>, A, B,
					 &DIVISION_BY_ZERO>;
template <typename A, typename B>
using OperatorEvaluatorModuleChecked =
		CheckedForms<std::conditional_t<std::is_same_v<A, int64_t>, IntModuleRule, VectorIntModuleRule>, A, B,
					 &MODULO_BY_ZERO>;

// A scalar divisor of a math value is a 32-bit float; int with float is 64-bit.
struct DivideRule {
	template <typename A, typename B>
	static auto compute(const A &p_a, const B &p_b) {
		if constexpr (std::is_arithmetic_v<A>) {
			return double(p_a) / double(p_b);
		} else if constexpr (std::is_same_v<A, Color>) {
			if constexpr (std::is_same_v<B, Color>) {
				return divide_color(p_a, p_b);
			} else {
				return divide_color(p_a, float(p_b));
			}
		} else if constexpr (std::is_same_v<A, B>) {
			return p_a / p_b;
		} else {
			return p_a / float(p_b);
		}
	}
};

struct PowerRule {
	template <typename A, typename B>
	static auto compute(const A &p_a, const B &p_b) {
		const double power = std::pow(double(p_a), double(p_b));
		if constexpr (std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>) {
			return double_to_int64(power);
		} else {
			return power;
		}
	}
};

template <typename A, typename B>
using OperatorEvaluatorDivide = OperatorForms<DivideRule, A, B>;
template <typename A, typename B>
using OperatorEvaluatorPower = OperatorForms<PowerRule, A, B>;

// Left types divided by a scalar (int and float) with a float result.
#define ZV_SCALAR_DIVIDED(X)                                                                                           \
	X(VECTOR2, Vector2)                                                                                                \
	X(VECTOR3, Vector3)                                                                                                \
	X(VECTOR4, Vector4)                                                                                                \
	X(QUATERNION, Quaternion)                                                                                          \
	X(COLOR, Color)                                                                                                    \
	X(BASIS, Basis)                                                                                                    \
	X(TRANSFORM2D, Transform2D)                                                                                        \
	X(TRANSFORM3D, Transform3D)

// Left types also divided by themselves, component by component.
#define ZV_SELF_DIVIDED(X)                                                                                             \
	X(VECTOR2, Vector2)                                                                                                \
	X(VECTOR3, Vector3)                                                                                                \
	X(VECTOR4, Vector4)                                                                                                \
	X(COLOR, Color)

#define ZV_INTEGER_VECTORS(X)                                                                                          \
	X(VECTOR2I, Vector2i)                                                                                              \
	X(VECTOR3I, Vector3i)                                                                                              \
	X(VECTOR4I, Vector4i)

#define ZV_REGISTER_SCALAR_DIVIDED(m_type, m_cpp)                                                                      \
	register_op<OperatorEvaluatorDivide<m_cpp, int64_t>>(Variant::OP_DIVIDE, Variant::m_type, Variant::INT);           \
	register_op<OperatorEvaluatorDivide<m_cpp, double>>(Variant::OP_DIVIDE, Variant::m_type, Variant::FLOAT);

#define ZV_REGISTER_SELF_DIVIDED(m_type, m_cpp)                                                                        \
	register_op<OperatorEvaluatorDivide<m_cpp, m_cpp>>(Variant::OP_DIVIDE, Variant::m_type, Variant::m_type);

#define ZV_REGISTER_INTEGER_VECTOR(m_type, m_cpp)                                                                      \
	register_op<OperatorEvaluatorDivideChecked<m_cpp, m_cpp>>(Variant::OP_DIVIDE, Variant::m_type, Variant::m_type);   \
	register_op<OperatorEvaluatorDivideChecked<m_cpp, int64_t>>(Variant::OP_DIVIDE, Variant::m_type, Variant::INT);    \
	register_op<OperatorEvaluatorDivideChecked<m_cpp, double>>(Variant::OP_DIVIDE, Variant::m_type, Variant::FLOAT);   \
	register_op<OperatorEvaluatorModuleChecked<m_cpp, m_cpp>>(Variant::OP_MODULE, Variant::m_type, Variant::m_type);   \
	register_op<OperatorEvaluatorModuleChecked<m_cpp, int64_t>>(Variant::OP_MODULE, Variant::m_type, Variant::INT);

template <typename A, typename B>
void register_number_pair(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluatorDivide<A, B>>(Variant::OP_DIVIDE, p_a, p_b);
	register_op<OperatorEvaluatorPower<A, B>>(Variant::OP_POWER, p_a, p_b);
}

} // namespace

void register_divide_operators() {
	register_op<OperatorEvaluatorDivideChecked<int64_t, int64_t>>(Variant::OP_DIVIDE, Variant::INT, Variant::INT);
	register_op<OperatorEvaluatorModuleChecked<int64_t, int64_t>>(Variant::OP_MODULE, Variant::INT, Variant::INT);
	register_op<OperatorEvaluatorPower<int64_t, int64_t>>(Variant::OP_POWER, Variant::INT, Variant::INT);
	register_number_pair<int64_t, double>(Variant::INT, Variant::FLOAT);
	register_number_pair<double, int64_t>(Variant::FLOAT, Variant::INT);
	register_number_pair<double, double>(Variant::FLOAT, Variant::FLOAT);
	ZV_SCALAR_DIVIDED(ZV_REGISTER_SCALAR_DIVIDED)
	ZV_SELF_DIVIDED(ZV_REGISTER_SELF_DIVIDED)
	ZV_INTEGER_VECTORS(ZV_REGISTER_INTEGER_VECTOR)
}
