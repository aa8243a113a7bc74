#include "core/variant/variant.h"

#include "core/variant/variant_op_internal.h"

// Index reports name the checked expressions as callers know them (the public
// operator and type enumerations), not as this file spells them.
#define OP_FAIL_INDEX_V(m_index, m_size, m_index_str, m_size_str, m_retval)                                            \
	if (uint32_t(m_index) >= uint32_t(m_size)) [[unlikely]] {                                                          \
		err_print_index_error(FUNCTION_STR, __FILE__, __LINE__, int64_t(m_index), int64_t(m_size), m_index_str,        \
							  m_size_str);                                                                             \
		return m_retval;                                                                                               \
	} else                                                                                                             \
		((void)0)

namespace {

constexpr int TYPE_COUNT = Variant::VARIANT_MAX;
constexpr int CELL_COUNT = Variant::OP_MAX * TYPE_COUNT * TYPE_COUNT;

// Static storage: every cell starts empty.
Variant::Type op_result_types[CELL_COUNT];
Variant::OperatorEvaluatorFunc op_evaluators[CELL_COUNT];
Variant::ValidatedOperatorFunc op_validated_evaluators[CELL_COUNT];
Variant::PtrOperatorFunc op_ptr_evaluators[CELL_COUNT];

constexpr const char *OPERATOR_NAMES[Variant::OP_MAX] = {
		"==", "!=", "<",  "<=", ">", ">=", "+", "-",   "*",	 "/",	"unary-", "unary+", "%",
		"**", "<<", ">>", "&",	"|", "^",  "~", "and", "or", "xor", "not",	  "in",
};

int cell_index(int p_op, int p_type_a, int p_type_b) {
	return (p_op * TYPE_COUNT + p_type_a) * TYPE_COUNT + p_type_b;
}

} // namespace

void Variant::evaluate(const Operator &p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
	OP_FAIL_INDEX_V(p_op, OP_MAX, "p_op", "Variant::OP_MAX", );
	const Variant::Type type_a = p_a.get_type();
	OP_FAIL_INDEX_V(type_a, Variant::VARIANT_MAX, "type_a", "Variant::VARIANT_MAX", );
	const Variant::Type type_b = p_b.get_type();
	OP_FAIL_INDEX_V(type_b, Variant::VARIANT_MAX, "type_b", "Variant::VARIANT_MAX", );
	const OperatorEvaluatorFunc evaluator = op_evaluators[cell_index(p_op, type_a, type_b)];
	if (evaluator == nullptr) {
		r_valid = false;
		r_ret = Variant();
		return;
	}
	evaluator(p_a, p_b, r_ret, r_valid);
}

Variant::Type Variant::get_operator_return_type(Operator p_operator, Variant::Type p_type_a, Variant::Type p_type_b) {
	OP_FAIL_INDEX_V(p_operator, OP_MAX, "p_operator", "Variant::OP_MAX", Variant::NIL);
	OP_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, "p_type_a", "Variant::VARIANT_MAX", Variant::NIL);
	OP_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, "p_type_b", "Variant::VARIANT_MAX", Variant::NIL);
	return op_result_types[cell_index(p_operator, p_type_a, p_type_b)];
}

Variant::ValidatedOperatorFunc Variant::get_validated_operator_evaluator(Operator p_operator, Variant::Type p_type_a,
																		 Variant::Type p_type_b) {
	OP_FAIL_INDEX_V(p_operator, OP_MAX, "p_operator", "Variant::OP_MAX", nullptr);
	OP_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, "p_type_a", "Variant::VARIANT_MAX", nullptr);
	OP_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, "p_type_b", "Variant::VARIANT_MAX", nullptr);
	return op_validated_evaluators[cell_index(p_operator, p_type_a, p_type_b)];
}

Variant::PtrOperatorFunc Variant::get_ptr_operator_evaluator(Operator p_operator, Variant::Type p_type_a,
															 Variant::Type p_type_b) {
	OP_FAIL_INDEX_V(p_operator, OP_MAX, "p_operator", "Variant::OP_MAX", nullptr);
	OP_FAIL_INDEX_V(p_type_a, Variant::VARIANT_MAX, "p_type_a", "Variant::VARIANT_MAX", nullptr);
	OP_FAIL_INDEX_V(p_type_b, Variant::VARIANT_MAX, "p_type_b", "Variant::VARIANT_MAX", nullptr);
	return op_ptr_evaluators[cell_index(p_operator, p_type_a, p_type_b)];
}

String Variant::get_operator_name(Operator p_op) {
	OP_FAIL_INDEX_V(p_op, OP_MAX, "p_op", "OP_MAX", String());
	return String(OPERATOR_NAMES[p_op]);
}

void register_operator_cell(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b,
							Variant::Type p_return, Variant::OperatorEvaluatorFunc p_evaluator,
							Variant::ValidatedOperatorFunc p_validated, Variant::PtrOperatorFunc p_ptr) {
	const int index = cell_index(p_op, p_type_a, p_type_b);
	op_result_types[index] = p_return;
	op_evaluators[index] = p_evaluator;
	op_validated_evaluators[index] = p_validated;
	op_ptr_evaluators[index] = p_ptr;
}

void Variant::register_operator_table() {
	for (int i = 0; i < CELL_COUNT; i++) {
		op_result_types[i] = Variant::NIL;
		op_evaluators[i] = nullptr;
		op_validated_evaluators[i] = nullptr;
		op_ptr_evaluators[i] = nullptr;
	}
	register_compare_operators();
	register_divide_operators();
	register_add_operators();
	register_multiply_operators();
	register_logic_operators();
	register_contains_operators();
	register_string_format_operators();
}
