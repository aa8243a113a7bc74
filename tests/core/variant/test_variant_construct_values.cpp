// Values the constructors compute: dispatch by Variant::construct, narrowing,
// and the checked, validated and pointer forms agreeing.

#include "core/variant/array.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"
#include "tests/core/variant/test_variant_same.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace test_variant_construct_values_local {

Variant construct_checked(Variant::Type p_type, const std::vector<Variant> &p_args, Callable::CallError &r_error) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant result;
	Variant::construct(p_type, result, pointers.data(), int(pointers.size()), r_error);
	return result;
}

Variant construct_checked(Variant::Type p_type, const std::vector<Variant> &p_args) {
	Callable::CallError error;
	const Variant result = construct_checked(p_type, p_args, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	return result;
}

Variant construct_validated(Variant::Type p_type, int p_index, const std::vector<Variant> &p_args) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_args) {
		pointers.push_back(&argument);
	}
	Variant result;
	Variant::get_validated_constructor(p_type, p_index)(&result, pointers.data());
	return result;
}

// Runs a pointer constructor into raw storage of T.
template <typename T>
T construct_ptr(Variant::Type p_type, int p_index, const std::vector<const void *> &p_args) {
	alignas(T) unsigned char storage[sizeof(T)];
	Variant::get_ptr_constructor(p_type, p_index)(storage, const_cast<const void **>(p_args.data()));
	T *value = reinterpret_cast<T *>(storage);
	T copy = *value;
	value->~T();
	return copy;
}

struct ConstructCase {
	const char *label;
	Variant::Type type;
	std::vector<Variant> args;
	Variant expected;
};

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

