#include "core/variant/variant.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string text_of(const Variant &p_value) {
	return p_value.stringify().utf8().get_data();
}

template <typename T>
Vector<T> vector_of(std::initializer_list<T> p_values) {
	Vector<T> vector;
	for (const T &value : p_values) {
		vector.push_back(value);
	}
	return vector;
}

TEST(Variant, LayoutIsATagAndASixteenBytePayload) {
	EXPECT_EQ(sizeof(Variant), 24u);
	EXPECT_EQ(alignof(Variant), 8u);
}

TEST(Variant, TypeNames) {
	const char *const names[] = {"Nil",
								 "bool",
								 "int",
								 "float",
								 "String",
								 "Vector2",
								 "Vector2i",
								 "Rect2",
								 "Rect2i",
								 "Vector3",
								 "Vector3i",
								 "Transform2D",
								 "Vector4",
								 "Vector4i",
								 "Plane",
								 "Quaternion",
								 "AABB",
								 "Basis",
								 "Transform3D",
								 "Projection",
								 "Color",
								 "StringName",
								 "NodePath",
								 "RID",
								 "Object",
								 "Callable",
								 "Signal",
								 "Dictionary",
								 "Array",
								 "PackedByteArray",
								 "PackedInt32Array",
								 "PackedInt64Array",
								 "PackedFloat32Array",
								 "PackedFloat64Array",
								 "PackedStringArray",
								 "PackedVector2Array",
								 "PackedVector3Array",
								 "PackedColorArray",
								 "PackedVector4Array"};
	static_assert(std::size(names) == Variant::VARIANT_MAX);
	static_assert(Variant::NODE_PATH == 22 && Variant::OBJECT == 24 && Variant::PACKED_VECTOR4_ARRAY == 38);
	for (int type = 0; type < Variant::VARIANT_MAX; type++) {
		EXPECT_EQ(Variant::get_type_name(Variant::Type(type)), String(names[type])) << type;
	}
	EXPECT_TRUE(Variant::get_type_name(Variant::VARIANT_MAX).is_empty());
	EXPECT_TRUE(Variant::get_type_name(Variant::Type(-1)).is_empty());
}

TEST(Variant, ConstructionGivesTheType) {
	struct Case {
		Variant value;
		Variant::Type type;
	};
	const Case cases[] = {
			{Variant(), Variant::NIL},
			{Variant(true), Variant::BOOL},
			{Variant(uint8_t(255)), Variant::INT},
			{Variant(int32_t(-1)), Variant::INT},
			{Variant(uint64_t(1) << 63), Variant::INT},
			{Variant(0.5f), Variant::FLOAT},
			{Variant(0.5), Variant::FLOAT},
			{Variant("text"), Variant::STRING},
			{Variant(String("text")), Variant::STRING},
			{Variant(StringName("name")), Variant::STRING_NAME},
			{Variant(NodePath(String("a/b"))), Variant::NODE_PATH},
			{Variant(PackedByteArray()), Variant::PACKED_BYTE_ARRAY},
			{Variant(PackedInt32Array()), Variant::PACKED_INT32_ARRAY},
			{Variant(PackedInt64Array()), Variant::PACKED_INT64_ARRAY},
			{Variant(PackedFloat32Array()), Variant::PACKED_FLOAT32_ARRAY},
			{Variant(PackedFloat64Array()), Variant::PACKED_FLOAT64_ARRAY},
			{Variant(PackedStringArray()), Variant::PACKED_STRING_ARRAY},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.value.get_type(), c.type) << Variant::get_type_name(c.type).utf8().get_data();
	}
	EXPECT_EQ(int64_t(Variant(int32_t(-1))), -1);
	EXPECT_EQ(int64_t(Variant(uint8_t(255))), 255);
	EXPECT_EQ(double(Variant(0.1f)), double(0.1f));
	EXPECT_EQ(text_of(Variant(static_cast<const char *>(nullptr))), "");
	EXPECT_EQ(text_of(Variant("caf\xE9")), "caf\xC3\xA9");
}

TEST(Variant, ScalarConversions) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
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
			{"\"42\"", Variant("42"), 42, 42, 42, 42, 42, 42.0},
			{"\"-7.9\"", Variant("-7.9"), -7, -7, 0xFFFFFFF9u, UINT64_MAX - 6, 249, -7.9},
			{"name", Variant(StringName("42")), 0, 0, 0, 0, 0, 0.0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		EXPECT_EQ(int64_t(c.value), c.as_int64);
		EXPECT_EQ(int32_t(c.value), c.as_int32);
		EXPECT_EQ(uint32_t(c.value), c.as_uint32);
		EXPECT_EQ(uint64_t(c.value), c.as_uint64);
		EXPECT_EQ(uint8_t(c.value), c.as_uint8);
		EXPECT_EQ(double(c.value), c.as_double);
		EXPECT_EQ(float(c.value), float(c.as_double));
	}

	const Variant not_a_number(nan);
	EXPECT_EQ(int64_t(not_a_number), INT64_MIN);
	EXPECT_EQ(int32_t(not_a_number), INT32_MIN);
	EXPECT_EQ(uint32_t(not_a_number), 0u);
	EXPECT_EQ(uint64_t(not_a_number), uint64_t(1) << 63);
	EXPECT_TRUE(std::isnan(double(not_a_number)));
}

