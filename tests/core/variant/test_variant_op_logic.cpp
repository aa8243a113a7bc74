#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/variant/test_variant_op_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_variant_op_logic_local {

using Op = Variant::Operator;
using Type = Variant::Type;

constexpr Op AND = Variant::OP_AND;
constexpr Op OR = Variant::OP_OR;
constexpr Op XOR = Variant::OP_XOR;
constexpr Op NOT = Variant::OP_NOT;
const double NAN_VALUE = std::nan("");
constexpr int64_t INT64_LOWEST = std::numeric_limits<int64_t>::min();

bool is_logic_operand(Type p_type) {
	return p_type == Variant::NIL || p_type == Variant::BOOL || p_type == Variant::INT || p_type == Variant::FLOAT ||
		   p_type == Variant::OBJECT;
}

// The result type of the logical and bitwise cells, written from the type rules.
Type expected_cell(Op p_op, Type p_a, Type p_b) {
	switch (p_op) {
		case Variant::OP_BIT_NEGATE:
			return (p_a == Variant::INT && p_b == Variant::NIL) ? Variant::INT : Variant::NIL;
		case Variant::OP_AND:
		case Variant::OP_XOR:
			if (p_a == Variant::NIL && p_b == Variant::NIL) {
				return Variant::NIL;
			}
			[[fallthrough]];
		case Variant::OP_OR:
			return (is_logic_operand(p_a) && is_logic_operand(p_b)) ? Variant::BOOL : Variant::NIL;
		case Variant::OP_NOT:
			return p_b == Variant::NIL ? Variant::BOOL : Variant::NIL;
		default: // The binary bitwise operators and the shifts.
			return (p_a == Variant::INT && p_b == Variant::INT) ? Variant::INT : Variant::NIL;
	}
}

TEST(VariantOpLogic, MatrixMatchesTypeRules) {
	const Op ops[] = {Variant::OP_SHIFT_LEFT,
					  Variant::OP_SHIFT_RIGHT,
					  Variant::OP_BIT_AND,
					  Variant::OP_BIT_OR,
					  Variant::OP_BIT_XOR,
					  Variant::OP_BIT_NEGATE,
					  AND,
					  OR,
					  XOR,
					  NOT};
	for (Op op : ops) {
		for (int a = 0; a < Variant::VARIANT_MAX; a++) {
			for (int b = 0; b < Variant::VARIANT_MAX; b++) {
				const Type expected = expected_cell(op, Type(a), Type(b));
				const bool filled = expected != Variant::NIL;
				EXPECT_EQ(Variant::get_operator_return_type(op, Type(a), Type(b)), expected)
						<< op << " " << a << " " << b;
				EXPECT_EQ(Variant::get_validated_operator_evaluator(op, Type(a), Type(b)) != nullptr, filled);
				EXPECT_EQ(Variant::get_ptr_operator_evaluator(op, Type(a), Type(b)) != nullptr, filled);
			}
		}
	}
}

TEST(VariantOpLogic, TruthValues) {
	Object *object = memnew(Object);
	const struct {
		Op op;
		Variant a;
		Variant b;
		bool expected;
	} cases[] = {
			{AND, Variant(true), Variant(0.0), false},
			{AND, Variant(1), Variant(NAN_VALUE), true},
			{AND, Variant(2), Variant(4), true},
			{OR, Variant(-0.0), Variant(false), false},
			{OR, Variant(0.5), Variant(false), true},
			{XOR, Variant(2), Variant(4), false},
			{XOR, Variant(0), Variant(4.0), true},
			{AND, Variant(), Variant(true), false},
			{AND, Variant(true), Variant(), false},
			{OR, Variant(), Variant(3), true},
			{OR, Variant(), Variant(0), false},
			{XOR, Variant(), Variant(true), true},
			{OR, Variant(), Variant(), false},
			{AND, Variant(object), Variant(true), true},
			{XOR, Variant(object), Variant(object), false},
			{OR, Variant(static_cast<const Object *>(nullptr)), Variant(0), false},
			{NOT, Variant(), Variant(), true},
	};
	int index = 0;
	for (const auto &c : cases) {
		expect_all_forms<bool>(c.op, c.a, c.b, c.expected, index++);
	}
	memdelete(object);
}

