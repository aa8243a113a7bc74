#pragma once

// Applies one operator through all three evaluator forms, for tests that check
// the forms agree. R is the raw C++ type of the cell's result.

#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_op_helpers.h"

#include <gtest/gtest.h>

template <typename R>
struct FormResults {
	OpOutcome plain;
	Variant validated;
	R pointer{};
};

// Both operand types must name a filled cell.
template <typename R>
FormResults<R> apply_all_forms(Variant::Operator p_op, const Variant &p_a, const Variant &p_b) {
	FormResults<R> results;
	results.plain = apply_op(p_op, p_a, p_b);
	results.validated = Variant(R());
	const Variant::ValidatedOperatorFunc validated =
			Variant::get_validated_operator_evaluator(p_op, p_a.get_type(), p_b.get_type());
	const Variant::PtrOperatorFunc pointer = Variant::get_ptr_operator_evaluator(p_op, p_a.get_type(), p_b.get_type());
	EXPECT_NE(validated, nullptr);
	EXPECT_NE(pointer, nullptr);
	if (validated != nullptr && pointer != nullptr) {
		validated(&p_a, &p_b, &results.validated);
		pointer(raw_operand(p_a), raw_operand(p_b), &results.pointer);
	}
	return results;
}

// All three forms give p_expected, and the plain form reports success.
template <typename R>
void expect_all_forms(Variant::Operator p_op, const Variant &p_a, const Variant &p_b, const R &p_expected,
					  int p_index) {
	const FormResults<R> results = apply_all_forms<R>(p_op, p_a, p_b);
	EXPECT_TRUE(results.plain.valid) << p_index;
	EXPECT_EQ(results.plain.value.get_type(), Variant(p_expected).get_type()) << p_index;
	EXPECT_TRUE(R(results.plain.value) == p_expected) << "plain " << p_index;
	EXPECT_TRUE(R(results.validated) == p_expected) << "validated " << p_index;
	EXPECT_TRUE(results.pointer == p_expected) << "pointer " << p_index;
}