TEST(Variant, ZeroValuesAndTruth) {
	struct Case {
		const char *label;
		Variant value;
		bool zero;
	};
	const Case cases[] = {
			{"nil", Variant(), true},
			{"false", Variant(false), true},
			{"true", Variant(true), false},
			{"0", Variant(0), true},
			{"7", Variant(7), false},
			{"0.0", Variant(0.0), true},
			{"-0.0", Variant(-0.0), true},
			{"nan", Variant(std::numeric_limits<double>::quiet_NaN()), false},
			{"empty text", Variant(String()), true},
			{"text", Variant("a"), false},
			{"empty name", Variant(StringName()), true},
			{"name", Variant(StringName("a")), false},
			{"empty path", Variant(NodePath()), true},
			{"path", Variant(NodePath(String("/"))), false},
			{"empty bytes", Variant(PackedByteArray()), true},
			{"bytes", Variant(vector_of<uint8_t>({0})), false},
			{"empty strings", Variant(PackedStringArray()), true},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		EXPECT_EQ(c.value.is_zero(), c.zero);
		EXPECT_EQ(bool(c.value), !c.zero);
	}
}

TEST(Variant, NameAndPathConversions) {
	const StringName name("h4_variant_name");
	EXPECT_EQ(StringName(Variant(name)), name);
	EXPECT_EQ(StringName(Variant("h4_variant_name")), name);
	EXPECT_TRUE(StringName(Variant(5)).is_empty());

	const NodePath path{String("/a/b:c")};
	EXPECT_EQ(NodePath(Variant(path)), path);
	EXPECT_EQ(NodePath(Variant("/a/b:c")), path);
	EXPECT_TRUE(NodePath(Variant(StringName("a"))).is_empty());
}

TEST(Variant, PackedArrayConversions) {
	const PackedByteArray bytes = vector_of<uint8_t>({1, 200});
	const Variant from_bytes(bytes);
	EXPECT_EQ(PackedByteArray(from_bytes), bytes);
	EXPECT_EQ(PackedInt32Array(from_bytes), vector_of<int32_t>({1, 200}));
	EXPECT_EQ(PackedStringArray(from_bytes), vector_of<String>({String("1"), String("200")}));

	const Variant from_strings(vector_of<String>({String("3"), String("x")}));
	EXPECT_EQ(PackedInt64Array(from_strings), vector_of<int64_t>({3, 0}));
	EXPECT_EQ(PackedFloat64Array(Variant(vector_of<float>({0.5f}))), vector_of<double>({0.5}));
	EXPECT_EQ(PackedByteArray(Variant(vector_of<int32_t>({300}))), vector_of<uint8_t>({44}));

	EXPECT_TRUE(PackedByteArray(Variant(5)).is_empty());
	EXPECT_TRUE(PackedStringArray(Variant("abc")).is_empty());
}

TEST(Variant, TextForm) {
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
			{Variant(), "<null>"},
			{Variant(true), "true"},
			{Variant(false), "false"},
			{Variant(-42), "-42"},
			{Variant(1.0), "1.0"},
			{Variant(0.5), "0.5"},
			{Variant(-2.0), "-2.0"},
			{Variant(std::numeric_limits<double>::infinity()), "inf"},
			{Variant("plain \"text\""), "plain \"text\""},
			{Variant(StringName("name")), "name"},
			{Variant(NodePath(String("/a/b:c"))), "/a/b:c"},
			{Variant(PackedByteArray()), "[]"},
			{Variant(vector_of<uint8_t>({1, 2})), "[1, 2]"},
			{Variant(vector_of<int64_t>({-5})), "[-5]"},
			{Variant(vector_of<float>({0.5f, 0.1f})), "[0.5, 0.10000000149012]"},
			{Variant(vector_of<double>({2.0})), "[2.0]"},
			{Variant(vector_of<String>({String("a\"b"), String("t\t\\")})), "[\"a\\\"b\", \"t\\t\\\\\"]"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(text_of(c.value), c.text);
		EXPECT_EQ(String(c.value), c.value.stringify());
	}
}

TEST(Variant, ElementTextQuotesStringsNamesAndPaths) {
	struct Case {
		Variant value;
		const char *text;
	};
	const Case cases[] = {
			{Variant("a'b"), "\"a\\'b\""},
			{Variant(StringName("a")), "&\"a\""},
			{Variant(NodePath(String("a:b"))), "^\"a:b\""},
			{Variant(3), "3"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Variant::stringify_element(c.value, 0), String(c.text));
	}
}