TEST(VariantOpLogic, FreedObjectIsFalseExceptInThePointerForm) {
	Object *object = memnew(Object);
	const Variant freed(object);
	memdelete(object);
	const struct {
		Op op;
		Variant other;
		bool expected;
	} cases[] = {
			{AND, Variant(true), false},
			{OR, Variant(false), false},
			{XOR, Variant(true), true},
			{NOT, Variant(), true},
	};
	for (const auto &c : cases) {
		const FormResults<bool> results = apply_all_forms<bool>(c.op, freed, c.other);
		EXPECT_TRUE(results.plain.valid);
		EXPECT_EQ(bool(results.plain.value), c.expected) << c.op;
		EXPECT_EQ(bool(results.validated), c.expected) << c.op;
	}
	// The pointer form sees only a non-null pointer.
	const Object *dangling = object;
	bool raw = true;
	Variant::get_ptr_operator_evaluator(NOT, Variant::OBJECT, Variant::NIL)(&dangling, nullptr, &raw);
	EXPECT_FALSE(raw);
	Variant::get_ptr_operator_evaluator(AND, Variant::NIL, Variant::OBJECT)(nullptr, nullptr, &raw);
	EXPECT_FALSE(raw);
}

// `not` of every type: true for the type's default value, false for any other.
TEST(VariantOpLogic, NotIsTrueExactlyForDefaultValues) {
	Object *object = memnew(Object);
	Dictionary dictionary;
	dictionary[Variant(1)] = Variant();
	Array typed_empty;
	typed_empty.set_typed(Variant::INT, StringName());
	const Variant defaults_beyond_type[] = {
			Variant(-0.0),
			Variant(Vector2(-0.0f, 0.0f)),
			Variant(Color(0, 0, 0, 1)),
			Variant(Transform2D(1, 0, 0, 1, 0, 0)),
			Variant(typed_empty),
			Variant(Dictionary()),
	};
	for (const Variant &value : defaults_beyond_type) {
		expect_all_forms<bool>(NOT, value, Variant(), true, int(value.get_type()));
	}
	const Variant others[] = {
			Variant(true),
			Variant(7),
			Variant(NAN_VALUE),
			Variant(" "),
			Variant(Vector2(0, 0.5f)),
			Variant(Vector2i(0, 1)),
			Variant(Rect2(0, 0, 0, 1)),
			Variant(Rect2i(0, 0, 1, 0)),
			Variant(Vector3(0, 0, NAN_VALUE)),
			Variant(Vector3i(0, 0, -1)),
			Variant(Transform2D(1, 0, 0, 1, 0, 1)),
			Variant(Vector4(0, 0, 0, 1)),
			Variant(Vector4i(1, 0, 0, 0)),
			Variant(Plane(0, 0, 0, 1)),
			Variant(Quaternion(0, 0, 0, 0)),
			Variant(AABB(Vector3(), Vector3(0, 1, 0))),
			Variant(Basis(1, 0, 0, 0, 1, 0, 0, 0, 2)),
			Variant(Transform3D(Basis(), Vector3(0, 0, 1))),
			Variant(Projection(Vector4(), Vector4(), Vector4(), Vector4())),
			Variant(Color(0, 0, 0, 0)),
			Variant(StringName("a")),
			Variant(NodePath("a")),
			Variant(RID::from_uint64(1)),
			Variant(object),
			Variant(Callable(ObjectID(uint64_t(1)), StringName("m"))),
			Variant(Signal(ObjectID(), StringName("s"))),
			Variant(dictionary),
			Variant(Array{Variant()}),
			Variant(PackedByteArray{0}),
			Variant(PackedInt32Array{0}),
			Variant(PackedInt64Array{0}),
			Variant(PackedFloat32Array{0}),
			Variant(PackedFloat64Array{0}),
			Variant(PackedStringArray{String()}),
			Variant(PackedVector2Array{Vector2()}),
			Variant(PackedVector3Array{Vector3()}),
			Variant(PackedColorArray{Color()}),
			Variant(PackedVector4Array{Vector4()}),
	};
	bool seen[Variant::VARIANT_MAX] = {};
	for (const Variant &value : others) {
		const Type type = value.get_type();
		seen[type] = true;
		expect_all_forms<bool>(NOT, value, Variant(), false, int(type));
		expect_all_forms<bool>(NOT, variant_default_of(type), Variant(), true, int(type));
	}
	for (int type = Variant::BOOL; type < Variant::VARIANT_MAX; type++) {
		EXPECT_TRUE(seen[type]) << "no sample of type " << type;
	}
	memdelete(object);
}

