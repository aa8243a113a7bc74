#include "core/variant/variant.h"

#include "core/variant/array.h"
#include "tests/core/variant/test_variant_op_helpers.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace test_variant_op_add_local {

using Op = Variant::Operator;

constexpr Op ADD = Variant::OP_ADD;
constexpr Op SUB = Variant::OP_SUBTRACT;
constexpr Op NEG = Variant::OP_NEGATE;
constexpr Op POS = Variant::OP_POSITIVE;
constexpr int64_t INT64_LOWEST = std::numeric_limits<int64_t>::min();
constexpr int64_t INT64_HIGHEST = std::numeric_limits<int64_t>::max();
constexpr int32_t INT32_LOWEST = std::numeric_limits<int32_t>::min();
constexpr int32_t INT32_HIGHEST = std::numeric_limits<int32_t>::max();
const double INF = std::numeric_limits<double>::infinity();
const float INF32 = std::numeric_limits<float>::infinity();

struct ArithmeticCase {
	Op op;
	Variant a;
	Variant b;
	Variant expected;
};

TEST(VariantOpAdd, Results) {
	const ArithmeticCase cases[] = {
			{ADD, Variant(INT64_HIGHEST), Variant(1), Variant(INT64_LOWEST)},
			{SUB, Variant(INT64_LOWEST), Variant(1), Variant(INT64_HIGHEST)},
			{NEG, Variant(INT64_LOWEST), Variant(), Variant(INT64_LOWEST)},
			{SUB, Variant(0), Variant(INT64_LOWEST), Variant(INT64_LOWEST)},
			{ADD, Variant(1), Variant(0.5), Variant(1.5)},
			{ADD, Variant(0.5), Variant(1), Variant(1.5)},
			{SUB, Variant(1), Variant(0.25), Variant(0.75)},
			{SUB, Variant(0.25), Variant(1), Variant(-0.75)},
			// The integer is rounded when converted to a double.
			{ADD, Variant(int64_t(9007199254740993)), Variant(0.0), Variant(9007199254740992.0)},
			{ADD, Variant(INF), Variant(-INF), Variant(std::nan(""))},
			{SUB, Variant(-0.0), Variant(0.0), Variant(-0.0)},
			{ADD, Variant(-0.0), Variant(-0.0), Variant(-0.0)},
			{NEG, Variant(0.0), Variant(), Variant(-0.0)},
			{NEG, Variant(INF), Variant(), Variant(-INF)},
			{POS, Variant(-0.0), Variant(), Variant(-0.0)},
			{POS, Variant(std::nan("")), Variant(), Variant(std::nan(""))},
			{ADD, Variant(Vector2i(INT32_HIGHEST, 0)), Variant(Vector2i(1, 0)), Variant(Vector2i(INT32_LOWEST, 0))},
			{SUB, Variant(Vector3i(INT32_LOWEST, 5, 0)), Variant(Vector3i(1, 7, 0)),
			 Variant(Vector3i(INT32_HIGHEST, -2, 0))},
			{NEG, Variant(Vector4i(INT32_LOWEST, 1, -2, 0)), Variant(), Variant(Vector4i(INT32_LOWEST, -1, 2, 0))},
			{ADD, Variant(Vector2(0.1f, 3e38f)), Variant(Vector2(0.2f, 3e38f)), Variant(Vector2(0.1f + 0.2f, INF32))},
			{SUB, Variant(Vector3(1, 2, 3)), Variant(Vector3(3, 2, 1)), Variant(Vector3(-2, 0, 2))},
			{ADD, Variant(Vector4(1, 2, 3, 4)), Variant(Vector4(4, 3, 2, 1)), Variant(Vector4(5, 5, 5, 5))},
			{NEG, Variant(Vector3(1, -2, 0)), Variant(), Variant(Vector3(-1, 2, -0.0f))},
			{ADD, Variant(Quaternion(1, 2, 3, 4)), Variant(Quaternion(1, 1, 1, 1)), Variant(Quaternion(2, 3, 4, 5))},
			{NEG, Variant(Quaternion(1, -2, 3, -4)), Variant(), Variant(Quaternion(-1, 2, -3, 4))},
			{NEG, Variant(Plane(1, 0, 0, 5)), Variant(), Variant(Plane(-1, -0.0f, -0.0f, -5))},
			{POS, Variant(Plane(1, 2, 3, 4)), Variant(), Variant(Plane(1, 2, 3, 4))},
			{ADD, Variant(Color(1, 1, 1, 1)), Variant(Color(1, 1, 1, 1)), Variant(Color(2, 2, 2, 2))},
			{SUB, Variant(Color(0.5, 0.5, 0.5, 1)), Variant(Color(1, 0, 0.25, 1)), Variant(Color(-0.5, 0.5, 0.25, 0))},
			// A colour negates to its inverse, alpha included.
			{NEG, Variant(Color(0.25, 0.5, 1, 1)), Variant(), Variant(Color(0.75, 0.5, 0, 0))},
			{POS, Variant(Color(2, -1, 0.5, 0)), Variant(), Variant(Color(2, -1, 0.5, 0))},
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

TEST(VariantOpAdd, SignsKeepNaNPayloads) {
	const uint64_t payload = 0x7ff8000000012345;
	double nan;
	std::memcpy(&nan, &payload, sizeof(nan));
	uint64_t bits;
	const double positive = double(apply_op(POS, Variant(nan), Variant()).value);
	std::memcpy(&bits, &positive, sizeof(bits));
	EXPECT_EQ(bits, payload);
	const double negated = double(apply_op(NEG, Variant(nan), Variant()).value);
	std::memcpy(&bits, &negated, sizeof(bits));
	EXPECT_EQ(bits, payload | (uint64_t(1) << 63));
}

TEST(VariantOpAdd, StringConcatenation) {
	const ArithmeticCase cases[] = {
			{ADD, Variant("ab"), Variant("cd"), Variant("abcd")},
			{ADD, Variant("ab"), Variant(StringName("cd")), Variant("abcd")},
			{ADD, Variant(StringName("ab")), Variant("cd"), Variant("abcd")},
			{ADD, Variant(StringName("ab")), Variant(StringName("cd")), Variant("abcd")},
			{ADD, Variant(StringName()), Variant("x"), Variant("x")},
			{ADD, Variant("x"), Variant(StringName()), Variant("x")},
			{ADD, Variant(StringName()), Variant(StringName()), Variant("")},
			{ADD, Variant(String(u"\u00e9")), Variant(String(U"\U0001F600")), Variant(String(U"\u00e9\U0001F600"))},
	};
	for (const ArithmeticCase &c : cases) {
		const OpOutcome outcome = apply_op(c.op, c.a, c.b);
		EXPECT_TRUE(outcome.valid);
		ASSERT_EQ(outcome.value.get_type(), Variant::STRING);
		EXPECT_EQ(String(outcome.value), String(c.expected));
	}
}

Array typed_array(Variant::Type p_type, std::initializer_list<Variant> p_values) {
	Array array;
	array.set_typed(p_type, StringName());
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

TEST(VariantOpAdd, ArrayConcatenationTyping) {
	const Array untyped{Variant(1), Variant("two")};
	const struct {
		Array a;
		Array b;
		Variant::Type expected_type;
	} cases[] = {
			{typed_array(Variant::INT, {Variant(1), Variant(2)}), typed_array(Variant::INT, {Variant(3)}),
			 Variant::INT},
			{typed_array(Variant::INT, {Variant(1), Variant(2)}), typed_array(Variant::FLOAT, {Variant(3.0)}),
			 Variant::NIL},
			{typed_array(Variant::INT, {Variant(1), Variant(2)}), untyped, Variant::NIL},
			{untyped, typed_array(Variant::INT, {Variant(3)}), Variant::NIL},
			{untyped, untyped, Variant::NIL},
			{Array(), Array(), Variant::NIL},
	};
	for (const auto &c : cases) {
		const OpOutcome outcome = apply_op(ADD, Variant(c.a), Variant(c.b));
		EXPECT_TRUE(outcome.valid);
		ASSERT_EQ(outcome.value.get_type(), Variant::ARRAY);
		const Array sum = outcome.value;
		EXPECT_EQ(sum.get_typed_builtin(), c.expected_type);
		ASSERT_EQ(sum.size(), c.a.size() + c.b.size());
		for (int i = 0; i < sum.size(); i++) {
			const Variant &expected = i < c.a.size() ? c.a[i] : c.b[i - c.a.size()];
			EXPECT_TRUE(sum[i].hash_compare(expected)) << i;
		}
		EXPECT_FALSE(sum.is_same_instance(c.a));
		EXPECT_FALSE(sum.is_same_instance(c.b));
	}
}

TEST(VariantOpAdd, ArrayConcatenationIsShallowAndWritable) {
	const Array nested{Variant(1)};
	Array frozen{Variant(nested), Variant("x")};
	frozen.make_read_only();
	const OpOutcome outcome = apply_op(ADD, Variant(frozen), Variant(frozen));
	const Array sum = outcome.value;
	ASSERT_EQ(sum.size(), 4);
	EXPECT_FALSE(sum.is_read_only());
	EXPECT_TRUE(frozen.is_read_only());
	EXPECT_EQ(frozen.size(), 2);
	// Nested containers are shared with the operands, not copied.
	EXPECT_TRUE(Array(sum[2]).is_same_instance(nested));
	Array writable = sum;
	writable.push_back(Variant(3));
	EXPECT_EQ(frozen.size(), 2);
}

TEST(VariantOpAdd, ArrayResultNeverSharesThePreviousResult) {
	const Array a{Variant(1)};
	const Array b{Variant(2)};
	Array previous{Variant(9)};
	Variant result(previous);
	bool valid = false;
	Variant::evaluate(ADD, Variant(a), Variant(b), result, valid);
	EXPECT_FALSE(Array(result).is_same_instance(previous));
	EXPECT_EQ(previous, Array{Variant(9)});
	// The validated form rebinds the result's handle as well.
	const Variant left(a);
	const Variant right(b);
	Variant::get_validated_operator_evaluator(ADD, Variant::ARRAY, Variant::ARRAY)(&left, &right, &result);
	EXPECT_EQ(Array(result), (Array{Variant(1), Variant(2)}));
	EXPECT_EQ(previous, Array{Variant(9)});
}

TEST(VariantOpAdd, PackedConcatenation) {
	const PackedInt32Array ints{1, 2};
	const PackedStringArray strings{String("a")};
	const struct {
		Variant a;
		Variant b;
		Variant expected;
	} cases[] = {
			{Variant(ints), Variant(PackedInt32Array{3}), Variant(PackedInt32Array{1, 2, 3})},
			{Variant(ints), Variant(PackedInt32Array()), Variant(ints)},
			{Variant(PackedInt32Array()), Variant(ints), Variant(ints)},
			{Variant(PackedByteArray{255}), Variant(PackedByteArray{0}), Variant(PackedByteArray{255, 0})},
			{Variant(PackedFloat64Array{-0.0}), Variant(PackedFloat64Array{INF}),
			 Variant(PackedFloat64Array{-0.0, INF})},
			{Variant(strings), Variant(strings), Variant(PackedStringArray{String("a"), String("a")})},
			{Variant(PackedVector2Array{Vector2(1, 2)}), Variant(PackedVector2Array{Vector2(3, 4)}),
			 Variant(PackedVector2Array{Vector2(1, 2), Vector2(3, 4)})},
			{Variant(PackedColorArray{Color(1, 0, 0)}), Variant(PackedColorArray()),
			 Variant(PackedColorArray{Color(1, 0, 0)})},
			{Variant(PackedVector4Array()), Variant(PackedVector4Array{Vector4(1, 2, 3, 4)}),
			 Variant(PackedVector4Array{Vector4(1, 2, 3, 4)})},
	};
	for (const auto &c : cases) {
		const OpOutcome outcome = apply_op(ADD, c.a, c.b);
		EXPECT_TRUE(outcome.valid);
		EXPECT_TRUE(outcome.value.hash_compare(c.expected)) << outcome.value.stringify().utf8().get_data();
	}
}

// Changing the sum must leave both operands as they were, also when it shares
// the left operand's storage because the right one is empty.
TEST(VariantOpAdd, PackedSumIsIndependentOfItsOperands) {
	for (const PackedInt64Array &right : {PackedInt64Array{3}, PackedInt64Array()}) {
		const PackedInt64Array left{1, 2};
		const Variant a(left);
		const Variant b(right);
		PackedInt64Array sum = apply_op(ADD, a, b).value;
		sum.set(0, 100);
		EXPECT_EQ(PackedInt64Array(a), (PackedInt64Array{1, 2}));
		EXPECT_EQ(PackedInt64Array(b), right);
	}
}

// A result that shares its holder with another Variant must not change that Variant.
TEST(VariantOpAdd, PackedResultGetsAHolderOfItsOwn) {
	const Variant a(PackedFloat32Array{1});
	const Variant b(PackedFloat32Array{2});
	Variant result(PackedFloat32Array{7});
	const Variant earlier = result;
	bool valid = false;
	Variant::evaluate(ADD, a, b, result, valid);
	EXPECT_EQ(PackedFloat32Array(result), (PackedFloat32Array{1, 2}));
	EXPECT_EQ(PackedFloat32Array(earlier), PackedFloat32Array{7});

	Variant slot(PackedFloat32Array{7});
	const Variant kept = slot;
	Variant::get_validated_operator_evaluator(ADD, Variant::PACKED_FLOAT32_ARRAY, Variant::PACKED_FLOAT32_ARRAY)(&a, &b,
																												 &slot);
	EXPECT_EQ(PackedFloat32Array(slot), (PackedFloat32Array{1, 2}));
	EXPECT_EQ(PackedFloat32Array(kept), PackedFloat32Array{7});
}

// The validated and pointer forms may be handed an operand as their result.
TEST(VariantOpAdd, ResultMayBeAnOperand) {
	Variant packed(PackedInt32Array{1});
	Variant::get_validated_operator_evaluator(ADD, Variant::PACKED_INT32_ARRAY,
											  Variant::PACKED_INT32_ARRAY)(&packed, &packed, &packed);
	EXPECT_EQ(PackedInt32Array(packed), (PackedInt32Array{1, 1}));

	PackedInt32Array raw{5, 6};
	Variant::get_ptr_operator_evaluator(ADD, Variant::PACKED_INT32_ARRAY, Variant::PACKED_INT32_ARRAY)(&raw, &raw,
																									   &raw);
	EXPECT_EQ(raw, (PackedInt32Array{5, 6, 5, 6}));

	Variant text("ab");
	Variant::get_validated_operator_evaluator(ADD, Variant::STRING, Variant::STRING)(&text, &text, &text);
	EXPECT_EQ(String(text), String("abab"));
}

TEST(VariantOpAdd, UnregisteredPairs) {
	const struct {
		Op op;
		Variant a;
		Variant b;
	} cases[] = {
			{ADD, Variant(PackedInt32Array()), Variant(PackedInt64Array())},
			{ADD, Variant(PackedInt32Array()), Variant(Array())},
			{ADD, Variant(Array()), Variant(PackedInt32Array())},
			{ADD, Variant(Vector2(1, 1)), Variant(1.0)},
			{ADD, Variant(Vector2(1, 1)), Variant(Vector2i(1, 1))},
			{ADD, Variant(Plane()), Variant(Plane())},
			{ADD, Variant("a"), Variant(1)},
			{SUB, Variant("a"), Variant("a")},
			{SUB, Variant(Array()), Variant(Array())},
			{SUB, Variant(PackedByteArray()), Variant(PackedByteArray())},
			{NEG, Variant("a"), Variant()},
			{NEG, Variant(1), Variant(1)},
			{POS, Variant(Basis()), Variant()},
	};
	for (const auto &c : cases) {
		Variant result(5);
		bool valid = true;
		Variant::evaluate(c.op, c.a, c.b, result, valid);
		EXPECT_FALSE(valid);
		EXPECT_EQ(result.get_type(), Variant::NIL);
	}
}

} // namespace test_variant_op_add_local
