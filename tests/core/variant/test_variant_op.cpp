#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/variant/array.h"
#include "tests/core/variant/test_variant_op_helpers.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_variant_op_local {

using Op = Variant::Operator;
using Type = Variant::Type;

bool is_one_of(Type p_type, std::initializer_list<Type> p_types) {
	for (Type type : p_types) {
		if (type == p_type) {
			return true;
		}
	}
	return false;
}

bool is_number(Type p_type) {
	return p_type == Variant::INT || p_type == Variant::FLOAT;
}

bool is_integer_vector(Type p_type) {
	return is_one_of(p_type, {Variant::VECTOR2I, Variant::VECTOR3I, Variant::VECTOR4I});
}

Type float_vector_of(Type p_integer_vector) {
	return p_integer_vector == Variant::VECTOR2I   ? Variant::VECTOR2
		   : p_integer_vector == Variant::VECTOR3I ? Variant::VECTOR3
												   : Variant::VECTOR4;
}

// The expected result type of the comparison, arithmetic, remainder and power cells,
// written from the type rules independently of the registration.
Type expected_equality(Type p_a, Type p_b) {
	const bool pair = p_a == p_b || p_a == Variant::NIL || p_b == Variant::NIL || (is_number(p_a) && is_number(p_b)) ||
					  (is_one_of(p_a, {Variant::STRING, Variant::STRING_NAME}) &&
					   is_one_of(p_b, {Variant::STRING, Variant::STRING_NAME}));
	return pair ? Variant::BOOL : Variant::NIL;
}

Type expected_ordering(Op p_op, Type p_a, Type p_b) {
	if (p_a == Variant::BOOL && p_b == Variant::BOOL) {
		return (p_op == Variant::OP_LESS || p_op == Variant::OP_GREATER) ? Variant::BOOL : Variant::NIL;
	}
	const bool same_ordered =
			p_a == p_b && is_one_of(p_a, {Variant::STRING, Variant::STRING_NAME, Variant::RID, Variant::ARRAY,
										  Variant::VECTOR2, Variant::VECTOR2I, Variant::VECTOR3, Variant::VECTOR3I,
										  Variant::VECTOR4, Variant::VECTOR4I});
	return (same_ordered || (is_number(p_a) && is_number(p_b))) ? Variant::BOOL : Variant::NIL;
}

Type expected_divide(Type p_a, Type p_b) {
	if (is_number(p_a) && is_number(p_b)) {
		return (p_a == Variant::INT && p_b == Variant::INT) ? Variant::INT : Variant::FLOAT;
	}
	if (is_integer_vector(p_a)) {
		if (p_b == p_a || p_b == Variant::INT) {
			return p_a;
		}
		return p_b == Variant::FLOAT ? float_vector_of(p_a) : Variant::NIL;
	}
	const bool by_scalar = is_number(p_b) &&
						   is_one_of(p_a, {Variant::VECTOR2, Variant::VECTOR3, Variant::VECTOR4, Variant::QUATERNION,
										   Variant::COLOR, Variant::BASIS, Variant::TRANSFORM2D, Variant::TRANSFORM3D});
	const bool by_self =
			p_a == p_b && is_one_of(p_a, {Variant::VECTOR2, Variant::VECTOR3, Variant::VECTOR4, Variant::COLOR});
	return (by_scalar || by_self) ? p_a : Variant::NIL;
}

Type expected_module(Type p_a, Type p_b) {
	if (p_a == Variant::INT) {
		return p_b == Variant::INT ? Variant::INT : Variant::NIL;
	}
	return (is_integer_vector(p_a) && (p_b == p_a || p_b == Variant::INT)) ? p_a : Variant::NIL;
}

Type expected_power(Type p_a, Type p_b) {
	if (!is_number(p_a) || !is_number(p_b)) {
		return Variant::NIL;
	}
	return (p_a == Variant::INT && p_b == Variant::INT) ? Variant::INT : Variant::FLOAT;
}

