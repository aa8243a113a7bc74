#include "core/variant/variant_writer.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace test_variant_writer_local {

const double INF = std::numeric_limits<double>::infinity();
const double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

String text_of(const Variant &p_value, bool p_compat = true) {
	String text;
	EXPECT_EQ(VariantWriter::write_to_text(p_value, text, nullptr, nullptr, p_compat), OK);
	return text;
}

Array array_of(std::initializer_list<Variant> p_values) {
	Array array;
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

// A value nested p_levels deep: arrays, or dictionaries under the key "k".
Variant nested(int p_levels, bool p_dictionaries, const Variant &p_innermost) {
	Variant value = p_innermost;
	for (int i = 0; i < p_levels; i++) {
		if (p_dictionaries) {
			Dictionary outer;
			outer["k"] = value;
			value = outer;
		} else {
			value = array_of({value});
		}
	}
	return value;
}

std::string repeated(const char *p_text, int p_count) {
	std::string text;
	for (int i = 0; i < p_count; i++) {
		text += p_text;
	}
	return text;
}

struct WriteCase {
	Variant value;
	const char *text;
	bool compat = true;
};

TEST(VariantWriter, ScalarsAndText) {
	const WriteCase cases[] = {
			{Variant(), "null"},
			{Variant(true), "true"},
			{Variant(false), "false"},
			{Variant(-42), "-42"},
			{Variant(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
			{Variant(1.0), "1.0"},
			{Variant(1.5), "1.5"},
			{Variant(100.0), "100.0"},
			{Variant(1e20), "1e+20"},
			{Variant(1e15), "1e+15"},
			{Variant(0.0001), "0.0001"},
			{Variant(1e-5), "1e-05"},
			{Variant(-0.0), "0.0"},
			{Variant(0.1), "0.1"},
			{Variant(double(0.1f)), "0.1"},
			{Variant(1.0 / 3.0), "0.3333333333333333"},
			{Variant(16777217.0), "16777217.0"},
			{Variant(double(FLT_MAX)), "3.4028235e+38"},
			{Variant(double(std::numeric_limits<float>::denorm_min())), "1e-45"},
			{Variant(1e300), "1e+300"},
			{Variant(INF), "inf"},
			{Variant(-INF), "inf_neg"},
			{Variant(-INF), "-inf", false},
			{Variant(NAN_VALUE), "nan"},
			{Variant("line\nbreak \"quoted\" back\\slash\ttab"), "\"line\nbreak \\\"quoted\\\" back\\\\slash\ttab\""},
			{Variant(StringName("line\nbreak \"q\" \\ \a\b\f\r\t\v '")),
			 "&\"line\\nbreak \\\"q\\\" \\\\ \\a\\b\\f\\r\\t\\v \\'\""},
			{Variant(NodePath("/root/a b:c\"d")), "NodePath(\"/root/a b:c\\\"d\")"},
			{Variant(RID()), "RID()"},
			{Variant(RID::from_uint64(5)), "RID(5)"},
			{Variant(RID::from_uint64(uint64_t(1) << 63)), "RID(-9223372036854775808)"},
			{Variant(Callable()), "Callable()"},
			{Variant(Callable(ObjectID(uint64_t(7)), StringName("method"))), "Callable()"},
			{Variant(Signal(ObjectID(uint64_t(7)), StringName("changed"))), "Signal()"},
	};
	for (const WriteCase &c : cases) {
		EXPECT_EQ(text_of(c.value, c.compat), String(c.text)) << c.text;
	}
	// Code points whose low byte is an escaped ASCII character are written as they are.
	const String look_alikes = U"\u015C\u0122\u0127\u010A\u0107";
	EXPECT_EQ(text_of(Variant(look_alikes)), "\"" + look_alikes + "\"");
	EXPECT_EQ(text_of(Variant(StringName(look_alikes))), "&\"" + look_alikes + "\"");
}

// Single-precision values get the digits of the float: they read back to the
// same float and never need more than 9 significant digits.
TEST(VariantWriter, FloatDigitsReadBackAsTheSameFloat) {
	for (uint32_t bits = 1; bits < 0x7F800000u; bits += 104729u) {
		float value;
		memcpy(&value, &bits, sizeof(value));
		for (const float signed_value : {value, -value}) {
			const String text = VariantWriter::float_to_text(signed_value, false);
			ASSERT_EQ(float(text.to_float()), signed_value) << text.utf8().get_data();
			const String mantissa = text.get_slice("e", 0).replace("-", "").replace(".", "").lstrip("0").rstrip("0");
			ASSERT_LE(mantissa.length(), 9) << text.utf8().get_data();
		}
	}
}

TEST(VariantWriter, MathTypesInComponentOrder) {
	const WriteCase cases[] = {
			{Variant(Vector2(1, 2)), "Vector2(1, 2)"},
			{Variant(Vector2(0.1f, -0.5f)), "Vector2(0.1, -0.5)"},
			{Variant(Vector2i(-1, 2)), "Vector2i(-1, 2)"},
			{Variant(Rect2(1, 2, 3, 4)), "Rect2(1, 2, 3, 4)"},
			{Variant(Rect2i(-1, -2, 3, 4)), "Rect2i(-1, -2, 3, 4)"},
			{Variant(Vector3(1, 2.5f, -3)), "Vector3(1, 2.5, -3)"},
			{Variant(Vector3i(1, 2, -2147483647 - 1)), "Vector3i(1, 2, -2147483648)"},
			{Variant(Transform2D(1, 2, 3, 4, 5, 6)), "Transform2D(1, 2, 3, 4, 5, 6)"},
			{Variant(Vector4(1, 2, 3, 4)), "Vector4(1, 2, 3, 4)"},
			{Variant(Vector4i(1, 2, 3, 4)), "Vector4i(1, 2, 3, 4)"},
			{Variant(Plane(1, 2, 3, 4)), "Plane(1, 2, 3, 4)"},
			{Variant(Quaternion(1, 2, 3, 4)), "Quaternion(1, 2, 3, 4)"},
			{Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), "AABB(1, 2, 3, 4, 5, 6)"},
			{Variant(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)), "Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)"},
			{Variant(Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12))),
			 "Transform3D(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)"},
			{Variant(Projection(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12),
								Vector4(13, 14, 15, 16))),
			 "Projection(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)"},
			{Variant(Color(0.25f, 0.5f, 1, 0)), "Color(0.25, 0.5, 1, 0)"},
			{Variant(Vector2(-INF, NAN_VALUE)), "Vector2(inf_neg, nan)"},
			{Variant(Vector2(-INF, INF)), "Vector2(-inf, inf)", false},
	};
	for (const WriteCase &c : cases) {
		EXPECT_EQ(text_of(c.value, c.compat), String(c.text)) << c.text;
	}
}

