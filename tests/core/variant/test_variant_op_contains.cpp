#include "core/variant/variant.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/variant/test_variant_op_forms.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_variant_op_contains_local {

using Type = Variant::Type;

constexpr Variant::Operator IN = Variant::OP_IN;
const double NAN_VALUE = std::nan("");
constexpr int32_t INT32_LOWEST = std::numeric_limits<int32_t>::min();

bool is_one_of(Type p_type, std::initializer_list<Type> p_types) {
	for (Type type : p_types) {
		if (type == p_type) {
			return true;
		}
	}
	return false;
}

// The result type of the `in` cells, written from the type rules.
Type expected_in(Type p_a, Type p_b) {
	const bool in_container = p_b == Variant::ARRAY || p_b == Variant::DICTIONARY;
	const bool text_in =
			is_one_of(p_a, {Variant::STRING, Variant::STRING_NAME}) &&
			is_one_of(p_b, {Variant::STRING, Variant::STRING_NAME, Variant::OBJECT, Variant::PACKED_STRING_ARRAY});
	const bool number_in =
			is_one_of(p_a, {Variant::INT, Variant::FLOAT}) &&
			is_one_of(p_b, {Variant::PACKED_BYTE_ARRAY, Variant::PACKED_INT32_ARRAY, Variant::PACKED_INT64_ARRAY,
							Variant::PACKED_FLOAT32_ARRAY, Variant::PACKED_FLOAT64_ARRAY});
	const bool vector_in = (p_a == Variant::VECTOR2 && p_b == Variant::PACKED_VECTOR2_ARRAY) ||
						   (p_a == Variant::VECTOR3 && p_b == Variant::PACKED_VECTOR3_ARRAY) ||
						   (p_a == Variant::VECTOR4 && p_b == Variant::PACKED_VECTOR4_ARRAY) ||
						   (p_a == Variant::COLOR && p_b == Variant::PACKED_COLOR_ARRAY);
	return (in_container || text_in || number_in || vector_in) ? Variant::BOOL : Variant::NIL;
}

TEST(VariantOpContains, MatrixMatchesTypeRules) {
	for (int a = 0; a < Variant::VARIANT_MAX; a++) {
		for (int b = 0; b < Variant::VARIANT_MAX; b++) {
			const Type expected = expected_in(Type(a), Type(b));
			const bool filled = expected != Variant::NIL;
			EXPECT_EQ(Variant::get_operator_return_type(IN, Type(a), Type(b)), expected) << a << " " << b;
			EXPECT_EQ(Variant::get_validated_operator_evaluator(IN, Type(a), Type(b)) != nullptr, filled);
			EXPECT_EQ(Variant::get_ptr_operator_evaluator(IN, Type(a), Type(b)) != nullptr, filled);
		}
	}
}

struct InCase {
	Variant a;
	Variant b;
	bool expected;
};

void expect_cases(std::initializer_list<InCase> p_cases) {
	int index = 0;
	for (const InCase &c : p_cases) {
		expect_all_forms<bool>(IN, c.a, c.b, c.expected, index++);
	}
}

TEST(VariantOpContains, Substrings) {
	expect_cases({
			{Variant("b"), Variant("abc"), true},
			{Variant("B"), Variant("abc"), false},
			{Variant(""), Variant("abc"), false},
			{Variant(""), Variant(""), false},
			{Variant("abc"), Variant(""), false},
			{Variant("abcd"), Variant("abc"), false},
			{Variant("abc"), Variant("abc"), true},
			{Variant(StringName("ab")), Variant("abc"), true},
			{Variant("bc"), Variant(StringName("abc")), true},
			{Variant(StringName("x")), Variant(StringName("abc")), false},
			{Variant(StringName()), Variant(StringName("abc")), false},
	});
}