bool is_string_like(Type p_type) {
	return p_type == Variant::STRING || p_type == Variant::STRING_NAME;
}

// Added to and subtracted from themselves, and scaled by numbers in both orders.
bool is_component_wise(Type p_type) {
	return is_integer_vector(p_type) || is_one_of(p_type, {Variant::VECTOR2, Variant::VECTOR3, Variant::VECTOR4,
														   Variant::QUATERNION, Variant::COLOR});
}

Type expected_number_result(Type p_a, Type p_b) {
	return (p_a == Variant::INT && p_b == Variant::INT) ? Variant::INT : Variant::FLOAT;
}

Type expected_add(Type p_a, Type p_b) {
	if (is_number(p_a) && is_number(p_b)) {
		return expected_number_result(p_a, p_b);
	}
	if (is_string_like(p_a) && is_string_like(p_b)) {
		return Variant::STRING;
	}
	const bool concatenated = p_a == Variant::ARRAY || is_packed_array_type(p_a);
	return (p_a == p_b && (is_component_wise(p_a) || concatenated)) ? p_a : Variant::NIL;
}

Type expected_subtract(Type p_a, Type p_b) {
	if (is_number(p_a) && is_number(p_b)) {
		return expected_number_result(p_a, p_b);
	}
	return (p_a == p_b && is_component_wise(p_a)) ? p_a : Variant::NIL;
}

Type expected_sign(Type p_a, Type p_b) {
	const bool signed_type = is_number(p_a) || is_component_wise(p_a) || p_a == Variant::PLANE;
	return (p_b == Variant::NIL && signed_type) ? p_a : Variant::NIL;
}

// A number scales a component-wise type; an integer vector meeting a float widens.
Type expected_scaled(Type p_value, Type p_scalar) {
	return (p_scalar == Variant::FLOAT && is_integer_vector(p_value)) ? float_vector_of(p_value) : p_value;
}

Type expected_multiply(Type p_a, Type p_b) {
	if (is_number(p_a) && is_number(p_b)) {
		return expected_number_result(p_a, p_b);
	}
	if (is_number(p_a) && is_component_wise(p_b)) {
		return expected_scaled(p_b, p_a);
	}
	if (is_number(p_b) &&
		(is_component_wise(p_a) || is_one_of(p_a, {Variant::BASIS, Variant::TRANSFORM2D, Variant::TRANSFORM3D}))) {
		return expected_scaled(p_a, p_b);
	}
	if (p_a == p_b && (is_component_wise(p_a) || is_one_of(p_a, {Variant::BASIS, Variant::TRANSFORM2D,
																 Variant::TRANSFORM3D, Variant::PROJECTION}))) {
		return p_a;
	}
	// An operator and the value it acts on, in either order; the value's type is the result.
	const Type acting[][2] = {
			{Variant::QUATERNION, Variant::VECTOR3},
			{Variant::BASIS, Variant::VECTOR3},
			{Variant::TRANSFORM3D, Variant::VECTOR3},
			{Variant::TRANSFORM3D, Variant::AABB},
			{Variant::TRANSFORM3D, Variant::PLANE},
			{Variant::TRANSFORM3D, Variant::PACKED_VECTOR3_ARRAY},
			{Variant::TRANSFORM2D, Variant::VECTOR2},
			{Variant::TRANSFORM2D, Variant::RECT2},
			{Variant::TRANSFORM2D, Variant::PACKED_VECTOR2_ARRAY},
			{Variant::PROJECTION, Variant::VECTOR4},
	};
	for (const auto &[actor, value] : acting) {
		if ((p_a == actor && p_b == value) || (p_a == value && p_b == actor)) {
			return value;
		}
	}
	return Variant::NIL;
}

