#include "core/io/json.h"

#include "core/math/aabb.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_json_native_local {

// Through the text and back, as a script saving and loading values would.
Variant round_trip(const Variant &p_value, bool p_objects = false) {
	const String text = JSON::stringify(JSON::from_native(p_value, p_objects), "", false, true);
	return JSON::to_native(JSON::parse_string(text), p_objects);
}

Array array_of(std::initializer_list<Variant> p_values) {
	Array array;
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

TEST(JSONNative, EveryValueTypeComesBack) {
	Dictionary dictionary;
	dictionary["a"] = 1;
	dictionary[Vector2i(1, 2)] = array_of({"x", 2.5});
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	typed.push_back(7);
	PackedStringArray strings;
	strings.push_back("s:not a prefix");
	PackedColorArray colors;
	colors.push_back(Color(0.25, 0.5, 0.75, 1));
	PackedVector3Array vectors;
	vectors.push_back(Vector3(1, -2, 3.5));
	PackedInt64Array longs;
	longs.push_back(int64_t(1) << 40);
	const Variant values[] = {
			Variant(),
			true,
			int64_t(-42),
			1.5,
			String("abc"),
			StringName("name"),
			NodePath("a/b:c"),
			Vector2(1, 2),
			Vector2i(3, -4),
			Rect2(1, 2, 3, 4),
			Rect2i(1, 2, 3, 4),
			Vector3(1, 2, 3),
			Vector3i(1, 2, 3),
			Transform2D(0.5, Vector2(3, 4)),
			Vector4(1, 2, 3, 4),
			Vector4i(1, 2, 3, 4),
			Plane(Vector3(0, 1, 0), 2),
			Quaternion(0.5, 0.5, 0.5, 0.5),
			::AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)),
			Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)),
			Transform3D(Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)), Vector3(10, 11, 12)),
			Projection(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16)),
			Color(0.1f, 0.2f, 0.3f, 0.4f),
			dictionary,
			array_of({1, "two", array_of({3.25})}),
			typed,
			PackedByteArray({1, 255}),
			PackedInt32Array({-1, 2}),
			longs,
			PackedFloat32Array({0.5f, -1.25f}),
			PackedFloat64Array({0.1, 1e300}),
			strings,
			PackedVector2Array({Vector2(1, 2)}),
			vectors,
			colors,
			PackedVector4Array({Vector4(1, 2, 3, 4)}),
	};
	for (const Variant &value : values) {
		SCOPED_TRACE(Variant::get_type_name(value.get_type()).utf8().get_data());
		const Variant back = round_trip(value);
		EXPECT_EQ(back.get_type(), value.get_type());
		EXPECT_TRUE(back.hash_compare(value)) << String(back).utf8().get_data();
	}
	EXPECT_TRUE(Array(round_trip(typed)).is_typed());
}

TEST(JSONNative, TaggedForms) {
	EXPECT_EQ(String(JSON::from_native(int64_t(12))), "i:12");
	EXPECT_EQ(String(JSON::from_native(1.0)), "f:1.0");
	EXPECT_EQ(String(JSON::from_native(String("abc"))), "s:abc");
	EXPECT_EQ(String(JSON::from_native(std::numeric_limits<double>::quiet_NaN())), "f:nan");
	EXPECT_EQ(String(JSON::from_native(-std::numeric_limits<double>::infinity())), "f:-inf");
	EXPECT_TRUE(std::isnan(double(JSON::to_native("f:nan"))));
	EXPECT_EQ(double(JSON::to_native("f:inf")), std::numeric_limits<double>::infinity());
	EXPECT_EQ(JSON::stringify(JSON::from_native(Vector2(1, 2)), "", true, true),
			  "{\"args\":[1.0,2.0],\"type\":\"Vector2\"}");
	Dictionary dictionary;
	dictionary["a"] = 1;
	EXPECT_EQ(JSON::stringify(JSON::from_native(dictionary), "", false),
			  "{\"type\":\"Dictionary\",\"args\":[\"s:a\",\"i:1\"]}");
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	EXPECT_EQ(JSON::stringify(JSON::from_native(typed), "", false),
			  "{\"type\":\"Array\",\"elem_type\":\"int\",\"args\":[]}");
	EXPECT_EQ(JSON::stringify(JSON::from_native(array_of({1, "x"})), "", false), "[\"i:1\",\"s:x\"]");
	EXPECT_EQ(Array(Dictionary(JSON::from_native(PackedColorArray({Color(), Color()})))["args"]).size(), 8);
	EXPECT_EQ(JSON::stringify(JSON::from_native(::RID()), "", false), "{\"type\":\"RID\"}");
}

