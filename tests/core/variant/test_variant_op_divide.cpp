#include "core/variant/variant.h"

#include "tests/core/variant/test_variant_op_helpers.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_variant_op_divide_local {

using Op = Variant::Operator;

constexpr Op DIV = Variant::OP_DIVIDE;
constexpr Op MOD = Variant::OP_MODULE;
constexpr Op POW = Variant::OP_POWER;
constexpr int64_t INT64_LOWEST = std::numeric_limits<int64_t>::min();
constexpr int32_t INT32_LOWEST = std::numeric_limits<int32_t>::min();
const double INF = std::numeric_limits<double>::infinity();

struct ArithmeticCase {
	Op op;
	Variant a;
	Variant b;
	Variant expected;
};

TEST(VariantOpDivide, Results) {
	const ArithmeticCase cases[] = {
			{DIV, Variant(7), Variant(2), Variant(3)},
			{DIV, Variant(-7), Variant(2), Variant(-3)},
			{MOD, Variant(7), Variant(2), Variant(1)},
			{MOD, Variant(-7), Variant(2), Variant(-1)},
			{MOD, Variant(7), Variant(-3), Variant(1)},
			{MOD, Variant(-7), Variant(-3), Variant(-1)},
			{DIV, Variant(INT64_LOWEST), Variant(-1), Variant(INT64_LOWEST)},
			{MOD, Variant(INT64_LOWEST), Variant(-1), Variant(0)},
			{DIV, Variant(1.0), Variant(0), Variant(INF)},
			{DIV, Variant(0), Variant(0.0), Variant(std::nan(""))},
			{DIV, Variant(1), Variant(0.0), Variant(INF)},
			{DIV, Variant(-1.0), Variant(0.0), Variant(-INF)},
			{DIV, Variant(Vector2i(4, 4)), Variant(Vector2i(2, -3)), Variant(Vector2i(2, -1))},
			{MOD, Variant(Vector2i(4, -4)), Variant(3), Variant(Vector2i(1, -1))},
			{DIV, Variant(Vector2i(10, -10)), Variant(int64_t(4294967298)), Variant(Vector2i(5, -5))},
			{DIV, Variant(Vector3i(INT32_LOWEST, 1, 2)), Variant(-1), Variant(Vector3i(INT32_LOWEST, -1, -2))},
			{MOD, Variant(Vector4i(INT32_LOWEST, 5, 5, 5)), Variant(Vector4i(-1, 3, 3, 3)),
			 Variant(Vector4i(0, 2, 2, 2))},
			{DIV, Variant(Vector2i(1, 1)), Variant(1e-50), Variant(Vector2(INF, INF))},
			{DIV, Variant(Vector2i(1, 1)), Variant(2.0), Variant(Vector2(0.5, 0.5))},
			{DIV, Variant(Vector2(1, -1)), Variant(0), Variant(Vector2(INF, -INF))},
			{DIV, Variant(Vector3(1, 2, 3)), Variant(Vector3(2, 2, 2)), Variant(Vector3(0.5, 1, 1.5))},
			{DIV, Variant(Quaternion(1, 2, 3, 4)), Variant(2), Variant(Quaternion(1, 2, 3, 4) * 0.5f)},
			{DIV, Variant(Transform2D(2, 4, 6, 8, 10, 12)), Variant(2), Variant(Transform2D(1, 2, 3, 4, 5, 6))},
			{DIV, Variant(Color(1, 1, 1, 1)), Variant(2), Variant(Color(0.5, 0.5, 0.5, 0.5))},
			{DIV, Variant(Color(1, 1, 1, 1)), Variant(Color(2, 4, 1, 2)), Variant(Color(0.5, 0.25, 1, 0.5))},
			{POW, Variant(2), Variant(10), Variant(1024)},
			{POW, Variant(2), Variant(-1), Variant(0)},
			{POW, Variant(-2), Variant(3), Variant(-8)},
			{POW, Variant(0), Variant(0), Variant(1)},
			{POW, Variant(2), Variant(62), Variant(int64_t(4611686018427387904))},
			{POW, Variant(2), Variant(63), Variant(INT64_LOWEST)},
			{POW, Variant(0), Variant(-1), Variant(INT64_LOWEST)},
			{POW, Variant(2), Variant(0.5), Variant(1.4142135623730951)},
			{POW, Variant(0.5), Variant(2), Variant(0.25)},
			{POW, Variant(-8.0), Variant(1.0 / 3.0), Variant(std::nan(""))},
	};
	int index = 0;
	for (const ArithmeticCase &c : cases) {
		const OpOutcome outcome = apply_op(c.op, c.a, c.b);
		EXPECT_TRUE(outcome.valid) << index;
		EXPECT_TRUE(same_value(outcome.value, c.expected))
				<< index << ": " << outcome.value.stringify().utf8().get_data();
		index++;
	}
}

