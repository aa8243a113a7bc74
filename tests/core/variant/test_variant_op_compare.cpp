#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/variant/test_variant_op_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_variant_op_compare_local {

using Op = Variant::Operator;

constexpr Op EQ = Variant::OP_EQUAL;
constexpr Op NE = Variant::OP_NOT_EQUAL;
constexpr Op LT = Variant::OP_LESS;
constexpr Op LE = Variant::OP_LESS_EQUAL;
constexpr Op GT = Variant::OP_GREATER;
constexpr Op GE = Variant::OP_GREATER_EQUAL;

const double NAN_VALUE = std::nan("");

struct CompareCase {
	Op op;
	Variant a;
	Variant b;
	bool expected;
};

Array array_of(std::initializer_list<Variant> p_values) {
	Array array;
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

// All three forms must give the expected truth value.
void expect_all_forms(const CompareCase &p_case, int p_index) {
	const OpOutcome plain = apply_op(p_case.op, p_case.a, p_case.b);
	ASSERT_TRUE(plain.valid) << p_index;
	ASSERT_EQ(plain.value.get_type(), Variant::BOOL) << p_index;
	EXPECT_EQ(bool(plain.value), p_case.expected) << "plain " << p_index;

	Variant validated(!p_case.expected);
	Variant::get_validated_operator_evaluator(p_case.op, p_case.a.get_type(), p_case.b.get_type())(&p_case.a, &p_case.b,
																								   &validated);
	EXPECT_EQ(bool(validated), p_case.expected) << "validated " << p_index;

	bool raw = !p_case.expected;
	Variant::get_ptr_operator_evaluator(p_case.op, p_case.a.get_type(),
										p_case.b.get_type())(raw_operand(p_case.a), raw_operand(p_case.b), &raw);
	EXPECT_EQ(raw, p_case.expected) << "pointer " << p_index;
}

TEST(VariantOpCompare, ValueRules) {
	PackedFloat64Array zero;
	zero.push_back(0.0);
	PackedFloat64Array negative_zero;
	negative_zero.push_back(-0.0);
	PackedFloat64Array nan_a;
	nan_a.push_back(NAN_VALUE);
	PackedFloat64Array nan_b;
	nan_b.push_back(NAN_VALUE);
	const Array shared_nan = array_of({NAN_VALUE});
	const int64_t two_53 = int64_t(1) << 53;

	const CompareCase cases[] = {
			// Nil equals only Nil.
			{EQ, Variant(), Variant(), true},
			{NE, Variant(), Variant(), false},
			{EQ, Variant(), Variant(0), false},
			{EQ, Variant(false), Variant(), false},
			{NE, Variant(), Variant(""), true},
			{EQ, Variant(), Variant(Array()), false},
			{NE, Variant(Dictionary()), Variant(), true},
			// Numbers.
			{EQ, Variant(1), Variant(1.0), true},
			{EQ, Variant(1.0), Variant(1), true},
			{EQ, Variant(two_53 + 1), Variant(double(two_53)), true},
			{EQ, Variant(two_53 + 1), Variant(two_53), false},
			{EQ, Variant(NAN_VALUE), Variant(NAN_VALUE), false},
			{NE, Variant(NAN_VALUE), Variant(1.0), true},
			{LT, Variant(NAN_VALUE), Variant(1.0), false},
			{GE, Variant(1), Variant(NAN_VALUE), false},
			{EQ, Variant(0.0), Variant(-0.0), true},
			{LE, Variant(-3), Variant(-3), true},
			{GT, Variant(2.5), Variant(2), true},
			{LT, Variant(false), Variant(true), true},
			{GT, Variant(true), Variant(false), true},
			{LT, Variant(true), Variant(true), false},
			// Strings and names.
			{LT, Variant("a"), Variant("b"), true},
			{LT, Variant("a"), Variant("ab"), true},
			{LT, Variant(""), Variant("a"), true},
			{LT, Variant(""), Variant(""), false},
			{LT, Variant("B"), Variant("a"), true},
			{LE, Variant("abc"), Variant("abc"), true},
			{GE, Variant("abc"), Variant("abc"), true},
			{GT, Variant("b"), Variant("a"), true},
			{EQ, Variant(StringName()), Variant(""), true},
			{EQ, Variant(""), Variant(StringName()), true},
			{EQ, Variant(StringName("name")), Variant("name"), true},
			{NE, Variant("name"), Variant(StringName("name")), false},
			{EQ, Variant(StringName("a")), Variant(StringName("a")), true},
			{LT, Variant(StringName()), Variant(StringName("a")), true},
			{LT, Variant(RID::from_uint64(1)), Variant(RID::from_uint64(2)), true},
			// Math values.
			{EQ, Variant(Vector2(0.0f, 0.0f)), Variant(Vector2(-0.0f, 0.0f)), true},
			{EQ, Variant(Vector2(NAN_VALUE, 0)), Variant(Vector2(NAN_VALUE, 0)), false},
			{LT, Variant(Vector2(1, 5)), Variant(Vector2(2, 0)), true},
			{LE, Variant(Vector2(1, 5)), Variant(Vector2(1, 5)), true},
			{LT, Variant(Vector2(NAN_VALUE, 0)), Variant(Vector2(1, 0)), false},
			{GE, Variant(Vector2(NAN_VALUE, 0)), Variant(Vector2(1, 0)), false},
			{GT, Variant(Vector2(2, 0)), Variant(Vector2(1, 9)), true},
			{LT, Variant(Vector3i(1, 2, 3)), Variant(Vector3i(1, 2, 4)), true},
			{LT, Variant(Vector2i(-1, 0)), Variant(Vector2i(0, 0)), true},
			{GE, Variant(Vector4(1, 2, 3, 4)), Variant(Vector4(1, 2, 3, 4)), true},
			{EQ, Variant(Color(1, 0, 0)), Variant(Color(1, 0, 0)), true},
			{NE, Variant(Transform2D()), Variant(Transform2D()), false},
			{EQ, Variant(Basis()), Variant(Basis()), true},
			{EQ, Variant(Projection()), Variant(Projection()), true},
			// Containers and packed arrays.
			{EQ, Variant(zero), Variant(negative_zero), false},
			{EQ, Variant(nan_a), Variant(nan_b), true},
			{EQ, Variant(array_of({NAN_VALUE})), Variant(array_of({NAN_VALUE})), false},
			{EQ, Variant(shared_nan), Variant(shared_nan), true},
			{EQ, Variant(array_of({1})), Variant(array_of({1.0})), false},
			{LT, Variant(array_of({1, 2})), Variant(array_of({1, 2, 0})), true},
			{LT, Variant(array_of({2})), Variant(array_of({1, 5})), false},
			{LT, Variant(array_of({1})), Variant(array_of({"text"})), true},
			{GE, Variant(array_of({1, 2})), Variant(array_of({1, 2})), true},
			{EQ, Variant(Dictionary()), Variant(Dictionary()), true},
	};
	int index = 0;
	for (const CompareCase &c : cases) {
		expect_all_forms(c, index++);
	}
}

TEST(VariantOpCompare, PlainFormRetypesTheResult) {
	Variant result(array_of({1, 2}));
	bool valid = false;
	Variant::evaluate(EQ, Variant(1), Variant(1), result, valid);
	EXPECT_TRUE(valid);
	ASSERT_EQ(result.get_type(), Variant::BOOL);
	EXPECT_TRUE(bool(result));
}

TEST(VariantOpCompare, ObjectsResolveThroughTheRegistry) {
	Object *first = memnew(Object);
	Object *second = memnew(Object);
	const Variant a(first);
	const Variant b(second);
	const Variant null_object(static_cast<const Object *>(nullptr));
	EXPECT_TRUE(bool(apply_op(EQ, a, Variant(first)).value));
	EXPECT_FALSE(bool(apply_op(EQ, a, b).value));
	EXPECT_FALSE(bool(apply_op(EQ, a, Variant()).value));
	EXPECT_TRUE(bool(apply_op(EQ, Variant(), null_object).value));

	memdelete(first);
	memdelete(second);
	// Freed objects equal Nil, a null object and each other.
	EXPECT_TRUE(bool(apply_op(EQ, a, Variant()).value));
	EXPECT_FALSE(bool(apply_op(NE, Variant(), a).value));
	EXPECT_TRUE(bool(apply_op(EQ, a, b).value));
	EXPECT_TRUE(bool(apply_op(EQ, a, null_object).value));

	// The pointer form compares raw object pointers without the registry.
	bool raw = true;
	Variant::get_ptr_operator_evaluator(EQ, Variant::OBJECT, Variant::OBJECT)(raw_operand(a), raw_operand(b), &raw);
	EXPECT_FALSE(raw);
	Variant::get_ptr_operator_evaluator(NE, Variant::OBJECT, Variant::NIL)(raw_operand(a), nullptr, &raw);
	EXPECT_TRUE(raw);
	Variant::get_ptr_operator_evaluator(EQ, Variant::NIL, Variant::OBJECT)(nullptr, nullptr, &raw);
	EXPECT_TRUE(raw);
}

// The general ordering of values and the < operator must agree wherever the operator exists.
TEST(VariantOpCompare, LessAgreesWithGeneralOrdering) {
	const Variant values[] = {
			Variant(false),
			Variant(true),
			Variant(-2),
			Variant(3),
			Variant(0.5),
			Variant(NAN_VALUE),
			Variant(""),
			Variant("a"),
			Variant("B"),
			Variant(Vector2(1, NAN_VALUE)),
			Variant(Vector2(1, 2)),
			Variant(Vector3i(1, 2, 3)),
			Variant(Vector3i(1, 2, 4)),
			Variant(array_of({1, "x"})),
			Variant(array_of({1})),
			Variant(StringName("n")),
	};
	for (const Variant &a : values) {
		for (const Variant &b : values) {
			if (a.get_type() != b.get_type()) {
				continue;
			}
			EXPECT_EQ(bool(apply_op(LT, a, b).value), a < b)
					<< a.stringify().utf8().get_data() << " < " << b.stringify().utf8().get_data();
		}
	}
}

} // namespace test_variant_op_compare_local
