#pragma once

// The operator table of Variant: one cell per (operator, left type, right type),
// each holding a result type and three evaluator forms.
//
// The tables are filled once by register_operator_table on the main thread at
// start-up and only read afterwards, so dispatch and the look-ups take no lock.
// A cell whose result type is NIL holds no operation; a filled cell always has
// all three evaluators.

#include "core/variant/variant.h"

struct VariantOp {
	// The numbers are published to scripts: never reorder. Any int is a valid value,
	// so callers may pass out-of-range operators for the checks to report.
	enum Operator : int {
		OP_EQUAL,
		OP_NOT_EQUAL,
		OP_LESS,
		OP_LESS_EQUAL,
		OP_GREATER,
		OP_GREATER_EQUAL,
		OP_ADD,
		OP_SUBTRACT,
		OP_MULTIPLY,
		OP_DIVIDE,
		OP_NEGATE,
		OP_POSITIVE,
		OP_MODULE,
		OP_POWER,
		OP_SHIFT_LEFT,
		OP_SHIFT_RIGHT,
		OP_BIT_AND,
		OP_BIT_OR,
		OP_BIT_XOR,
		OP_BIT_NEGATE,
		OP_AND,
		OP_OR,
		OP_XOR,
		OP_NOT,
		OP_IN,
		OP_MAX
	};

	// Reads operands of the cell's types unchecked, retypes the result to the cell's
	// result type and sets the validity flag (false only for a failed operation).
	typedef void (*OperatorEvaluatorFunc)(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid);
	// For callers that know the operand types; the result normally already holds the result type.
	typedef void (*ValidatedOperatorFunc)(const Variant *p_a, const Variant *p_b, Variant *r_ret);
	// Raw values as stored outside a Variant; the result is a constructed raw value of the result type.
	typedef void (*PtrOperatorFunc)(const void *p_a, const void *p_b, void *r_ret);

	// Applies p_op. An unregistered pair gives NIL with r_valid false; an out-of-range
	// operator or type is reported and leaves r_ret and r_valid untouched.
	static void evaluate(const Operator &p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid);
	static Variant::Type get_operator_return_type(Operator p_operator, Variant::Type p_type_a, Variant::Type p_type_b);
	static ValidatedOperatorFunc get_validated_operator_evaluator(Operator p_operator, Variant::Type p_type_a,
																  Variant::Type p_type_b);
	static PtrOperatorFunc get_ptr_operator_evaluator(Operator p_operator, Variant::Type p_type_a,
													  Variant::Type p_type_b);
	static String get_operator_name(Operator p_op);

	// The truth value: false exactly when the value is its type's zero.
	static bool booleanize(const Variant &p_value) { return !p_value.is_zero(); }

	// Fills the tables; called once at start-up before any operator is applied.
	static void register_operator_table();

	// Stores one cell; used by the family registrations only.
	static void register_cell(Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b, Variant::Type p_return,
							  OperatorEvaluatorFunc p_evaluator, ValidatedOperatorFunc p_validated,
							  PtrOperatorFunc p_ptr);
};