// The families registered so far; nullopt-like false for operators not yet built.
bool expected_cell(Op p_op, Type p_a, Type p_b, Type &r_type) {
	switch (p_op) {
		case Variant::OP_EQUAL:
		case Variant::OP_NOT_EQUAL:
			r_type = expected_equality(p_a, p_b);
			return true;
		case Variant::OP_LESS:
		case Variant::OP_LESS_EQUAL:
		case Variant::OP_GREATER:
		case Variant::OP_GREATER_EQUAL:
			r_type = expected_ordering(p_op, p_a, p_b);
			return true;
		case Variant::OP_DIVIDE:
			r_type = expected_divide(p_a, p_b);
			return true;
		case Variant::OP_POWER:
			r_type = expected_power(p_a, p_b);
			return true;
		case Variant::OP_ADD:
			r_type = expected_add(p_a, p_b);
			return true;
		case Variant::OP_SUBTRACT:
			r_type = expected_subtract(p_a, p_b);
			return true;
		case Variant::OP_NEGATE:
		case Variant::OP_POSITIVE:
			r_type = expected_sign(p_a, p_b);
			return true;
		case Variant::OP_MULTIPLY:
			r_type = expected_multiply(p_a, p_b);
			return true;
		case Variant::OP_MODULE:
			// String formatting owns the String and StringName rows.
			if (p_a == Variant::STRING || p_a == Variant::STRING_NAME) {
				return false;
			}
			r_type = expected_module(p_a, p_b);
			return true;
		default:
			return false;
	}
}

TEST(VariantOp, MatrixMatchesTypeRules) {
	int counts[Variant::OP_MAX] = {};
	for (int op = 0; op < Variant::OP_MAX; op++) {
		for (int a = 0; a < Variant::VARIANT_MAX; a++) {
			for (int b = 0; b < Variant::VARIANT_MAX; b++) {
				const Type result = Variant::get_operator_return_type(Op(op), Type(a), Type(b));
				const bool filled = result != Variant::NIL;
				EXPECT_EQ(Variant::get_validated_operator_evaluator(Op(op), Type(a), Type(b)) != nullptr, filled);
				EXPECT_EQ(Variant::get_ptr_operator_evaluator(Op(op), Type(a), Type(b)) != nullptr, filled);
				counts[op] += filled ? 1 : 0;
				Type expected;
				if (expected_cell(Op(op), Type(a), Type(b), expected)) {
					EXPECT_EQ(result, expected) << op << " " << a << " " << b;
				}
			}
		}
	}
	const int expected_counts[][2] = {
			{Variant::OP_EQUAL, 119},	  {Variant::OP_NOT_EQUAL, 119}, {Variant::OP_LESS, 15},
			{Variant::OP_LESS_EQUAL, 14}, {Variant::OP_GREATER, 15},	{Variant::OP_GREATER_EQUAL, 14},
			{Variant::OP_DIVIDE, 33},	  {Variant::OP_POWER, 4},		{Variant::OP_ADD, 27},
			{Variant::OP_SUBTRACT, 12},	  {Variant::OP_MULTIPLY, 74},	{Variant::OP_NEGATE, 11},
			{Variant::OP_POSITIVE, 11},
	};
	for (const auto &[op, count] : expected_counts) {
		EXPECT_EQ(counts[op], count) << op;
	}
	int filled_cells = 0;
	for (int count : counts) {
		filled_cells += count;
	}
	// Every family together fills exactly the registered combinations.
	EXPECT_EQ(filled_cells, 771);
}

TEST(VariantOp, UnregisteredPairGivesNilAndInvalid) {
	const struct {
		Op op;
		Variant a;
		Variant b;
	} cases[] = {
			{Variant::OP_EQUAL, Variant(1), Variant(true)},
			{Variant::OP_LESS_EQUAL, Variant(true), Variant(false)},
			{Variant::OP_LESS, Variant(Color()), Variant(Color())},
			{Variant::OP_EQUAL, Variant(Vector2()), Variant(Vector2i())},
			{Variant::OP_MODULE, Variant(5.5), Variant(2)},
			{Variant::OP_MODULE, Variant(Vector2()), Variant(Vector2())},
	};
	for (const auto &c : cases) {
		Variant result("held before");
		bool valid = true;
		Variant::evaluate(c.op, c.a, c.b, result, valid);
		EXPECT_FALSE(valid);
		EXPECT_EQ(result.get_type(), Variant::NIL);
	}
}