TEST(Variant, Hash) {
	struct Case {
		const char *label;
		Variant value;
		uint32_t hash;
	};
	const Case cases[] = {
			{"nil", Variant(), 0},
			{"true", Variant(true), 1},
			{"1", Variant(1), 0x15515FBC},
			{"1.0", Variant(1.0), 0xD7A42E45},
			{"0.0", Variant(0.0), 0x208CCBEE},
			{"-0.0", Variant(-0.0), 0x208CCBEE},
			{"text", Variant("node"), 0x7C9B46AB},
			{"name", Variant(StringName("node")), 0x7C9B46AB},
			{"path", Variant(NodePath(String("/a/b:c"))), 0x4B9E24DA},
			{"empty path", Variant(NodePath()), 0},
			{"bytes", Variant(vector_of<uint8_t>({1, 2, 3})), 0xB4895650},
			{"empty bytes", Variant(PackedByteArray()), 0x208CCBEE},
			{"int32s", Variant(vector_of<int32_t>({1, -1})), 0xE5BF1586},
			{"empty int64s", Variant(PackedInt64Array()), 0x208CCBEE},
			{"float32s", Variant(vector_of<float>({0.5f})), 0xEC75A32B},
			{"float32 nan", Variant(vector_of<float>({-std::numeric_limits<float>::quiet_NaN()})), 0x7C3BFABF},
			{"empty float32s", Variant(PackedFloat32Array()), 0x3413905A},
			{"float64s", Variant(vector_of<double>({1.0})), 0x3FC256CE},
			{"empty float64s", Variant(PackedFloat64Array()), 0x208CCBEE},
			{"strings", Variant(vector_of<String>({String("a")})), 0xD72D6676},
			{"empty strings", Variant(PackedStringArray()), 0x7F07C65},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.value.hash(), c.hash) << c.label;
	}
}

TEST(Variant, CopyAssignAndMove) {
	Variant text("abc");
	Variant copy(text);
	EXPECT_EQ(text_of(copy), "abc");

	copy = Variant(5);
	EXPECT_EQ(copy.get_type(), Variant::INT);
	copy = text;
	EXPECT_EQ(copy.get_type(), Variant::STRING);
	copy = copy;
	EXPECT_EQ(text_of(copy), "abc");

	Variant moved(std::move(copy));
	EXPECT_EQ(copy.get_type(), Variant::NIL);
	EXPECT_EQ(text_of(moved), "abc");
	Variant target(StringName("x"));
	target = std::move(moved);
	EXPECT_EQ(moved.get_type(), Variant::NIL);
	EXPECT_EQ(text_of(target), "abc");
	target.clear();
	EXPECT_EQ(target.get_type(), Variant::NIL);
}

TEST(Variant, PackedCopiesShareOneHolder) {
	const Variant original(vector_of<int32_t>({1, 2}));
	Variant copy(original);
	Variant assigned(PackedInt32Array{});
	assigned = original;
	EXPECT_EQ(PackedInt32Array(copy), PackedInt32Array(original));
	EXPECT_EQ(PackedInt32Array(assigned).ptr(), PackedInt32Array(original).ptr());

	const int64_t blocks = Memory::get_blocks_in_use();
	Variant another(original);
	another = original;
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST(Variant, ReleasesEverythingItHeld) {
	const auto hold_and_release = [] {
		Variant values[] = {Variant("some text"), Variant(vector_of<String>({String("a")})),
							Variant(NodePath(String("/x:y"))), Variant(vector_of<double>({1.0}))};
		Variant copy;
		for (const Variant &value : values) {
			copy = value;
			Variant other(value);
			other = Variant(1);
		}
	};
	// The first run may fill pools that live until shutdown (the name table's pages).
	hold_and_release();
	const int64_t blocks = Memory::get_blocks_in_use();
	hold_and_release();
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

TEST(Variant, FormatsMessages) {
	EXPECT_EQ(vformat("%s=%d", String("a"), 5), String("a=5"));
	EXPECT_EQ(vformat("%d.%d.%d", uint8_t(1), uint8_t(2), uint8_t(3)), String("1.2.3"));
	EXPECT_EQ(vformat("%s and %s", StringName("name"), NodePath(String("/p"))), String("name and /p"));
	EXPECT_EQ(vformat("%04d|%.2f", -44, 3.14159), String("-044|3.14"));
	EXPECT_EQ(vformat("no arguments"), String("no arguments"));
}

TEST(Variant, FormattingErrorIsReportedOnce) {
	ErrorCapture capture;
	EXPECT_TRUE(vformat("%d items", String("x")).is_empty());
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"error\" is true. Returning: String()");
	EXPECT_EQ(errors[0].message, "Formatting error in string \"%d items\": a number is required.");
	EXPECT_EQ(errors[0].function, "vformat");
}

} // namespace
