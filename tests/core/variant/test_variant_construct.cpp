// The constructor catalogue, the dispatch of Variant::construct and the
// registry's index checks.

#include "core/object/object.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_same.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace test_variant_construct_local {

// Per type in type order: the constructors, index 0 first, as "(name: Type, ...)".
const char *const CATALOGUE[Variant::VARIANT_MAX] = {
		"(); (from: Nil)",
		"(); (from: bool); (from: int); (from: float)",
		"(); (from: int); (from: float); (from: bool); (from: String)",
		"(); (from: float); (from: int); (from: bool); (from: String)",
		"(); (from: String); (from: StringName); (from: NodePath)",
		"(); (from: Vector2); (from: Vector2i); (x: float, y: float)",
		"(); (from: Vector2i); (from: Vector2); (x: int, y: int)",
		"(); (from: Rect2); (from: Rect2i); (position: Vector2, size: Vector2); (x: float, y: float, width: float, "
		"height: float)",
		"(); (from: Rect2i); (from: Rect2); (position: Vector2i, size: Vector2i); (x: int, y: int, width: int, height: "
		"int)",
		"(); (from: Vector3); (from: Vector3i); (x: float, y: float, z: float)",
		"(); (from: Vector3i); (from: Vector3); (x: int, y: int, z: int)",
		"(); (from: Transform2D); (rotation: float, position: Vector2); (rotation: float, scale: Vector2, skew: float, "
		"position: Vector2); (x_axis: Vector2, y_axis: Vector2, origin: Vector2)",
		"(); (from: Vector4); (from: Vector4i); (x: float, y: float, z: float, w: float)",
		"(); (from: Vector4i); (from: Vector4); (x: int, y: int, z: int, w: int)",
		"(); (from: Plane); (normal: Vector3); (normal: Vector3, d: float); (normal: Vector3, point: Vector3); "
		"(point1: Vector3, point2: Vector3, point3: Vector3); (a: float, b: float, c: float, d: float)",
		"(); (from: Quaternion); (from: Basis); (axis: Vector3, angle: float); (arc_from: Vector3, arc_to: Vector3); "
		"(x: float, y: float, z: float, w: float)",
		"(); (from: AABB); (position: Vector3, size: Vector3)",
		"(); (from: Basis); (from: Quaternion); (axis: Vector3, angle: float); (x_axis: Vector3, y_axis: Vector3, "
		"z_axis: Vector3)",
		"(); (from: Transform3D); (basis: Basis, origin: Vector3); (x_axis: Vector3, y_axis: Vector3, z_axis: Vector3, "
		"origin: Vector3); (from: Projection)",
		"(); (from: Projection); (from: Transform3D); (x_axis: Vector4, y_axis: Vector4, z_axis: Vector4, w_axis: "
		"Vector4)",
		"(); (from: Color); (from: Color, alpha: float); (r: float, g: float, b: float); (r: float, g: float, b: "
		"float, a: float); (code: String); (code: String, alpha: float)",
		"(); (from: StringName); (from: String)",
		"(); (from: NodePath); (from: String)",
		"(); (from: RID)",
		"(); (from: Object); (from: Nil)",
		"(); (from: Callable); (object: Object, method: StringName)",
		"(); (from: Signal); (object: Object, signal: StringName)",
		"(); (from: Dictionary); (base: Dictionary, key_type: int, key_class_name: StringName, key_script: Nil, "
		"value_type: int, value_class_name: StringName, value_script: Nil)",
		"(); (from: Array); (base: Array, type: int, class_name: StringName, script: Nil); (from: PackedByteArray); "
		"(from: PackedInt32Array); (from: PackedInt64Array); (from: PackedFloat32Array); (from: PackedFloat64Array); "
		"(from: PackedStringArray); (from: PackedVector2Array); (from: PackedVector3Array); (from: PackedColorArray); "
		"(from: PackedVector4Array)",
		"(); (from: PackedByteArray); (from: Array)",
		"(); (from: PackedInt32Array); (from: Array)",
		"(); (from: PackedInt64Array); (from: Array)",
		"(); (from: PackedFloat32Array); (from: Array)",
		"(); (from: PackedFloat64Array); (from: Array)",
		"(); (from: PackedStringArray); (from: Array)",
		"(); (from: PackedVector2Array); (from: Array)",
		"(); (from: PackedVector3Array); (from: Array)",
		"(); (from: PackedColorArray); (from: Array)",
		"(); (from: PackedVector4Array); (from: Array)",
};