TEST(VariantOp, OutOfRangeOperatorIsReportedAndLeavesResult) {
	for (int op : {25, -1}) {
		ErrorCapture capture;
		Variant result(7);
		bool valid = true;
		const Op bad = Op(op);
		Variant::evaluate(bad, Variant(1), Variant(2), result, valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(int64_t(result), 7);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_NE(capture.get_errors()[0].error.find("p_op"), std::string::npos);
		EXPECT_NE(capture.get_errors()[0].error.find("Variant::OP_MAX"), std::string::npos);
	}
}

TEST(VariantOp, LookupsCheckTheirArguments) {
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_LESS, Variant::BOOL, Variant::BOOL), Variant::BOOL);
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_DIVIDE, Variant::VECTOR2I, Variant::FLOAT),
			  Variant::VECTOR2);
	ErrorCapture capture;
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_EQUAL, Variant::INT, Variant::STRING), Variant::NIL);
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_EQ(Variant::get_operator_return_type(Op(25), Variant::INT, Variant::INT), Variant::NIL);
	EXPECT_EQ(Variant::get_validated_operator_evaluator(Variant::OP_EQUAL, Type(39), Variant::INT), nullptr);
	EXPECT_EQ(Variant::get_ptr_operator_evaluator(Variant::OP_EQUAL, Variant::INT, Type(40)), nullptr);
	const auto errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_NE(errors[0].error.find("p_operator"), std::string::npos);
	EXPECT_NE(errors[1].error.find("p_type_a"), std::string::npos);
	EXPECT_NE(errors[2].error.find("p_type_b"), std::string::npos);
}

TEST(VariantOp, OperatorNames) {
	const struct {
		Op op;
		const char *name;
	} cases[] = {
			{Variant::OP_EQUAL, "=="},		  {Variant::OP_LESS_EQUAL, "<="}, {Variant::OP_NEGATE, "unary-"},
			{Variant::OP_POSITIVE, "unary+"}, {Variant::OP_MODULE, "%"},	  {Variant::OP_POWER, "**"},
			{Variant::OP_BIT_OR, "|"},		  {Variant::OP_BIT_NEGATE, "~"},  {Variant::OP_XOR, "xor"},
			{Variant::OP_IN, "in"},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Variant::get_operator_name(c.op), String(c.name));
	}
	ErrorCapture capture;
	EXPECT_TRUE(Variant::get_operator_name(Variant::OP_MAX).is_empty());
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_NE(capture.get_errors()[0].error.find("OP_MAX"), std::string::npos);
}

TEST(VariantOp, Booleanize) {
	const struct {
		Variant value;
		bool expected;
	} cases[] = {
			{Variant(), false},
			{Variant(Color(0, 0, 0, 1)), false},
			{Variant(Color(0, 0, 0, 0)), true},
			{Variant(Transform2D()), false},
			{Variant(std::nan("")), true},
			{Variant(-0.0), false},
			{Variant(" "), true},
			{Variant(Array()), false},
			{Variant(Vector2i(0, 1)), true},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.value.booleanize(), c.expected);
	}
	Object *object = memnew(Object);
	const Variant held(object);
	EXPECT_TRUE(held.booleanize());
	memdelete(object);
	EXPECT_FALSE(held.booleanize());
}