TEST(VariantOpContains, ArrayElementsAndDictionaryKeys) {
	Object *object = memnew(Object);
	Dictionary dictionary;
	dictionary[Variant("key")] = Variant("value");
	dictionary[Variant()] = Variant(1);
	expect_cases({
			{Variant(1), Variant(Array{1, 2}), true},
			{Variant(3), Variant(Array{1, 2}), false},
			{Variant(), Variant(Array{Variant()}), true},
			{Variant(), Variant(Array()), false},
			{Variant(Vector3(1, 2, 3)), Variant(Array{Vector3(1, 2, 3)}), true},
			{Variant(PackedInt32Array{1}), Variant(Array{PackedInt32Array{1}}), true},
			{Variant(object), Variant(Array{Variant(object)}), true},
			{Variant(object), Variant(Array{Variant()}), false},
			{Variant("key"), Variant(dictionary), true},
			{Variant("value"), Variant(dictionary), false},
			{Variant(), Variant(dictionary), true},
			{Variant(1), Variant(Dictionary()), false},
	});
	memdelete(object);
}

TEST(VariantOpContains, RefusedByTypedArrayIsFalse) {
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	typed.push_back(Variant(1));
	ErrorCapture capture;
	const OpOutcome outcome = apply_op(IN, Variant("a"), Variant(typed));
	EXPECT_TRUE(outcome.valid);
	EXPECT_FALSE(bool(outcome.value));
}

TEST(VariantOpContains, NumericPackedArrays) {
	expect_cases({
			{Variant(256), Variant(PackedByteArray{0}), true},
			{Variant(-1), Variant(PackedByteArray{255}), true},
			{Variant(255.9), Variant(PackedByteArray{255}), true},
			{Variant(-1.5), Variant(PackedByteArray{255}), true},
			{Variant(1), Variant(PackedByteArray()), false},
			{Variant((int64_t(1) << 32) + 5), Variant(PackedInt32Array{5}), true},
			{Variant(int64_t(1) << 32), Variant(PackedInt64Array{0}), false},
			{Variant(1.5), Variant(PackedInt32Array{1}), true},
			{Variant(2.9), Variant(PackedInt32Array{2}), true},
			{Variant(-2.9), Variant(PackedInt32Array{-2}), true},
			{Variant(1e10), Variant(PackedInt64Array{10000000000}), true},
			{Variant(16777217), Variant(PackedFloat32Array{16777216.0f}), true},
			{Variant(16777217), Variant(PackedFloat64Array{16777216.0}), false},
			{Variant(0.1), Variant(PackedFloat32Array{0.1f}), true},
			{Variant(0.1), Variant(PackedFloat64Array{double(0.1f)}), false},
			{Variant(NAN_VALUE), Variant(PackedFloat64Array{NAN_VALUE}), false},
			{Variant(NAN_VALUE), Variant(PackedFloat32Array{float(NAN_VALUE)}), false},
			{Variant(-0.0), Variant(PackedFloat32Array{0.0f}), true},
			{Variant(0.0), Variant(PackedFloat64Array{-0.0}), true},
			{Variant(0), Variant(PackedFloat64Array{-0.0}), true},
	});
}

// A float with no integer value (NaN, out of range) is in no integer array,
// whatever its conversion would give.
TEST(VariantOpContains, UnrepresentableFloatIsInNoIntegerArray) {
	expect_cases({
			{Variant(NAN_VALUE), Variant(PackedInt32Array{INT32_LOWEST, 0}), false},
			{Variant(NAN_VALUE), Variant(PackedByteArray{0}), false},
			{Variant(NAN_VALUE), Variant(PackedInt64Array{std::numeric_limits<int64_t>::min(), 0}), false},
			{Variant(3e9), Variant(PackedInt32Array{INT32_LOWEST, 0}), false},
			{Variant(1e20), Variant(PackedByteArray{0}), false},
			{Variant(1e300), Variant(PackedInt64Array{std::numeric_limits<int64_t>::min(), 0}), false},
			{Variant(-9223372036854775808.0), Variant(PackedInt64Array{std::numeric_limits<int64_t>::min()}), true},
			{Variant(2147483647.5), Variant(PackedInt32Array{2147483647}), true},
	});
}

