// What the value writer writes, the value parser reads back to an equal value,
// in both writing modes, through a string stream.

#include "core/variant/variant_parser.h"
#include "core/variant/variant_writer.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "tests/support/same_value.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_variant_round_trip_local {

const double INF = std::numeric_limits<double>::infinity();
const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
const float FLOAT_INF = std::numeric_limits<float>::infinity();
const float FLOAT_NAN = std::numeric_limits<float>::quiet_NaN();

Array array_of(std::initializer_list<Variant> p_values) {
	Array array;
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

Array typed_array(Variant::Type p_type, std::initializer_list<Variant> p_values) {
	Array array;
	array.set_typed(p_type, StringName());
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

Variant read_back(const String &p_text) {
	VariantParser::StreamString stream(p_text);
	Variant value;
	int line = 1;
	String error;
	EXPECT_EQ(VariantParser::read_value(&stream, value, line, error), OK) << error.utf8().get_data();
	return value;
}

String every_escape_text() {
	String text = "quote \" backslash \\ apostrophe ' semicolon ; hash # amp & at @ ";
	const char32_t specials[] = {U'\b', U'\t', U'\n', U'\f', U'\r', 0x1, 0x7F, 0xE9, 0x4E2D, 0x1F600, 0};
	return text + String(specials) + " end";
}

String long_text() {
	String text;
	for (int i = 0; i < 5000; i++) {
		text += "line " + itos(i) + " \"quoted\" \\ ;\n";
	}
	return text;
}

Dictionary sample_dictionary() {
	Dictionary dictionary;
	dictionary["name"] = "value";
	dictionary[StringName("id")] = 3;
	dictionary[7] = array_of({1, 2.5, "x"});
	dictionary[Vector2(1, 2)] = Dictionary();
	dictionary[array_of({1})] = Variant();
	Dictionary inner;
	inner["deep"] = array_of({array_of({Color(0.5f, 0.25f, 1, 1)}), PackedInt32Array{1, 2}});
	dictionary["inner"] = inner;
	return dictionary;
}

Dictionary typed_dictionary() {
	Dictionary dictionary;
	dictionary.set_typed(Variant::STRING_NAME, StringName(), Variant(), Variant::VECTOR3, StringName(), Variant());
	dictionary[StringName("up")] = Vector3(0, 1, 0);
	dictionary[StringName("down")] = Vector3(0, -1, 0.1f);
	return dictionary;
}

Dictionary typed_value_dictionary() {
	Dictionary dictionary;
	dictionary.set_typed(Variant::NIL, StringName(), Variant(), Variant::INT, StringName(), Variant());
	dictionary[1.5] = 2;
	dictionary["a"] = 3;
	return dictionary;
}

TEST(VariantRoundTrip, EveryTypeReadsBackEqual) {
	const Variant values[] = {
			Variant(),
			Variant(true),
			Variant(false),
			Variant(0),
			Variant(-42),
			Variant(std::numeric_limits<int64_t>::max()),
			Variant(std::numeric_limits<int64_t>::min()),
			Variant(0.0),
			Variant(1.0),
			Variant(0.1),
			Variant(1.0 / 3.0),
			Variant(-2.5e-7),
			Variant(1e300),
			Variant(5e-324),
			Variant(123456789.125),
			Variant(INF),
			Variant(-INF),
			Variant(NAN_VALUE),
			Variant(""),
			Variant(every_escape_text()),
			Variant(long_text()),
			Variant(Vector2(0.1f, -2.5f)),
			Variant(Vector2(FLOAT_NAN, -FLOAT_INF)),
			Variant(Vector2i(-1, 2147483647)),
			Variant(Rect2(1, 2, 3.5f, 4)),
			Variant(Rect2i(-1, -2, 3, 4)),
			Variant(Vector3(1e-7f, 3e38f, -0.0f)),
			Variant(Vector3i(1, -2, -2147483647 - 1)),
			Variant(Transform2D(1, 2, 3, 4, 5, 6)),
			Variant(Vector4(0.3f, 0.6f, 0.9f, FLOAT_INF)),
			Variant(Vector4i(1, 2, 3, 4)),
			Variant(Plane(0, 1, 0, -2.75f)),
			Variant(Quaternion(0.1f, 0.2f, 0.3f, 0.9f)),
			Variant(AABB(Vector3(-1, -2, -3), Vector3(4, 5, 6))),
			Variant(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)),
			Variant(Transform3D(Basis(0.5f, 0, 0, 0, 1, 0, 0, 0, 2), Vector3(10, 11, 12))),
			Variant(Projection(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12),
							   Vector4(13, 14, 15, 16))),
			Variant(Color(0.2f, 0.4f, 0.6f, 0.8f)),
			Variant(StringName()),
			Variant(StringName("name with \" \\ \n \t ' \b \f \r")),
			Variant(NodePath()),
			Variant(NodePath("/root/Main/Child:position:x")),
			Variant(NodePath("../sibling")),
			Variant(RID()),
			Variant(RID::from_uint64(12345)),
			Variant(RID::from_uint64(~uint64_t(0))),
			Variant(Callable()),
			Variant(Signal()),
			Variant(Dictionary()),
			Variant(sample_dictionary()),
			Variant(typed_dictionary()),
			Variant(typed_value_dictionary()),
			Variant(Array()),
			Variant(array_of({1, array_of({2, array_of({3, Dictionary()})}), "s", StringName("n"), NodePath("a")})),
			Variant(typed_array(Variant::INT, {1, -2})),
			Variant(typed_array(Variant::STRING, {"a", "b\"c"})),
			Variant(typed_array(Variant::VECTOR2, {Vector2(1, 2)})),
			Variant(typed_array(Variant::ARRAY, {Array(), array_of({1})})),
			Variant(PackedByteArray()),
			Variant(PackedByteArray{0, 1, 127, 128, 255}),
			Variant(PackedInt32Array{std::numeric_limits<int32_t>::min(), 0, 7}),
			Variant(PackedInt64Array{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}),
			Variant(PackedFloat32Array{0.1f, -FLOAT_INF, 3.4028235e38f, 1e-45f}),
			Variant(PackedFloat64Array{0.1, 1.0 / 3.0, -INF, 1e-310}),
			Variant(PackedStringArray()),
			Variant(PackedStringArray{"", "a\"b", "tab\tline\nback\\"}),
			Variant(PackedVector2Array{Vector2(1, 2), Vector2(-0.5f, 0.25f)}),
			Variant(PackedVector3Array{Vector3(1, 2, 3)}),
			Variant(PackedColorArray{Color(1, 0.5f, 0, 1)}),
			Variant(PackedVector4Array{Vector4(1, 2, 3, 4), Vector4(FLOAT_NAN, 0, 0, 0)}),
	};
	for (const bool compat : {true, false}) {
		for (const Variant &value : values) {
			String text;
			ASSERT_EQ(VariantWriter::write_to_text(value, text, nullptr, nullptr, compat), OK);
			const Variant back = read_back(text);
			EXPECT_TRUE(same_value(back, value)) << "compat " << compat << ": " << text.utf8().get_data();
		}
	}
}

// Negative zero reads back as zero, and the writer's order of keys is the order read.
TEST(VariantRoundTrip, DocumentedDifferences) {
	const Variant zero = read_back(VariantWriter::float_to_text(-0.0, true));
	EXPECT_FALSE(std::signbit(double(zero)));

	Dictionary dictionary;
	dictionary["b"] = 1;
	dictionary["a"] = 2;
	String text;
	VariantWriter::write_to_text(dictionary, text);
	const Array keys = Dictionary(read_back(text)).keys();
	EXPECT_TRUE(same_value(keys, array_of({"a", "b"})));
}

} // namespace test_variant_round_trip_local
