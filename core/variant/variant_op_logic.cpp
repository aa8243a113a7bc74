// The logical and bitwise families. Logical operators read their operands as
// truth values (false exactly for a type's default value) and give a bool;
// bitwise operators work on int only. No evaluator here fails or prints.
//
// The truth of an Object operand depends on the form: the Variant forms resolve
// the held id, so a freed object is false; the pointer form only has a raw
// pointer and counts any non-null one as an object, so its caller must pass a
// live one.

#include "core/object/object.h"
#include "core/variant/variant_op_internal.h"
#include "core/variant/variant_type_list.h"

namespace {

template <typename T>
bool value_truth(const T &p_value) {
	if constexpr (std::is_same_v<T, ::RID> || std::is_same_v<T, Callable> || std::is_same_v<T, Signal>) {
		return !p_value.is_null();
	} else if constexpr (requires { p_value.is_empty(); }) {
		return !p_value.is_empty();
	} else {
		return !(p_value == T());
	}
}

// The truth of an operand of the cell type T, from a Variant or from a raw value.
template <typename T>
struct Truth {
	static bool of(const Variant &p_operand) { return value_truth(operand_value<T>(p_operand)); }
	static bool of_raw(const void *p_operand) { return value_truth(*static_cast<const T *>(p_operand)); }
};

template <>
struct Truth<NilOperand> {
	static bool of(const Variant &) { return false; }
	static bool of_raw(const void *) { return false; }
};

template <>
struct Truth<Object> {
	static bool of(const Variant &p_operand) { return p_operand.get_validated_object() != nullptr; }
	static bool of_raw(const void *p_operand) {
		return p_operand != nullptr && *static_cast<Object *const *>(p_operand) != nullptr;
	}
};

struct AndRule {
	static bool apply(bool p_a, bool p_b) { return p_a && p_b; }
};
struct OrRule {
	static bool apply(bool p_a, bool p_b) { return p_a || p_b; }
};
struct XorRule {
	static bool apply(bool p_a, bool p_b) { return p_a != p_b; }
};
// Unary: the right operand is NIL, whose truth is never consulted.
struct NotRule {
	static bool apply(bool p_a, bool) { return !p_a; }
};

// Both operands are always examined: there is no short-circuit at this level.
template <typename Rule, typename A, typename B>
struct LogicForms {
	using Result = bool;
	static void evaluate(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
		write_result(&r_ret, Rule::apply(Truth<A>::of(p_a), Truth<B>::of(p_b)));
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_a, const Variant *p_b, Variant *r_ret) {
		write_result(r_ret, Rule::apply(Truth<A>::of(*p_a), Truth<B>::of(*p_b)));
	}
	static void ptr_evaluate(const void *p_a, const void *p_b, void *r_ret) {
		*static_cast<bool *>(r_ret) = Rule::apply(Truth<A>::of_raw(p_a), Truth<B>::of_raw(p_b));
	}
};

template <typename A, typename B>
using OperatorEvaluatorAnd = LogicForms<AndRule, A, B>;
template <typename A, typename B>
using OperatorEvaluatorOr = LogicForms<OrRule, A, B>;
template <typename A, typename B>
using OperatorEvaluatorXor = LogicForms<XorRule, A, B>;
template <typename A>
using OperatorEvaluatorNot = LogicForms<NotRule, A, NilOperand>;

// Shift counts are the low six bits of the right operand, so every int is a
// valid count; the shifts run on the unsigned pattern (left) or as an
// arithmetic shift (right), neither of which can overflow.
unsigned shift_count(int64_t p_count) {
	return unsigned(uint64_t(p_count) & 63u);
}

struct ShiftLeftRule {
	static int64_t compute(int64_t p_a, int64_t p_b) { return int64_t(uint64_t(p_a) << shift_count(p_b)); }
};
struct ShiftRightRule {
	static int64_t compute(int64_t p_a, int64_t p_b) { return p_a >> shift_count(p_b); }
};
struct BitAndRule {
	static int64_t compute(int64_t p_a, int64_t p_b) { return p_a & p_b; }
};
struct BitOrRule {
	static int64_t compute(int64_t p_a, int64_t p_b) { return p_a | p_b; }
};
struct BitXorRule {
	static int64_t compute(int64_t p_a, int64_t p_b) { return p_a ^ p_b; }
};

// Unary: the right operand is never read, in any form.
struct OperatorEvaluatorBitNegate {
	using Result = int64_t;
	static void evaluate(const Variant &p_a, const Variant &, Variant &r_ret, bool &r_valid) {
		write_result(&r_ret, ~operand_value<int64_t>(p_a));
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_a, const Variant *, Variant *r_ret) {
		write_result(r_ret, ~operand_value<int64_t>(*p_a));
	}
	static void ptr_evaluate(const void *p_a, const void *, void *r_ret) {
		*static_cast<int64_t *>(r_ret) = ~*static_cast<const int64_t *>(p_a);
	}
};

// The five types that and, or and xor accept.
#define ZV_LOGIC_OPERANDS(X)                                                                                           \
	X(NIL, NilOperand)                                                                                                 \
	X(BOOL, bool)                                                                                                      \
	X(INT, int64_t)                                                                                                    \
	X(FLOAT, double)                                                                                                   \
	X(OBJECT, Object)

// Nil with nil has `or` only.
template <typename A, typename B>
void register_logic_pair(Variant::Type p_a, Variant::Type p_b) {
	register_op<OperatorEvaluatorOr<A, B>>(Variant::OP_OR, p_a, p_b);
	if (p_a == Variant::NIL && p_b == Variant::NIL) {
		return;
	}
	register_op<OperatorEvaluatorAnd<A, B>>(Variant::OP_AND, p_a, p_b);
	register_op<OperatorEvaluatorXor<A, B>>(Variant::OP_XOR, p_a, p_b);
}

#define ZV_REGISTER_LOGIC_RIGHT(m_type, m_cpp) register_logic_pair<A, m_cpp>(p_a, Variant::m_type);

template <typename A>
void register_logic_left(Variant::Type p_a) {
	ZV_LOGIC_OPERANDS(ZV_REGISTER_LOGIC_RIGHT)
}

#define ZV_REGISTER_LOGIC_LEFT(m_type, m_cpp) register_logic_left<m_cpp>(Variant::m_type);
#define ZV_REGISTER_NOT(m_type, m_cpp)                                                                                 \
	register_op<OperatorEvaluatorNot<m_cpp>>(Variant::OP_NOT, Variant::m_type, Variant::NIL);

using OperatorEvaluatorShiftLeft = OperatorForms<ShiftLeftRule, int64_t, int64_t>;
using OperatorEvaluatorShiftRight = OperatorForms<ShiftRightRule, int64_t, int64_t>;
using OperatorEvaluatorBitAnd = OperatorForms<BitAndRule, int64_t, int64_t>;
using OperatorEvaluatorBitOr = OperatorForms<BitOrRule, int64_t, int64_t>;
using OperatorEvaluatorBitXor = OperatorForms<BitXorRule, int64_t, int64_t>;

} // namespace

void register_logic_operators() {
	ZV_LOGIC_OPERANDS(ZV_REGISTER_LOGIC_LEFT)
	ZV_REGISTER_NOT(NIL, NilOperand)
	ZV_REGISTER_NOT(OBJECT, Object)
	ZV_VALUE_TYPES(ZV_REGISTER_NOT)

	register_op<OperatorEvaluatorShiftLeft>(Variant::OP_SHIFT_LEFT, Variant::INT, Variant::INT);
	register_op<OperatorEvaluatorShiftRight>(Variant::OP_SHIFT_RIGHT, Variant::INT, Variant::INT);
	register_op<OperatorEvaluatorBitAnd>(Variant::OP_BIT_AND, Variant::INT, Variant::INT);
	register_op<OperatorEvaluatorBitOr>(Variant::OP_BIT_OR, Variant::INT, Variant::INT);
	register_op<OperatorEvaluatorBitXor>(Variant::OP_BIT_XOR, Variant::INT, Variant::INT);
	register_op<OperatorEvaluatorBitNegate>(Variant::OP_BIT_NEGATE, Variant::INT, Variant::NIL);
}