TEST(VariantOpContains, StringAndVectorPackedArrays) {
	const float above_two = std::nextafter(2.0f, 3.0f);
	expect_cases({
			{Variant("a"), Variant(PackedStringArray{"b", "a"}), true},
			{Variant("A"), Variant(PackedStringArray{"a"}), false},
			{Variant(StringName("a")), Variant(PackedStringArray{"a"}), true},
			{Variant(""), Variant(PackedStringArray{""}), true},
			{Variant(""), Variant(PackedStringArray()), false},
			{Variant(Vector2(1, 2)), Variant(PackedVector2Array{Vector2(1, 2)}), true},
			{Variant(Vector2(1, above_two)), Variant(PackedVector2Array{Vector2(1, 2)}), false},
			{Variant(Vector3(0, 0, -0.0f)), Variant(PackedVector3Array{Vector3()}), true},
			{Variant(Vector3(NAN_VALUE, 0, 0)), Variant(PackedVector3Array{Vector3(NAN_VALUE, 0, 0)}), false},
			{Variant(Vector4(1, 2, 3, 4)), Variant(PackedVector4Array{Vector4(1, 2, 3, 5), Vector4(1, 2, 3, 4)}), true},
			{Variant(Color(1, 0, 0)), Variant(PackedColorArray{Color(1, 0, 0, 0.5f)}), false},
			{Variant(Color(1, 0, 0)), Variant(PackedColorArray{Color(1, 0, 0)}), true},
	});
}

TEST(VariantOpContains, ObjectProperties) {
	TestPropertyObject *object = memnew(TestPropertyObject);
	expect_cases({
			{Variant("name"), Variant(object), true},
			{Variant(StringName("level")), Variant(object), true},
			{Variant("missing"), Variant(object), false},
			{Variant(StringName("missing")), Variant(object), false},
	});
	memdelete(object);
}

TEST(VariantOpContains, PropertyOfNoObject) {
	Object *object = memnew(Object);
	const Variant freed(object);
	memdelete(object);
	const Variant null_object(static_cast<const Object *>(nullptr));
	for (const Variant &base : {freed, null_object}) {
		for (const Variant &name : {Variant("name"), Variant(StringName("name"))}) {
			Variant result(3);
			bool valid = true;
			Variant::evaluate(IN, name, base, result, valid);
			EXPECT_FALSE(valid);
			EXPECT_EQ(result.get_type(), Variant::STRING);
			EXPECT_EQ(String(result), String("Invalid base object for 'in'"));

			ErrorCapture capture;
			Variant validated(true);
			Variant::get_validated_operator_evaluator(IN, name.get_type(), Variant::OBJECT)(&name, &base, &validated);
			EXPECT_EQ(validated.get_type(), Variant::BOOL);
			EXPECT_FALSE(bool(validated));
			ASSERT_EQ(capture.get_errors().size(), 1u);
			EXPECT_EQ(capture.get_errors()[0].error, "Method/function failed.");
			EXPECT_EQ(capture.get_errors()[0].message, "Invalid base object for 'in'.");
		}
	}
	// A null object pointer in the pointer form is no object, not a crash.
	const String name("name");
	const Object *no_object = nullptr;
	bool raw = true;
	Variant::get_ptr_operator_evaluator(IN, Variant::STRING, Variant::OBJECT)(&name, &no_object, &raw);
	EXPECT_FALSE(raw);
	raw = true;
	Variant::get_ptr_operator_evaluator(IN, Variant::STRING, Variant::OBJECT)(&name, nullptr, &raw);
	EXPECT_FALSE(raw);
}

} // namespace test_variant_op_contains_local