TEST(JSONNative, RefusedInputsGiveNullWithTheirMessage) {
	Dictionary no_type;
	Dictionary as_int;
	as_int["type"] = "int";
	Dictionary as_bool;
	as_bool["type"] = "bool";
	Dictionary unknown;
	unknown["type"] = "NoSuchClass";
	Dictionary short_vectors;
	short_vectors["type"] = "PackedVector3Array";
	short_vectors["args"] = array_of({1, 2, 3, 4, 5, 6, 7});
	Dictionary wrong_count;
	wrong_count["type"] = "Vector2";
	wrong_count["args"] = array_of({1});
	const struct {
		Variant input;
		const char *message; // Empty: only the failed condition.
	} cases[] = {
			{1.0, "Variant type \"float\" is not JSON-compliant."},
			{"abc", "Invalid string, the type prefix is not recognized."},
			{no_type, ""},
			{as_int, "Unexpected \"type\": Variant type \"int\" must be represented as a string."},
			{as_bool, "Unexpected \"type\": Variant type \"bool\" is JSON-compliant."},
			{unknown, "Invalid type \"NoSuchClass\"."},
			{short_vectors, ""},
			{wrong_count, ""},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.message);
		ErrorCapture capture;
		EXPECT_EQ(JSON::to_native(c.input).get_type(), Variant::NIL);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u);
		if (*c.message) {
			EXPECT_EQ(errors[0].message, c.message);
		}
	}
}

TEST(JSONNative, ObjectsOnlyWithTheFlags) {
	Ref<Resource> resource;
	resource.instantiate();
	resource->set_name("kept");
	{
		ErrorCapture capture;
		EXPECT_EQ(JSON::from_native(resource.ptr()).get_type(), Variant::NIL);
		const Array in_array = JSON::from_native(array_of({Variant(resource.ptr()), 1}));
		EXPECT_EQ(in_array[0].get_type(), Variant::NIL);
		EXPECT_EQ(String(in_array[1]), "i:1");
		EXPECT_EQ(capture.get_errors().size(), 2u);
	}
	const Variant tagged = JSON::from_native(resource.ptr(), true);
	EXPECT_EQ(String(Dictionary(tagged)["type"]), "Resource");
	{
		ErrorCapture capture;
		EXPECT_EQ(JSON::to_native(tagged).get_type(), Variant::NIL) << "objects need the allow flag";
	}
	const Ref<Resource> back(Object::cast_to<Resource>(round_trip(resource.ptr(), true).get_validated_object()));
	ASSERT_TRUE(back.is_valid());
	EXPECT_NE(back, resource);
	EXPECT_EQ(back->get_name(), "kept");
}

TEST(JSONNative, NestingIsLimited) {
	Array deepest;
	Array outer = deepest;
	for (int i = 0; i < 1025; i++) {
		outer = array_of({outer});
	}
	ErrorCapture capture;
	Variant converted = JSON::from_native(outer);
	EXPECT_EQ(capture.get_errors().size(), 1u);
	for (int i = 0; i < 1025; i++) {
		converted = Array(converted)[0];
	}
	EXPECT_EQ(converted.get_type(), Variant::ARRAY);
	EXPECT_TRUE(Array(converted).is_empty());
}

} // namespace test_json_native_local