TEST(VariantWriter, PackedArrays) {
	const PackedByteArray bytes = {1, 2, 3};
	const PackedByteArray byte_edges = {0, 255, 128};
	const WriteCase cases[] = {
			{Variant(PackedByteArray()), "PackedByteArray()"},
			{Variant(PackedByteArray()), "PackedByteArray()", false},
			{Variant(bytes), "PackedByteArray(\"AQID\")", false},
			{Variant(bytes), "PackedByteArray(1, 2, 3)"},
			{Variant(byte_edges), "PackedByteArray(0, 255, 128)"},
			{Variant(byte_edges), "PackedByteArray(\"AP+A\")", false},
			{Variant(PackedInt32Array{1, -2}), "PackedInt32Array(1, -2)"},
			{Variant(PackedInt64Array{std::numeric_limits<int64_t>::max(), -1}),
			 "PackedInt64Array(9223372036854775807, -1)"},
			{Variant(PackedFloat32Array{1, 0.1f, -std::numeric_limits<float>::infinity()}),
			 "PackedFloat32Array(1, 0.1, inf_neg)"},
			{Variant(PackedFloat64Array{1, 0.1, 1e-5}), "PackedFloat64Array(1, 0.1, 1e-05)"},
			{Variant(PackedStringArray()), "PackedStringArray()"},
			{Variant(PackedStringArray{"a\"b", "c\nd"}), "PackedStringArray(\"a\\\"b\", \"c\\nd\")"},
			{Variant(PackedVector2Array{Vector2(1, 2), Vector2(3, 4)}), "PackedVector2Array(1, 2, 3, 4)"},
			{Variant(PackedVector3Array{Vector3(1, 2, 3)}), "PackedVector3Array(1, 2, 3)"},
			{Variant(PackedColorArray{Color(1, 0.5f, 0, 1)}), "PackedColorArray(1, 0.5, 0, 1)"},
			{Variant(PackedVector4Array{Vector4(1, 2, 3, 4)}), "PackedVector4Array(1, 2, 3, 4)"},
	};
	for (const WriteCase &c : cases) {
		EXPECT_EQ(text_of(c.value, c.compat), String(c.text)) << c.text;
	}
}

