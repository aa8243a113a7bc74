#include "core/variant/variant.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace test_variant_conversion_local {

const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

TEST(VariantConversion, Scalars) {
	struct Case {
		const char *label;
		Variant value;
		int64_t as_int64;
		int32_t as_int32;
		uint32_t as_uint32;
		uint64_t as_uint64;
		uint8_t as_uint8;
		double as_double;
	};
	const Case cases[] = {
			{"nil", Variant(), 0, 0, 0, 0, 0, 0.0},
			{"true", Variant(true), 1, 1, 1, 1, 1, 1.0},
			{"2^32+1", Variant(int64_t(4294967297)), 4294967297, 1, 1, 4294967297u, 1, 4294967297.0},
			{"300", Variant(300), 300, 300, 300, 300, 44, 300.0},
			{"-1", Variant(-1), -1, -1, 0xFFFFFFFFu, UINT64_MAX, 255, -1.0},
			{"2.9", Variant(2.9), 2, 2, 2, 2, 2, 2.9},
			{"-2.9", Variant(-2.9), -2, -2, 0xFFFFFFFEu, UINT64_MAX - 1, 254, -2.9},
			{"-1.0", Variant(-1.0), -1, -1, 0xFFFFFFFFu, UINT64_MAX, 255, -1.0},
			{"1e19", Variant(1e19), INT64_MIN, INT32_MIN, 0, 10000000000000000000u, 0, 1e19},
			{"3e9", Variant(3e9), 3000000000, INT32_MIN, 3000000000u, 3000000000u, 0, 3e9},
			{"1e30", Variant(1e30), INT64_MIN, INT32_MIN, 0, uint64_t(1) << 63, 0, 1e30},
			{"-inf", Variant(-INFINITY), INT64_MIN, INT32_MIN, 0, uint64_t(1) << 63, 0, -INFINITY},
			{"\"42\"", Variant("42"), 42, 42, 42, 42, 42, 42.0},
			{"\"-7.9\"", Variant("-7.9"), -7, -7, 0xFFFFFFF9u, UINT64_MAX - 6, 249, -7.9},
			{"\"4x2.5\"", Variant("4x2.5"), 42, 42, 42, 42, 42, 4.0},
			{"name", Variant(StringName("42")), 0, 0, 0, 0, 0, 0.0},
			{"vector", Variant(Vector2(3, 4)), 0, 0, 0, 0, 0, 0.0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		EXPECT_EQ(int64_t(c.value), c.as_int64);
		EXPECT_EQ(int32_t(c.value), c.as_int32);
		EXPECT_EQ(uint32_t(c.value), c.as_uint32);
		EXPECT_EQ(uint64_t(c.value), c.as_uint64);
		EXPECT_EQ(uint8_t(c.value), c.as_uint8);
		EXPECT_EQ(double(c.value), c.as_double);
	}
}

// NaN and out-of-range floats go through the defined conversions, never a bare cast.
TEST(VariantConversion, NotANumberGivesTheDefinedIntegers) {
	const Variant not_a_number(NAN_VALUE);
	EXPECT_EQ(int64_t(not_a_number), INT64_MIN);
	EXPECT_EQ(int32_t(not_a_number), INT32_MIN);
	EXPECT_EQ(uint32_t(not_a_number), 0u);
	EXPECT_EQ(uint64_t(not_a_number), uint64_t(1) << 63);
	EXPECT_EQ(uint8_t(not_a_number), 0u);
	EXPECT_TRUE(std::isnan(double(not_a_number)));
	EXPECT_TRUE(std::isnan(float(not_a_number)));
}

// An INT is rounded once to single precision; through a double it would round twice.
TEST(VariantConversion, IntegerToFloatRoundsOnce) {
	const int64_t value = (int64_t(1) << 60) + (int64_t(1) << 36) + 1;
	EXPECT_EQ(float(Variant(value)), 1152921642045800448.0f);
	EXPECT_EQ(float(Variant(16777217)), 16777216.0f);
	EXPECT_EQ(float(Variant(0.1)), 0.1f);
	EXPECT_EQ(float(Variant(1e300)), INFINITY);
	EXPECT_EQ(float(Variant("0.5")), 0.5f);
}

TEST(VariantConversion, TextToIntegerIsStringToInt) {
	const String texts[] = {"12", "-3", "1.9", "a1b2", "--5", "", "99999999999999999999"};
	for (const String &text : texts) {
		ErrorCapture capture;
		EXPECT_EQ(int64_t(Variant(text)), text.to_int()) << text.utf8().get_data();
	}
	ErrorCapture capture;
	EXPECT_EQ(int64_t(Variant("99999999999999999999")), INT64_MAX);
	EXPECT_EQ(int32_t(Variant("99999999999999999999")), -1);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].shown().rfind("Cannot represent 99999999999999999999", 0), 0u);
}