std::string describe_constructors(Variant::Type p_type) {
	std::string text;
	for (int c = 0; c < Variant::get_constructor_count(p_type); c++) {
		text += c ? "; (" : "(";
		for (int a = 0; a < Variant::get_constructor_argument_count(p_type, c); a++) {
			text += a ? ", " : "";
			text += Variant::get_constructor_argument_name(p_type, c, a).utf8().get_data();
			text += ": ";
			text += Variant::get_type_name(Variant::get_constructor_argument_type(p_type, c, a)).utf8().get_data();
		}
		text += ")";
	}
	return text;
}

TEST(VariantConstruct, CatalogueMatchesTheRegisteredListsTypeByType) {
	int total = 0;
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		const Variant::Type type = Variant::Type(t);
		EXPECT_EQ(describe_constructors(type), CATALOGUE[t]) << Variant::get_type_name(type).utf8().get_data();
		total += Variant::get_constructor_count(type);
	}
	EXPECT_EQ(total, 159);
}

TEST(VariantConstruct, NoArgumentsGiveEachTypesDefault) {
	for (int t = 0; t < Variant::VARIANT_MAX; t++) {
		Variant result = "previous";
		Callable::CallError error;
		Variant::construct(Variant::Type(t), result, nullptr, 0, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(result.get_type(), Variant::Type(t));
		EXPECT_TRUE(result.is_zero() || t == Variant::OBJECT) << t;
	}
}

TEST(VariantConstruct, QueriesReportBadTypesAndIndexes) {
	ErrorCapture capture;
	EXPECT_EQ(Variant::get_constructor_count(Variant::VARIANT_MAX), -1);
	EXPECT_EQ(Variant::get_constructor_argument_count(Variant::VECTOR2, 4), -1);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::VECTOR2, 4, 0), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_validated_constructor(Variant::VECTOR2, 4), nullptr);
	EXPECT_EQ(Variant::get_ptr_constructor(Variant::VECTOR2, -1), nullptr);
	EXPECT_EQ(Variant::get_constructor_argument_name(Variant::VECTOR2, 4, 0), String());
	EXPECT_EQ(Variant::get_constructor_argument_name(Variant::VECTOR2, 3, 2), String());
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_EQ(errors.size(), 7u);
	EXPECT_EQ(errors[0], "Index p_type = 39 is out of bounds (Variant::VARIANT_MAX = 39).");
	EXPECT_EQ(errors[1], "Index p_constructor = 4 is out of bounds ((int)construct_data[p_type].size() = 4).");

	Variant target = 5;
	Callable::CallError error;
	error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
	Variant::construct(Variant::Type(41), target, nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_TRUE(same_variant(target, Variant(5)));
}

TEST(VariantConstruct, ConstructorListDescribesEveryConstructor) {
	List<MethodInfo> list;
	Variant::get_constructor_list(Variant::VECTOR2, &list);
	ASSERT_EQ(list.size(), 4);
	const MethodInfo &last = list.back()->get();
	EXPECT_EQ(last.name, "Vector2");
	EXPECT_EQ(last.return_value.type, Variant::VECTOR2);
	ASSERT_EQ(last.arguments.size(), 2);
	EXPECT_EQ(last.arguments[1].name, "y");
	EXPECT_EQ(last.arguments[1].type, Variant::FLOAT);
	EXPECT_TRUE(list.front()->get().arguments.is_empty());
}

} // namespace test_variant_construct_local