TEST(VariantOpDivide, ZeroDivisorFailsInThePlainForm) {
	const struct {
		Op op;
		Variant a;
		Variant b;
		const char *message;
	} cases[] = {
			{DIV, Variant(1), Variant(0), "Division by zero error"},
			{MOD, Variant(1), Variant(0), "Modulo by zero error"},
			{DIV, Variant(Vector2i(4, 4)), Variant(Vector2i(2, 0)), "Division by zero error"},
			{MOD, Variant(Vector3i(4, 4, 4)), Variant(Vector3i(0, 1, 1)), "Modulo by zero error"},
			{DIV, Variant(Vector2i(1, 1)), Variant(0), "Division by zero error"},
			{DIV, Variant(Vector2i(1, 1)), Variant(0.0), "Division by zero error"},
			{DIV, Variant(Vector2i(1, 1)), Variant(-0.0), "Division by zero error"},
			// A divisor whose low 32 bits, the part actually used, are zero.
			{DIV, Variant(Vector2i(1, 1)), Variant(int64_t(1) << 32), "Division by zero error"},
			{MOD, Variant(Vector4i(1, 1, 1, 1)), Variant(int64_t(3) << 32), "Modulo by zero error"},
	};
	for (const auto &c : cases) {
		Variant result(Vector2(1, 2));
		bool valid = true;
		Variant::evaluate(c.op, c.a, c.b, result, valid);
		EXPECT_FALSE(valid);
		ASSERT_EQ(result.get_type(), Variant::STRING);
		EXPECT_EQ(String(result), String(c.message));
	}
}

// The validated and pointer forms skip the zero check but must never trap.
TEST(VariantOpDivide, UncheckedFormsDoNotTrap) {
	const struct {
		Op op;
		int64_t a;
		int64_t b;
		int64_t expected;
	} cases[] = {
			{DIV, INT64_LOWEST, -1, INT64_LOWEST},
			{MOD, INT64_LOWEST, -1, 0},
			{DIV, 5, 0, 0},
			{MOD, 5, 0, 0},
	};
	for (const auto &c : cases) {
		int64_t raw = 99;
		Variant::get_ptr_operator_evaluator(c.op, Variant::INT, Variant::INT)(&c.a, &c.b, &raw);
		EXPECT_EQ(raw, c.expected);
		const Variant a(c.a);
		const Variant b(c.b);
		Variant validated(int64_t(99));
		Variant::get_validated_operator_evaluator(c.op, Variant::INT, Variant::INT)(&a, &b, &validated);
		EXPECT_EQ(int64_t(validated), c.expected);
	}
	const Vector2i a(INT32_LOWEST, 6);
	const Vector2i b(-1, 0);
	Vector2i raw;
	Variant::get_ptr_operator_evaluator(DIV, Variant::VECTOR2I, Variant::VECTOR2I)(&a, &b, &raw);
	EXPECT_EQ(raw, Vector2i(INT32_LOWEST, 0));
	const int64_t wide_zero = int64_t(1) << 32;
	Variant::get_ptr_operator_evaluator(MOD, Variant::VECTOR2I, Variant::INT)(&a, &wide_zero, &raw);
	EXPECT_EQ(raw, Vector2i(0, 0));
}

TEST(VariantOpDivide, ValidatedFormRetypesIntegerVectorResults) {
	const Variant a(Vector2i(9, 8));
	const Variant b(Vector2i(2, 3));
	Variant result;
	Variant::get_validated_operator_evaluator(MOD, Variant::VECTOR2I, Variant::VECTOR2I)(&a, &b, &result);
	ASSERT_EQ(result.get_type(), Variant::VECTOR2I);
	EXPECT_EQ(Vector2i(result), Vector2i(1, 2));
}

} // namespace test_variant_op_divide_local