TEST(VariantConversion, Tables) {
	struct Case {
		Variant::Type from;
		Variant::Type to;
		bool loose;
		bool strict;
	};
	const Case cases[] = {
			{Variant::INT, Variant::INT, true, true},
			{Variant::OBJECT, Variant::NIL, true, true},
			{Variant::NIL, Variant::OBJECT, true, true},
			{Variant::NIL, Variant::STRING, false, false},
			{Variant::NIL, Variant::INT, false, false},
			{Variant::OBJECT, Variant::STRING, false, false},
			{Variant::DICTIONARY, Variant::STRING, true, false},
			{Variant::STRING_NAME, Variant::STRING, true, true},
			{Variant::STRING, Variant::INT, true, false},
			{Variant::FLOAT, Variant::BOOL, true, true},
			{Variant::VECTOR3, Variant::VECTOR2, false, false},
			{Variant::VECTOR2I, Variant::VECTOR2, true, true},
			{Variant::PROJECTION, Variant::TRANSFORM3D, true, true},
			{Variant::QUATERNION, Variant::TRANSFORM2D, false, false},
			{Variant::INT, Variant::COLOR, true, true},
			{Variant::OBJECT, Variant::RID, true, true},
			{Variant::STRING, Variant::PLANE, false, false},
			{Variant::PACKED_BYTE_ARRAY, Variant::ARRAY, true, true},
			{Variant::ARRAY, Variant::PACKED_VECTOR4_ARRAY, true, true},
			{Variant::PACKED_BYTE_ARRAY, Variant::PACKED_INT32_ARRAY, false, false},
			{Variant::INT, Variant::VARIANT_MAX, false, false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
		EXPECT_EQ(Variant::can_convert(c.from, c.to), c.loose);
		EXPECT_EQ(Variant::can_convert_strict(c.from, c.to), c.strict);
	}
}

TEST(VariantConversion, NamesAndPaths) {
	const StringName name("v1_variant_name");
	EXPECT_EQ(StringName(Variant(name)), name);
	EXPECT_EQ(StringName(Variant("v1_variant_name")), name);
	EXPECT_TRUE(StringName(Variant(5)).is_empty());

	const NodePath path{String("/a/b:c")};
	EXPECT_EQ(NodePath(Variant(path)), path);
	EXPECT_EQ(NodePath(Variant("/a/b:c")), path);
	EXPECT_TRUE(NodePath(Variant(StringName("a"))).is_empty());
}

TEST(VariantConversion, HandlesShareOrGiveEmpty) {
	Dictionary dictionary;
	EXPECT_TRUE(Dictionary(Variant(dictionary)).is_same_instance(dictionary));
	const Variant number(1);
	EXPECT_FALSE(Dictionary(number).is_same_instance(Dictionary(number)));

	const Signal signal(ObjectID(9), StringName("changed"));
	EXPECT_EQ(Signal(Variant(signal)), signal);
	EXPECT_TRUE(Signal(number).is_null());

	const Callable callable(ObjectID(9), StringName("run"));
	EXPECT_EQ(Callable(Variant(callable)), callable);
	EXPECT_TRUE(Callable(number).is_null());
}

TEST(VariantConversion, ObjectsAnswerTheirRid) {
	TestNode *node = memnew(TestNode);
	const Variant held(node);
	node->rid_answer = Variant(RID::from_uint64(77));
	EXPECT_EQ(RID(held).get_id(), 77u);
	node->rid_answer = Variant(77);
	EXPECT_EQ(RID(held).get_id(), 0u);

	Object *plain = memnew(Object);
	EXPECT_EQ(RID(Variant(plain)).get_id(), 0u);
	memdelete(plain);

	memdelete(node);
	EXPECT_EQ(RID(held).get_id(), 0u);
	EXPECT_EQ(RID(Variant(RID::from_uint64(5))).get_id(), 5u);
	EXPECT_EQ(RID(Variant(5)).get_id(), 0u);
}

TEST(VariantConversion, Vectors) {
	const int32_t big = (1 << 24) + 1;
	EXPECT_EQ(Vector2i(Variant(Vector3i(big, 0, 0))), Vector2i(1 << 24, 0));
	EXPECT_EQ(Vector4i(Variant(Vector3i(big, 0, 0))), Vector4i(big, 0, 0, 0));
	EXPECT_EQ(Vector3i(Variant(Vector4i(big, 2, 3, 4))), Vector3i(big, 2, 3));
	EXPECT_EQ(Vector2i(Variant(Vector2(1.9f, -1.9f))), Vector2i(1, -1));
	EXPECT_EQ(Vector2i(Variant(Vector2(float(NAN_VALUE), 3e9f))), Vector2i(INT32_MIN, INT32_MIN));
	EXPECT_EQ(Vector3i(Variant(Vector2(2.5f, 3.5f))), Vector3i(2, 3, 0));
	EXPECT_EQ(Vector4i(Variant(Vector3(1.5f, 2.5f, 3.5f))), Vector4i(1, 2, 3, 0));
	EXPECT_EQ(Vector4i(Variant(Vector4(-1.5f, 2, 3, 4))), Vector4i(-1, 2, 3, 4));

	EXPECT_EQ(Vector2(Variant(Vector2i(3, 4))), Vector2(3, 4));
	EXPECT_EQ(Vector2(Variant(Vector4(1, 2, 3, 4))), Vector2(1, 2));
	EXPECT_EQ(Vector2(Variant(Color(1, 1, 1, 1))), Vector2());
	EXPECT_EQ(Vector3(Variant(Vector2i(1, 2))), Vector3(1, 2, 0));
	EXPECT_EQ(Vector3(Variant(Vector4i(1, 2, 3, 4))), Vector3(1, 2, 3));
	EXPECT_EQ(Vector4(Variant(Vector3i(1, 2, 3))), Vector4(1, 2, 3, 0));
	EXPECT_EQ(Vector4(Variant(Vector2(1, 2))), Vector4(1, 2, 0, 0));
	EXPECT_EQ(Vector4(Variant(Quaternion())), Vector4());

	EXPECT_EQ(Rect2(Variant(Rect2i(1, 2, 3, 4))), Rect2(1, 2, 3, 4));
	EXPECT_EQ(Rect2i(Variant(Rect2(1.5f, -2.5f, 3, 4))), Rect2i(1, -2, 3, 4));
	EXPECT_EQ(Plane(Variant(Vector4(1, 2, 3, 4))), Plane());
	EXPECT_EQ(AABB(Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)))), AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)));
	EXPECT_EQ(AABB(Variant(5)), AABB());
}