TEST(VariantWriter, ContainersWithSortedKeys) {
	Dictionary keys_of_mixed_types;
	keys_of_mixed_types["b"] = 2;
	keys_of_mixed_types["a"] = 1;
	keys_of_mixed_types[1] = "one";
	Dictionary texts_and_names;
	texts_and_names[StringName("b")] = 2;
	texts_and_names["ab"] = 1;
	texts_and_names["a"] = 0;
	texts_and_names[StringName("B")] = 3;
	texts_and_names[String(U"\u00e9")] = 4;
	texts_and_names[""] = 5;
	Dictionary numbers;
	numbers[2.5] = Array();
	numbers[-1.0] = Dictionary();
	Array typed_ints;
	typed_ints.set_typed(Variant::INT, StringName());
	typed_ints.push_back(1);
	Array typed_nodes;
	typed_nodes.set_typed(Variant::OBJECT, StringName("Node"));
	Dictionary int_keys;
	int_keys.set_typed(Variant::INT, StringName(), Variant(), Variant::NIL, StringName(), Variant());
	int_keys[1] = Variant();
	Dictionary string_to_float;
	string_to_float.set_typed(Variant::STRING, StringName(), Variant(), Variant::FLOAT, StringName(), Variant());
	const WriteCase cases[] = {
			{Variant(Dictionary()), "{}"},
			{Variant(Array()), "[]"},
			{Variant(keys_of_mixed_types), "{\n1: \"one\",\n\"a\": 1,\n\"b\": 2\n}"},
			{Variant(texts_and_names), "{\n\"\": 5,\n&\"B\": 3,\n\"a\": 0,\n\"ab\": 1,\n&\"b\": 2,\n\"\xe9\": 4\n}"},
			{Variant(numbers), "{\n-1.0: {},\n2.5: []\n}"},
			{Variant(array_of({1, "x", array_of({}), Vector2(1, 2)})), "[1, \"x\", [], Vector2(1, 2)]"},
			{Variant(typed_ints), "Array[int]([1])"},
			{Variant(typed_nodes), "Array[Node]([])"},
			{Variant(int_keys), "Dictionary[int, Variant]({\n1: null\n})"},
			{Variant(string_to_float), "Dictionary[String, float]({})"},
	};
	for (const WriteCase &c : cases) {
		EXPECT_EQ(text_of(c.value, c.compat), String(c.text)) << c.text;
	}
}

// Keys are sorted by code point whatever they share: a common prefix, a key that
// is the prefix itself or ends one or two code points after it, keys equal
// for a while past it, code points beyond 16 bits, StringNames among Strings.
// The expected order comes from comparing the whole texts.
TEST(VariantWriter, KeysSharingPrefixesAreSortedByTheirWholeText) {
	struct Key {
		std::u32string text;
		bool name = false;
	};
	const std::vector<std::vector<Key>> key_sets = {
			{{U"record_10"}, {U"record_1"}, {U"record_100"}, {U"record_"}, {U"record_2"}, {U"record_19"}},
			{{U"abcX2"}, {U"abcX1", true}, {U"abc"}, {U"abcY"}, {U"abcXY", true}, {U"abcX"}},
			{{U"x\U0001F600a"}, {U"x\U0001F600"}, {U"x\uFFFF"}, {U"x"}, {U"x\u00e9\U0001F600"}, {U"xa", true}},
			{{U"b"}, {U"ba"}, {U"a"}, {U"ab"}, {U""}},
			{{U"same_long_prefix_zz"}, {U"same_long_prefix_za"}, {U"same_long_prefix_z"}},
			{{U"only"}},
	};
	for (const std::vector<Key> &keys : key_sets) {
		Dictionary dictionary;
		for (const Key &key : keys) {
			const String text(key.text.c_str());
			if (key.name) {
				dictionary[StringName(text)] = 0;
			} else {
				dictionary[text] = 0;
			}
		}
		std::vector<Key> sorted = keys;
		std::sort(sorted.begin(), sorted.end(), [](const Key &p_a, const Key &p_b) { return p_a.text < p_b.text; });
		String expected = "{\n";
		for (size_t i = 0; i < sorted.size(); i++) {
			expected += String(sorted[i].name ? "&\"" : "\"") + String(sorted[i].text.c_str()) + "\": 0";
			expected += i + 1 < sorted.size() ? ",\n" : "\n";
		}
		expected += "}";
		EXPECT_EQ(text_of(dictionary), expected) << text_of(dictionary).utf8().get_data();
	}

	// A key of another type keeps its place among keys that share a prefix.
	Dictionary mixed;
	mixed["pb"] = 0;
	mixed[1] = 0;
	mixed["pa"] = 0;
	EXPECT_EQ(text_of(mixed), String("{\n1: 0,\n\"pa\": 0,\n\"pb\": 0\n}"));
}