TEST(VariantConstructValues, DispatchAndNarrowingTable) {
	const ConstructCase cases[] = {
			{"bool from NaN", Variant::BOOL, {NAN_VALUE}, true},
			{"bool from -0.0", Variant::BOOL, {-0.0}, false},
			{"bool from -1", Variant::BOOL, {-1}, true},
			{"int truncates", Variant::INT, {2.9}, 2},
			{"int truncates toward zero", Variant::INT, {-2.9}, -2},
			{"int from NaN", Variant::INT, {NAN_VALUE}, INT64_MIN},
			{"int from 1e19", Variant::INT, {1e19}, INT64_MIN},
			{"int from -1e19", Variant::INT, {-1e19}, INT64_MIN},
			{"int from empty text", Variant::INT, {""}, 0},
			{"int from a name", Variant::INT, {StringName("42")}, 42},
			{"float from empty text", Variant::FLOAT, {""}, 0.0},
			{"float rounds to nearest", Variant::FLOAT, {int64_t(9007199254740993)}, 9007199254740992.0},
			{"String from empty name", Variant::STRING, {StringName()}, String()},
			{"Vector2 rounds to float", Variant::VECTOR2, {0.1, 0.1}, Vector2(0.1f, 0.1f)},
			{"Vector2 from Vector2i", Variant::VECTOR2, {Vector2i(16777217, 0)}, Vector2(16777216.0f, 0)},
			{"Vector2i truncates", Variant::VECTOR2I, {Vector2(1.9f, -1.9f)}, Vector2i(1, -1)},
			{"Vector2i out of range", Variant::VECTOR2I, {Vector2(NAN, 3.0e9f)}, Vector2i(INT32_MIN, INT32_MIN)},
			{"Vector2i keeps low bits", Variant::VECTOR2I, {int64_t(4294967297), -1}, Vector2i(1, -1)},
			{"Vector2i float through int64", Variant::VECTOR2I, {4294967301.0, 0}, Vector2i(5, 0)},
			{"Vector2i from far Vector2", Variant::VECTOR2I, {Vector2(4294967301.0f, 0)}, Vector2i(INT32_MIN, 0)},
			{"Vector4i low bits", Variant::VECTOR4I, {int64_t(2147483648), 0, 0, 0}, Vector4i(INT32_MIN, 0, 0, 0)},
			{"Rect2 keeps negative size", Variant::RECT2, {1, 2, -3, 4}, Rect2(1, 2, -3, 4)},
			{"Transform2D rotation 0",
			 Variant::TRANSFORM2D,
			 {0, Vector2(3, 4)},
			 Transform2D(Vector2(1, 0), Vector2(-0.0f, 1), Vector2(3, 4))},
			{"Transform2D scale and skew",
			 Variant::TRANSFORM2D,
			 {0, Vector2(2, 3), 0, Vector2()},
			 Transform2D(Vector2(2, 0), Vector2(-0.0f, 3), Vector2())},
			{"Plane through points",
			 Variant::PLANE,
			 {Vector3(), Vector3(1, 0, 0), Vector3(0, 1, 0)},
			 Plane(Vector3(0, 0, -1), 0)},
			{"Plane through collinear points",
			 Variant::PLANE,
			 {Vector3(), Vector3(1, 1, 1), Vector3(2, 2, 2)},
			 Plane()},
			{"Plane from normal and point",
			 Variant::PLANE,
			 {Vector3(0, 2, 0), Vector3(0, 3, 0)},
			 Plane(Vector3(0, 2, 0), 6)},
			{"Quaternion from a zero axis", Variant::QUATERNION, {Vector3(), 1.0}, Quaternion(0, 0, 0, 0)},
			{"Quaternion keeps its values", Variant::QUATERNION, {0, 0, 0, 2}, Quaternion(0, 0, 0, 2)},
			{"Quaternion of parallel arcs", Variant::QUATERNION, {Vector3(1, 0, 0), Vector3(2, 0, 0)}, Quaternion()},
			{"Basis divides out the length", Variant::BASIS, {Quaternion(0, 0, 0, 2)}, Basis()},
			{"AABB keeps negative size",
			 Variant::AABB,
			 {Vector3(1, 2, 3), Vector3(-1, 0, 0)},
			 AABB(Vector3(1, 2, 3), Vector3(-1, 0, 0))},
			{"Color from a code", Variant::COLOR, {"ff0000"}, Color(1, 0, 0)},
			{"Color from a code with #", Variant::COLOR, {"#FF0000"}, Color(1, 0, 0)},
			{"Color from a packed int", Variant::COLOR, {int64_t(0xFF0000FF)}, Color(1, 0, 0)},
			{"Color with alpha", Variant::COLOR, {Color(0.25f, 0.5f, 1), 0.5}, Color(0.25f, 0.5f, 1, 0.5f)},
			{"Color from a name", Variant::COLOR, {StringName("dark_green")}, Color::named("DARK_GREEN")},
			{"StringName from a path", Variant::STRING_NAME, {NodePath("a/b:c")}, StringName("a/b:c")},
			{"PackedByteArray from Array",
			 Variant::PACKED_BYTE_ARRAY,
			 {Array({300, -1, 2.9, "7"})},
			 PackedByteArray({44, 255, 2, 7})},
			{"PackedFloat64Array from Array",
			 Variant::PACKED_FLOAT64_ARRAY,
			 {Array({true, 3, 2.5, Vector2(1, 1)})},
			 PackedFloat64Array({1.0, 3.0, 2.5, 0.0})},
			{"PackedVector3Array from Array",
			 Variant::PACKED_VECTOR3_ARRAY,
			 {Array({Vector2i(1, 2), Vector4(1, 2, 3, 4)})},
			 PackedVector3Array({Vector3(1, 2, 0), Vector3(1, 2, 3)})},
			{"Array from PackedByteArray", Variant::ARRAY, {PackedByteArray({200})}, Array({200})},
	};
	for (const ConstructCase &c : cases) {
		const Variant result = construct_checked(c.type, c.args);
		EXPECT_EQ(result.get_type(), c.type) << c.label;
		EXPECT_TRUE(same_variant(result, c.expected)) << c.label;
	}
}