TEST(VariantConversion, RotationsAndTransforms) {
	const Transform2D transform_2d(1, 2, 3, 4, 5, 6);
	const Transform3D transform_3d = Variant(transform_2d);
	EXPECT_EQ(transform_3d.basis, Basis(1, 3, 0, 2, 4, 0, 0, 0, 1));
	EXPECT_EQ(transform_3d.origin, Vector3(5, 6, 0));
	EXPECT_EQ(Transform2D(Variant(transform_3d)), transform_2d);

	const Projection projection = Variant(transform_3d);
	EXPECT_EQ(projection.columns[0], Vector4(1, 2, 0, 0));
	EXPECT_EQ(projection.columns[3], Vector4(5, 6, 0, 1));
	EXPECT_EQ(Transform3D(Variant(projection)), transform_3d);
	EXPECT_EQ(Projection(Variant(transform_2d)), projection);

	// A quarter turn about z.
	const Quaternion quarter(0, 0, 0.70710677f, 0.70710677f);
	const Basis rotation = Variant(quarter);
	EXPECT_NEAR(rotation.rows[0].y, -1.0f, 1e-6f);
	EXPECT_NEAR(rotation.rows[1].x, 1.0f, 1e-6f);
	const Quaternion back = Variant(Transform3D(rotation, Vector3(1, 1, 1)));
	EXPECT_NEAR(back.z, quarter.z, 1e-6f);
	EXPECT_NEAR(back.w, quarter.w, 1e-6f);
	EXPECT_EQ(Transform3D(Variant(quarter)).origin, Vector3());
	EXPECT_EQ(Basis(Variant(Transform3D(rotation, Vector3(1, 1, 1)))), rotation);

	const Variant number(1);
	EXPECT_EQ(Basis(number), Basis());
	EXPECT_EQ(Quaternion(number), Quaternion());
	EXPECT_EQ(Transform2D(number), Transform2D());
	EXPECT_EQ(Transform3D(number), Transform3D());
	EXPECT_EQ(Projection(number), Projection());
}