// A value of each type an arithmetic operator takes, with distinct, finite components.
Variant arithmetic_sample(Type p_type) {
	switch (p_type) {
		case Variant::INT:
			return Variant(-7);
		case Variant::FLOAT:
			return Variant(2.5);
		case Variant::STRING:
			return Variant("ab");
		case Variant::STRING_NAME:
			return Variant(StringName("cd"));
		case Variant::VECTOR2:
			return Variant(Vector2(1.5, -2));
		case Variant::VECTOR2I:
			return Variant(Vector2i(3, -4));
		case Variant::RECT2:
			return Variant(Rect2(1, 2, 3, -4));
		case Variant::VECTOR3:
			return Variant(Vector3(1, -2, 0.5));
		case Variant::VECTOR3I:
			return Variant(Vector3i(5, -6, 7));
		case Variant::TRANSFORM2D:
			return Variant(Transform2D(0.5, 1, -1, 2, 3, -4));
		case Variant::VECTOR4:
			return Variant(Vector4(1, 2, -3, 0.25));
		case Variant::VECTOR4I:
			return Variant(Vector4i(8, -9, 10, 11));
		case Variant::PLANE:
			return Variant(Plane(0.6, 0.8, 0, 2));
		case Variant::QUATERNION:
			return Variant(Quaternion(0.5, -0.5, 0.25, 1));
		case Variant::AABB:
			return Variant(AABB(Vector3(1, 2, 3), Vector3(2, -1, 0.5)));
		case Variant::BASIS:
			return Variant(Basis(1, 2, 0, -1, 1, 0.5, 0, 3, 2));
		case Variant::TRANSFORM3D:
			return Variant(Transform3D(Basis(0, -1, 0, 1, 0, 0, 0, 0, 2), Vector3(1, 2, 3)));
		case Variant::PROJECTION:
			return Variant(
					Projection(Vector4(1, 2, 0, 0), Vector4(0, 1, 3, 0), Vector4(0, 0, 1, 4), Vector4(5, 0, 0, 1)));
		case Variant::COLOR:
			return Variant(Color(0.25, 0.5, 1, 0.75));
		case Variant::ARRAY:
			return Variant(Array{Variant(1), Variant("x")});
		case Variant::PACKED_VECTOR2_ARRAY:
			return Variant(PackedVector2Array{Vector2(1, 2), Vector2(-3, 4)});
		case Variant::PACKED_VECTOR3_ARRAY:
			return Variant(PackedVector3Array{Vector3(1, 2, 3), Vector3(-3, 4, 0)});
		case Variant::PACKED_STRING_ARRAY:
			return Variant(PackedStringArray{String("s")});
		default:
			if (is_packed_array_type(p_type)) {
				return visit_packed(p_type, [p_type]<typename E>() {
					Variant value = variant_default_of(p_type);
					const_cast<Vector<E> &>(VariantInternal::get_packed<E>(value)).resize(2);
					return value;
				});
			}
			return Variant();
	}
}

TEST(VariantOp, ArithmeticFormsAgreeOverTheMatrix) {
	for (Op op :
		 {Variant::OP_ADD, Variant::OP_SUBTRACT, Variant::OP_MULTIPLY, Variant::OP_NEGATE, Variant::OP_POSITIVE}) {
		for (int a = 0; a < Variant::VARIANT_MAX; a++) {
			for (int b = 0; b < Variant::VARIANT_MAX; b++) {
				const Type result_type = Variant::get_operator_return_type(op, Type(a), Type(b));
				if (result_type == Variant::NIL) {
					continue;
				}
				const Variant left = arithmetic_sample(Type(a));
				const Variant right = arithmetic_sample(Type(b));
				const OpOutcome plain = apply_op(op, left, right);
				EXPECT_TRUE(plain.valid);
				ASSERT_EQ(plain.value.get_type(), result_type) << op << " " << a << " " << b;
				Variant validated = variant_default_of(result_type);
				Variant::get_validated_operator_evaluator(op, Type(a), Type(b))(&left, &right, &validated);
				EXPECT_TRUE(validated.hash_compare(plain.value)) << op << " " << a << " " << b;
				Variant raw = variant_default_of(result_type);
				Variant::get_ptr_operator_evaluator(op, Type(a), Type(b))(raw_operand(left), raw_operand(right),
																		  const_cast<void *>(raw_operand(raw)));
				EXPECT_TRUE(raw.hash_compare(plain.value)) << op << " " << a << " " << b;
			}
		}
	}
}

} // namespace test_variant_op_local