// Adds a property that is only shown in the editor, which is not written, and a
// script variable, which is.
class WrittenObject : public TestPropertyObject {
	ZVCLASS(WrittenObject, TestPropertyObject);

protected:
	void _get_property_list(List<PropertyInfo> *p_list) const {
		p_list->push_back(PropertyInfo(Variant::INT, "editor_only", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_EDITOR));
		p_list->push_back(PropertyInfo(Variant::STRING, "script_var", PROPERTY_HINT_NONE, "", 1 << 12));
	}
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (p_name == StringName("script_var")) {
			r_ret = StringName("s");
			return true;
		}
		return false;
	}
};

TEST(VariantWriter, ObjectsWriteStoredProperties) {
	WrittenObject *object = memnew(WrittenObject);
	object->name = "n\"1";
	object->level = 3;
	object->tags = array_of({1.5});
	EXPECT_EQ(text_of(Variant(object)), String("Object(WrittenObject,\"name\":\"n\\\"1\",\"level\":3,\"tags\":[1.5],"
											   "\"script_var\":&\"s\",\"script\":null)\n"));
	const Variant freed(object);
	memdelete(object);
	EXPECT_EQ(text_of(freed), String("null"));
	EXPECT_EQ(text_of(Variant(static_cast<Object *>(nullptr))), String("null"));
}

TEST(VariantWriter, DepthLimitWritesSubstitutes) {
	Array typed_innermost;
	typed_innermost.set_typed(Variant::INT, StringName());
	typed_innermost.push_back(1);
	Dictionary innermost;
	innermost["x"] = 1;
	Object *object = memnew(Object);
	struct DepthCase {
		Variant value;
		std::string text;
		bool reported;
	};
	const DepthCase cases[] = {
			{nested(101, false, array_of({1})), repeated("[", 101) + "[]" + repeated("]", 101), true},
			{nested(100, false, array_of({1})), repeated("[", 101) + "1" + repeated("]", 101), false},
			{nested(101, false, typed_innermost), repeated("[", 101) + "Array[int]([])" + repeated("]", 101), true},
			{nested(101, true, innermost), repeated("{\n\"k\": ", 101) + "{}" + repeated("\n}", 101), true},
			{nested(101, false, Variant(object)), repeated("[", 101) + "null" + repeated("]", 101), true},
			{nested(100, false, Variant(object)),
			 repeated("[", 100) + "Object(Object,\"script\":null)\n" + repeated("]", 100), false},
	};
	for (const DepthCase &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(text_of(c.value), String(c.text.c_str()));
		const std::vector<std::string> expected =
				c.reported ? std::vector<std::string>{"Max recursion reached"} : std::vector<std::string>{};
		EXPECT_EQ(capture.get_shown_errors(), expected);
	}
	memdelete(object);
}

struct Pieces {
	std::vector<String> texts;

	static Error store(void *p_userdata, const String &p_text) {
		static_cast<Pieces *>(p_userdata)->texts.push_back(p_text);
		return FAILED;
	}
};

// A long text reaches the sink in several pieces that join to the whole text.
TEST(VariantWriter, SinkGetsEveryPieceInOrderDespiteFailures) {
	Dictionary dictionary;
	Array list;
	for (int i = 0; i < 2000; i++) {
		list.push_back(i);
	}
	dictionary["list"] = list;
	dictionary["end"] = true;
	Pieces pieces;
	EXPECT_EQ(VariantWriter::write(dictionary, Pieces::store, &pieces, nullptr, nullptr, 0, true), OK);
	String joined;
	for (const String &piece : pieces.texts) {
		joined += piece;
	}
	EXPECT_GT(pieces.texts.size(), 1u);
	EXPECT_EQ(joined, text_of(dictionary));
	EXPECT_TRUE(joined.begins_with("{\n\"end\": true,\n\"list\": [0, 1, 2, 3"));
	EXPECT_TRUE(joined.ends_with(", 1998, 1999]\n}"));

	String text = "old text";
	EXPECT_EQ(VariantWriter::write_to_text(Variant(7), text), OK);
	EXPECT_EQ(text, String("7"));
}

TEST(VariantWriter, ResourcePathText) {
	EXPECT_EQ(VariantWriter::resource_path_text("res://a.tres"), String("Resource(\"res://a.tres\")"));
	EXPECT_EQ(VariantWriter::resource_path_text("res://a\"b\\c.tres"), String("Resource(\"res://a\\\"b\\\\c.tres\")"));
}

} // namespace test_variant_writer_local