TEST(VariantConversion, Colors) {
	struct Case {
		const char *label;
		Variant value;
		Color color;
	};
	const Case cases[] = {
			{"color", Variant(Color(0.5f, 0.25f, 1, 0)), Color(0.5f, 0.25f, 1, 0)},
			{"0xFF0000FF", Variant(int64_t(0xFF0000FF)), Color(1, 0, 0, 1)},
			{"0x1FF0000FF cut to 32 bits", Variant(int64_t(0x1FF0000FF)), Color(1, 0, 0, 1)},
			{"0", Variant(0), Color(0, 0, 0, 0)},
			{"html", Variant("#ff000080"), Color(1, 0, 0, 128 / 255.0f)},
			{"nil", Variant(), Color(0, 0, 0, 1)},
			{"float", Variant(1.0), Color(0, 0, 0, 1)},
			{"vector", Variant(Vector4(1, 1, 1, 1)), Color(0, 0, 0, 1)},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Color(c.value), c.color) << c.label;
	}

	ErrorCapture capture;
	EXPECT_EQ(Color(Variant("no such colour")), Color(0, 0, 0, 1));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].message, "Invalid color name: no such colour.");
}

TEST(VariantConversion, PlainVectorsFromArrays) {
	const Variant values(Array{Variant(RID::from_uint64(3)), Variant(Plane(1, 0, 0, 1)), Variant("x")});
	const Vector<RID> rids = values;
	ASSERT_EQ(rids.size(), 3);
	EXPECT_EQ(rids[0].get_id(), 3u);
	EXPECT_EQ(rids[1].get_id(), 0u);

	const Vector<Plane> planes = values;
	ASSERT_EQ(planes.size(), 3);
	EXPECT_EQ(planes[1], Plane(1, 0, 0, 1));
	EXPECT_EQ(planes[2], Plane());

	const Vector<Variant> copies = values;
	ASSERT_EQ(copies.size(), 3);
	EXPECT_EQ(copies[2].get_type(), Variant::STRING);

	const Vector<Variant> from_packed = Variant(PackedInt32Array{7});
	ASSERT_EQ(from_packed.size(), 1);
	EXPECT_EQ(int64_t(from_packed[0]), 7);
	EXPECT_TRUE(Vector<Variant>(Variant(5)).is_empty());
}

} // namespace test_variant_conversion_local