TEST(VariantConstructValues, FirstAcceptingConstructorWins) {
	Callable::CallError error;
	EXPECT_TRUE(same_variant(construct_checked(Variant::VECTOR2, {"1", 2.0}, error), Variant()));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);

	error = Callable::CallError();
	Variant previous = 7;
	const Variant path = NodePath("a");
	const Variant *args[] = {&path};
	Variant::construct(Variant::INT, previous, args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT);
	EXPECT_EQ(error.expected, Variant::STRING);
	EXPECT_TRUE(same_variant(previous, Variant(7)));

	error = Callable::CallError();
	const Variant object = construct_checked(Variant::OBJECT, {5}, error);
	EXPECT_EQ(object.get_type(), Variant::OBJECT);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT);
	EXPECT_EQ(error.expected, Variant::NIL);

	const Variant typed = construct_checked(Variant::ARRAY, {Array({1, 2}), Variant::INT, StringName(), Variant()});
	EXPECT_TRUE(Array(typed).is_typed());
}

TEST(VariantConstructValues, ResultOfTheSameBoxedTypeKeepsItsBlock) {
	Variant result = Transform3D();
	const void *block = &VariantInternal::get<Transform3D>(result);
	const Variant origin = Vector3(1, 2, 3);
	const Variant basis = Basis();
	const Variant *args[] = {&basis, &origin};
	Variant::get_validated_constructor(Variant::TRANSFORM3D, 2)(&result, args);
	EXPECT_EQ(Transform3D(result).origin, Vector3(1, 2, 3));
	EXPECT_EQ(&VariantInternal::get<Transform3D>(result), block);

	Dictionary shared;
	Variant holder = shared;
	Variant::get_validated_constructor(Variant::DICTIONARY, 0)(&holder, nullptr);
	Dictionary fresh = holder;
	fresh[1] = 2;
	EXPECT_TRUE(shared.is_empty());
}

TEST(VariantConstructValues, ThreeFormsAgree) {
	const int64_t x = 4294967297;
	const int64_t y = -1;
	EXPECT_TRUE(same_variant(construct_validated(Variant::VECTOR2I, 3, {x, y}), Variant(Vector2i(1, -1))));
	EXPECT_EQ(construct_ptr<Vector2i>(Variant::VECTOR2I, 3, {&x, &y}), Vector2i(1, -1));

	const double rotation = 0.5;
	const Vector2 position(3, 4);
	const Transform2D expected = construct_checked(Variant::TRANSFORM2D, {rotation, position});
	EXPECT_TRUE(same_variant(construct_validated(Variant::TRANSFORM2D, 2, {rotation, position}), Variant(expected)));
	EXPECT_EQ(construct_ptr<Transform2D>(Variant::TRANSFORM2D, 2, {&rotation, &position}), expected);

	const String text = "-12";
	EXPECT_TRUE(same_variant(construct_validated(Variant::INT, 4, {text}), Variant(-12)));
	EXPECT_EQ(construct_ptr<int64_t>(Variant::INT, 4, {&text}), -12);

	const Array elements({300, "7"});
	EXPECT_TRUE(same_variant(construct_validated(Variant::PACKED_BYTE_ARRAY, 2, {elements}),
							 Variant(PackedByteArray({44, 7}))));
	EXPECT_EQ(construct_ptr<PackedByteArray>(Variant::PACKED_BYTE_ARRAY, 2, {&elements}), PackedByteArray({44, 7}));

	const Vector3 p1(0, 0, 0), p2(0, 1, 0), p3(1, 0, 0);
	EXPECT_EQ(construct_ptr<Plane>(Variant::PLANE, 5, {&p1, &p2, &p3}), Plane(Vector3(0, 0, 1), 0));
}

// The value is computed before the result is touched, so a result that is also
// an argument stays sound.
TEST(VariantConstructValues, ResultMayAliasAnArgument) {
	Variant value = Vector2i(1, 2);
	const Variant *args[] = {&value};
	Callable::CallError error;
	Variant::construct(Variant::VECTOR2, value, args, 1, error);
	EXPECT_TRUE(same_variant(value, Vector2(1, 2)));
	Variant::get_validated_constructor(Variant::VECTOR2I, 2)(&value, args);
	EXPECT_TRUE(same_variant(value, Vector2i(1, 2)));
	Variant bytes = PackedByteArray({7});
	const Variant *byte_args[] = {&bytes};
	Variant::get_validated_constructor(Variant::ARRAY, 3)(&bytes, byte_args);
	EXPECT_TRUE(same_variant(bytes, Array({7})));
}

} // namespace test_variant_construct_values_local