TEST(VariantOpLogic, Bitwise) {
	const struct {
		Op op;
		int64_t a;
		int64_t b;
		int64_t expected;
	} cases[] = {
			{Variant::OP_SHIFT_LEFT, 1, 63, INT64_LOWEST},
			{Variant::OP_SHIFT_LEFT, 1, 64, 1},
			{Variant::OP_SHIFT_LEFT, 1, -1, INT64_LOWEST},
			{Variant::OP_SHIFT_LEFT, 3, 62, -4611686018427387904},
			{Variant::OP_SHIFT_LEFT, -1, 4, -16},
			{Variant::OP_SHIFT_LEFT, 5, INT64_LOWEST, 5},
			{Variant::OP_SHIFT_RIGHT, -8, 1, -4},
			{Variant::OP_SHIFT_RIGHT, -1, 100, -1},
			{Variant::OP_SHIFT_RIGHT, 5, 64, 5},
			{Variant::OP_SHIFT_RIGHT, -7, 1, -4},
			{Variant::OP_SHIFT_RIGHT, INT64_LOWEST, 63, -1},
			{Variant::OP_SHIFT_RIGHT, 1 << 20, -44, 1},
			{Variant::OP_BIT_AND, -1, 255, 255},
			{Variant::OP_BIT_OR, 12, 3, 15},
			{Variant::OP_BIT_XOR, 5, 3, 6},
			{Variant::OP_BIT_XOR, -1, INT64_LOWEST, INT64_MAX},
			{Variant::OP_BIT_NEGATE, 0, 0, -1},
			{Variant::OP_BIT_NEGATE, INT64_LOWEST, 0, INT64_MAX},
			{Variant::OP_BIT_NEGATE, 41, 0, -42},
	};
	int index = 0;
	for (const auto &c : cases) {
		const Variant b = c.op == Variant::OP_BIT_NEGATE ? Variant() : Variant(c.b);
		expect_all_forms<int64_t>(c.op, Variant(c.a), b, c.expected, index++);
	}
}

TEST(VariantOpLogic, PlainFormRetypesItsResult) {
	const struct {
		Op op;
		Variant a;
		Variant b;
		Type type;
	} cases[] = {
			{AND, Variant(true), Variant(1), Variant::BOOL},
			{NOT, Variant("x"), Variant(), Variant::BOOL},
			{Variant::OP_BIT_OR, Variant(1), Variant(2), Variant::INT},
			{Variant::OP_BIT_NEGATE, Variant(1), Variant(), Variant::INT},
	};
	for (const auto &c : cases) {
		Variant result("a string to release");
		bool valid = false;
		Variant::evaluate(c.op, c.a, c.b, result, valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(result.get_type(), c.type);
	}
}

TEST(VariantOpLogic, UnregisteredPairsAreInvalid) {
	const struct {
		Op op;
		Variant a;
		Variant b;
	} cases[] = {
			{AND, Variant(), Variant()},
			{XOR, Variant(), Variant()},
			{Variant::OP_BIT_AND, Variant(true), Variant(true)},
			{Variant::OP_SHIFT_LEFT, Variant(Vector2i(1, 1)), Variant(1)},
			{AND, Variant("a"), Variant(true)},
			{NOT, Variant(true), Variant(true)},
	};
	for (const auto &c : cases) {
		const OpOutcome outcome = apply_op(c.op, c.a, c.b);
		EXPECT_FALSE(outcome.valid);
		EXPECT_EQ(outcome.value.get_type(), Variant::NIL);
	}
}

} // namespace test_variant_op_logic_local
