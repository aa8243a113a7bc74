#include "core/variant/variant_parser.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace test_variant_parser_local {

using VP = VariantParser;

struct Parsed {
	Error error = OK;
	Variant value;
	String message;
	int line = 1;
};

Parsed parse(const String &p_text) {
	VP::StreamString stream(p_text);
	Parsed parsed;
	parsed.error = VP::read_value(&stream, parsed.value, parsed.line, parsed.message);
	return parsed;
}

struct ValueCase {
	const char *text;
	Variant expected;
};

void expect_values(const ValueCase *p_cases, size_t p_count) {
	for (size_t i = 0; i < p_count; i++) {
		const ValueCase &c = p_cases[i];
		const Parsed parsed = parse(c.text);
		ASSERT_EQ(parsed.error, OK) << c.text << ": " << parsed.message.utf8().get_data();
		EXPECT_EQ(parsed.value.get_type(), c.expected.get_type()) << c.text;
		EXPECT_TRUE(parsed.value.hash_compare(c.expected, 0, false))
				<< c.text << " gave " << parsed.value.stringify().utf8().get_data();
	}
}

template <typename T>
Vector<T> vec(std::initializer_list<T> p_values) {
	Vector<T> v;
	for (const T &value : p_values) {
		v.push_back(value);
	}
	return v;
}

Array array_of(std::initializer_list<Variant> p_values) {
	Array a;
	for (const Variant &value : p_values) {
		a.push_back(value);
	}
	return a;
}

TEST(VariantParserValue, Scalars) {
	const ValueCase cases[] = {
			{"true", true},
			{"false", false},
			{"null", Variant()},
			{"nil", Variant()},
			{"inf", INFINITY},
			{"-inf", -INFINITY},
			{"inf_neg", -INFINITY},
			{"12", 12},
			{"-7", -7},
			{"1.5", 1.5},
			{"1e3", 1000.0},
			{"9223372036854775807", INT64_MAX},
			{"\"text\"", "text"},
			{"&\"name\"", StringName("name")},
			{"@\"name\"", StringName("name")},
			{"#ff0000 ", Color(1, 0, 0, 1)},
			{"  ; leading comment\n 5", 5},
	};
	expect_values(cases, std::size(cases));

	const Parsed nan = parse("nan");
	ASSERT_EQ(nan.value.get_type(), Variant::FLOAT);
	EXPECT_TRUE(std::isnan(double(nan.value)));
}

TEST(VariantParserValue, IntegerOutOfRangeIsReportedAndClamped) {
	ErrorCapture capture;
	const Parsed parsed = parse("9223372036854775808");
	EXPECT_EQ(parsed.error, OK);
	EXPECT_TRUE(parsed.value.hash_compare(INT64_MAX));
	EXPECT_FALSE(capture.get_shown_errors().empty());
}

TEST(VariantParserValue, MathConstructors) {
	const ValueCase cases[] = {
			{"Vector2(1, 2)", Vector2(1, 2)},
			{"Vector2(inf, -inf)", Vector2(INFINITY, -INFINITY)},
			{"Vector2i(1.9, -1.9)", Vector2i(1, -1)},
			{"Vector2i(4294967297, 2)", Vector2i(1, 2)},
			{"Rect2(1, 2, 3, 4)", Rect2(1, 2, 3, 4)},
			{"Rect2i(1, 2, 3, 4)", Rect2i(1, 2, 3, 4)},
			{"Vector3(1, 2, 3.5)", Vector3(1, 2, 3.5)},
			{"Vector3i(1, 2, 3)", Vector3i(1, 2, 3)},
			{"Vector4(1, 2, 3, 4)", Vector4(1, 2, 3, 4)},
			{"Vector4i(1, 2, 3, -4)", Vector4i(1, 2, 3, -4)},
			{"Transform2D(1, 2, 3, 4, 5, 6)", Transform2D(Vector2(1, 2), Vector2(3, 4), Vector2(5, 6))},
			{"Matrix32(1, 2, 3, 4, 5, 6)", Transform2D(Vector2(1, 2), Vector2(3, 4), Vector2(5, 6))},
			{"Plane(0, 1, 0, 2)", Plane(0, 1, 0, 2)},
			{"Quaternion(0, 0, 0, 1)", Quaternion(0, 0, 0, 1)},
			{"Quat(1, 2, 3, 4)", Quaternion(1, 2, 3, 4)},
			{"AABB(1, 2, 3, 4, 5, 6)", AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))},
			{"Rect3(1, 2, 3, 4, 5, 6)", AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))},
			{"Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)", Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9))},
			{"Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1)", Basis()},
			{"Transform3D(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)",
			 Transform3D(Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)), Vector3(10, 11, 12))},
			{"Transform(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0)", Transform3D()},
			{"Projection(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)",
			 Projection(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16))},
			{"Color(0.5, 0.25, 1, 0.75)", Color(0.5, 0.25, 1, 0.75)},
	};
	expect_values(cases, std::size(cases));
}

TEST(VariantParserValue, SimpleForms) {
	const ValueCase cases[] = {
			{"NodePath(\"a/b:c\")", NodePath("a/b:c")}, {"NodePath(\"\")", NodePath()}, {"RID()", RID()},
			{"RID(42)", RID::from_uint64(42)},			{"Signal()", Signal()},			{"Callable()", Callable()},
	};
	expect_values(cases, std::size(cases));
}

TEST(VariantParserValue, PackedArrays) {
	const ValueCase cases[] = {
			{"PackedByteArray()", PackedByteArray()},
			{"PackedByteArray(\"AQID\")", vec<uint8_t>({1, 2, 3})},
			{"PackedByteArray(\"\")", PackedByteArray()},
			{"PackedByteArray(256, 257, -1, 2.9)", vec<uint8_t>({0, 1, 255, 2})},
			{"PoolByteArray(7)", vec<uint8_t>({7})},
			{"ByteArray(\"/w==\")", vec<uint8_t>({255})},
			{"PackedInt32Array(1, -2)", vec<int32_t>({1, -2})},
			{"PackedIntArray(4294967298)", vec<int32_t>({2})},
			{"PoolIntArray()", PackedInt32Array()},
			{"IntArray(3)", vec<int32_t>({3})},
			{"PackedInt64Array(9000000000, -1)", vec<int64_t>({9000000000, -1})},
			{"PackedFloat32Array(1.5, 2)", vec<float>({1.5f, 2.0f})},
			{"PackedRealArray(1)", vec<float>({1.0f})},
			{"PoolRealArray(1)", vec<float>({1.0f})},
			{"FloatArray(1)", vec<float>({1.0f})},
			{"PackedFloat64Array(0.1, inf)", vec<double>({0.1, INFINITY})},
			{"PackedStringArray(\"a\", \"b\",)", vec<String>({"a", "b"})},
			{"PoolStringArray()", PackedStringArray()},
			{"StringArray(\"x\")", vec<String>({"x"})},
			{"PackedVector2Array(1, 2, 3, 4, 5)", vec<Vector2>({Vector2(1, 2), Vector2(3, 4)})},
			{"PoolVector2Array()", PackedVector2Array()},
			{"Vector2Array(1, 2)", vec<Vector2>({Vector2(1, 2)})},
			{"PackedVector3Array(1, 2, 3, 4)", vec<Vector3>({Vector3(1, 2, 3)})},
			{"PoolVector3Array(1, 2, 3)", vec<Vector3>({Vector3(1, 2, 3)})},
			{"Vector3Array()", PackedVector3Array()},
			{"PackedVector4Array(1, 2, 3, 4)", vec<Vector4>({Vector4(1, 2, 3, 4)})},
			{"PoolVector4Array()", PackedVector4Array()},
			{"Vector4Array()", PackedVector4Array()},
			{"PackedColorArray(1, 0, 0, 1, 0, 1)", vec<Color>({Color(1, 0, 0, 1)})},
			{"PoolColorArray()", PackedColorArray()},
			{"ColorArray(0, 0, 1, 1)", vec<Color>({Color(0, 0, 1, 1)})},
	};
	expect_values(cases, std::size(cases));
}

TEST(VariantParserValue, Containers) {
	Dictionary nested;
	nested["a"] = 1;
	nested[2] = array_of({3});
	const ValueCase cases[] = {
			{"[]", Array()},
			{"[1, \"a\", [2]]", array_of({1, "a", array_of({2})})},
			{"[\n 1, ; first\n 2,\n]", array_of({1, 2})},
			{"{}", Dictionary()},
			{"{ \"a\": 1, 2: [3], }", nested},
	};
	expect_values(cases, std::size(cases));
}

// Untyped arrays and dictionaries wait for their contents on the stream's
// pending stack: at any nesting, beside typed arrays and dictionaries, each
// gets its own elements or entries.
TEST(VariantParserValue, NestedArraysKeepTheirOwnElements) {
	Array typed;
	typed.set_typed(Variant::INT, StringName());
	typed.push_back(5);
	typed.push_back(6);
	Dictionary holder;
	holder["k"] = array_of({array_of({}), array_of({7, typed})});
	Dictionary inner;
	inner["c"] = 2;
	Dictionary middle;
	middle["b"] = array_of({1, inner});
	middle["d"] = Dictionary();
	Dictionary outer;
	outer["a"] = middle;
	outer[array_of({inner})] = inner;
	outer["e"] = 3;
	const ValueCase cases[] = {
			{"[[1, [2, []], 3], [], [[[]]]]",
			 array_of({array_of({1, array_of({2, Array()}), 3}), Array(), array_of({array_of({Array()})})})},
			{"[{ \"k\": [[], [7, Array[int]([5, 6])]] }, 8]", array_of({holder, 8})},
			{"{\"a\": {\"b\": [1, {\"c\": 2}], \"d\": {}}, [{\"c\": 2}]: {\"c\": 2}, \"e\": 3}", outer},
	};
	expect_values(cases, std::size(cases));
}

// A failed element leaves the elements read before it appended, after the
// array's own, as when each was appended on its own.
TEST(VariantParserValue, ArrayItemsReadBeforeAFailureStayAppended) {
	VP::StreamString stream("1, [2, 3], \"a\" 4]");
	Array array = array_of({0});
	int line = 1;
	String message;
	EXPECT_EQ(VP::read_array_items(array, &stream, line, message), ERR_PARSE_ERROR);
	EXPECT_EQ(message, "Expected ','");
	EXPECT_TRUE(Variant(array).hash_compare(array_of({0, 1, array_of({2, 3}), "a"})))
			<< Variant(array).stringify().utf8().get_data();
}

// A failed entry leaves the entries read before it inserted, after the
// dictionary's own, and the failed entry's key out.
TEST(VariantParserValue, DictionaryEntriesReadBeforeAFailureStayInserted) {
	VP::StreamString stream("\"a\": 1, \"z\": [2], \"b\": 3 \"c\": 4}");
	Dictionary dictionary;
	dictionary["z"] = 0;
	int line = 1;
	String message;
	EXPECT_EQ(VP::read_dictionary_items(dictionary, &stream, line, message), ERR_PARSE_ERROR);
	EXPECT_EQ(message, "Expected '}' or ','");
	Dictionary expected;
	expected["z"] = array_of({2});
	expected["a"] = 1;
	expected["b"] = 3;
	EXPECT_TRUE(Variant(dictionary).hash_compare(expected)) << Variant(dictionary).stringify().utf8().get_data();
	EXPECT_TRUE(dictionary.keys()[0].hash_compare("z"));

	// Each entry fails at another step, with its key read as a token or as a
	// value of its own, and none of it stays.
	struct Case {
		const char *text;
		const char *message;
	};
	const Case failing_entries[] = {
			{"\"a\": 1, \"b\": Vector2(1)}", "Expected 2 arguments for constructor"},
			{"\"a\": 1, \"b\" 2}", "Expected ':'"},
			{"\"a\": 1, 5 6}", "Expected ':'"},
			{"\"a\": 1, \"b\": &x}", "Expected '\"' after '&'"},
			{"\"a\": 1, \"b\": [2 3]}", "Expected ','"},
			{"\"a\": 1, \"b\": {\"c\": 2 \"d\"}}", "Expected '}' or ','"},
			{"\"a\": 1, [2]: ]", "Expected value, got '']''"},
			{"\"a\": 1, [2] 3}", "Expected ':'"},
	};
	Dictionary only_a;
	only_a["a"] = 1;
	for (const Case &c : failing_entries) {
		VP::StreamString failing(c.text);
		Dictionary partial;
		EXPECT_EQ(VP::read_dictionary_items(partial, &failing, line, message), ERR_PARSE_ERROR) << c.text;
		EXPECT_EQ(message, String(c.message)) << c.text;
		EXPECT_TRUE(Variant(partial).hash_compare(only_a))
				<< c.text << " left " << Variant(partial).stringify().utf8().get_data();
	}
}

TEST(VariantParserValue, RepeatedKeyKeepsFirstPositionAndLastValue) {
	const Parsed parsed = parse("{\"a\": 1, \"b\": 2, \"a\": 3}");
	ASSERT_EQ(parsed.error, OK);
	const Dictionary d = parsed.value;
	ASSERT_EQ(d.size(), 2);
	EXPECT_TRUE(d.keys()[0].hash_compare("a"));
	EXPECT_TRUE(d["a"].hash_compare(3));
}

TEST(VariantParserValue, StopsRightAfterTheValue) {
	VP::StreamString stream("Vector2(1, 2) 7");
	Variant value;
	int line = 1;
	String message;
	ASSERT_EQ(VP::read_value(&stream, value, line, message), OK);
	ASSERT_EQ(VP::read_value(&stream, value, line, message), OK);
	EXPECT_TRUE(value.hash_compare(7));
	EXPECT_EQ(VP::read_value(&stream, value, line, message), ERR_FILE_EOF);
}

struct ErrorCase {
	const char *text;
	Error error;
	const char *message;
	int line;
};

TEST(VariantParserValue, Errors) {
	const ErrorCase cases[] = {
			{"", ERR_FILE_EOF, "", 1},
			{"  ; only a comment\n\n", ERR_FILE_EOF, "", 3},
			{"\"abc", ERR_PARSE_ERROR, "Unterminated string", 1},
			{"[\"abc", ERR_PARSE_ERROR, "Unterminated string", 1},
			{"foo", ERR_PARSE_ERROR, "Unexpected identifier 'foo'", 1},
			{")", ERR_PARSE_ERROR, "Expected value, got '')''", 1},
			{"[1,,2]", ERR_PARSE_ERROR, "Expected value, got '',''", 1},
			{"[\n1,\n\n,]", ERR_PARSE_ERROR, "Expected value, got '',''", 4},
			{"[1 2]", ERR_PARSE_ERROR, "Expected ','", 1},
			{"[,]", ERR_PARSE_ERROR, "Expected value, got '',''", 1},
			{"[1", ERR_FILE_CORRUPT, "Unexpected EOF while parsing array", 1},
			{"[1,", ERR_PARSE_ERROR, "Expected value, got 'EOF'", 1},
			{"{1 2}", ERR_PARSE_ERROR, "Expected ':'", 1},
			{"{1: 2 3}", ERR_PARSE_ERROR, "Expected '}' or ','", 1},
			{"{1: 2", ERR_FILE_CORRUPT, "Unexpected EOF while parsing dictionary", 1},
			{"{1: &x}", ERR_PARSE_ERROR, "Expected '\"' after '&'", 1},
			{"Vector2(1, 2, 3)", ERR_PARSE_ERROR, "Expected 2 arguments for constructor", 1},
			{"Vector3(1)", ERR_PARSE_ERROR, "Expected 3 arguments for constructor", 1},
			{"Rect2()", ERR_PARSE_ERROR, "Expected 4 arguments for constructor", 1},
			{"AABB(1)", ERR_PARSE_ERROR, "Expected 6 arguments for constructor", 1},
			{"Basis(1)", ERR_PARSE_ERROR, "Expected 9 arguments for constructor", 1},
			{"Transform3D(1)", ERR_PARSE_ERROR, "Expected 12 arguments for constructor", 1},
			{"Projection(1)", ERR_PARSE_ERROR, "Expected 16 arguments for constructor", 1},
			{"Vector2(1, 2,)", ERR_PARSE_ERROR, "Expected float in constructor", 1},
			{"Vector2(\"x\", 2)", ERR_PARSE_ERROR, "Expected float in constructor", 1},
			{"Vector2(1 2)", ERR_PARSE_ERROR, "Expected ',' or ')' in constructor", 1},
			{"Vector2 1", ERR_PARSE_ERROR, "Expected '(' in constructor", 1},
			{"NodePath", ERR_PARSE_ERROR, "Expected '('", 1},
			{"NodePath(1)", ERR_PARSE_ERROR, "Expected string as argument for NodePath()", 1},
			{"NodePath(&\"a\")", ERR_PARSE_ERROR, "Expected string as argument for NodePath()", 1},
			{"NodePath(\"a\"", ERR_PARSE_ERROR, "Expected ')'", 1},
			{"RID(\"x\")", ERR_PARSE_ERROR, "Expected number as argument or ')'", 1},
			{"RID(1 2)", ERR_PARSE_ERROR, "Expected ')'", 1},
			{"Signal(1)", ERR_PARSE_ERROR, "Expected ')'", 1},
			{"Callable[", ERR_PARSE_ERROR, "Expected '('", 1},
			{"PackedStringArray", ERR_PARSE_ERROR, "Expected '('", 1},
			{"PackedStringArray(\"a\",,)", ERR_PARSE_ERROR, "Expected string", 1},
			{"PackedStringArray(\"a\" \"b\")", ERR_PARSE_ERROR, "Expected ',' or ')'", 1},
			{"PackedByteArray(\"!!\")", ERR_PARSE_ERROR, "Invalid base64-encoded string", 1},
			{"PackedByteArray(\"AQID\" 1)", ERR_PARSE_ERROR, "Expected ')' in constructor", 1},
			{"PackedByteArray(1 2)", ERR_PARSE_ERROR, "Expected ',' or ')' in constructor", 1},
			{"PackedByteArray(1, x)", ERR_PARSE_ERROR, "Expected number in constructor", 1},
			{"PackedByteArray([)", ERR_PARSE_ERROR, "Expected base64 string, or list of numbers in constructor", 1},
			{"PackedByteArray[", ERR_PARSE_ERROR, "Expected '(' in constructor", 1},
			{"PackedInt32Array(1,\n\n\"x\")", ERR_PARSE_ERROR, "Expected float in constructor", 3},
	};
	for (const ErrorCase &c : cases) {
		const Parsed parsed = parse(c.text);
		EXPECT_EQ(parsed.error, c.error) << c.text;
		EXPECT_EQ(parsed.message, String(c.message)) << c.text;
		EXPECT_EQ(parsed.line, c.line) << c.text;
	}
}

// The token is the caller's: it ends as the last token read, and punctuation
// leaves the value of the last value token in it.
TEST(VariantParserValue, ValueFromTokenLeavesTheLastTokenRead) {
	struct Case {
		VP::TokenType first_type;
		Variant first_value;
		const char *rest;
		Variant expected;
		VP::TokenType last_type;
		Variant last_value;
	};
	const Case cases[] = {
			{VP::TOKEN_IDENTIFIER, "NodePath", "(\"a\") x", NodePath("a"), VP::TOKEN_PAREN_CLOSE, "a"},
			{VP::TOKEN_STRING, "s", " x", "s", VP::TOKEN_STRING, "s"},
			{VP::TOKEN_NUMBER, 4, "", 4, VP::TOKEN_NUMBER, 4},
	};
	for (const Case &c : cases) {
		VP::StreamString stream(c.rest);
		VP::Token token;
		token.type = c.first_type;
		token.value = c.first_value;
		Variant value;
		int line = 1;
		String message;
		ASSERT_EQ(VP::value_from_token(token, value, &stream, line, message), OK) << c.rest;
		EXPECT_EQ(token.type, c.last_type) << c.rest;
		EXPECT_TRUE(token.value.hash_compare(c.last_value)) << c.rest;
		EXPECT_TRUE(value.hash_compare(c.expected)) << c.rest;
	}
}

TEST(VariantParserValue, FloatFromName) {
	EXPECT_EQ(VP::float_from_name("inf"), INFINITY);
	EXPECT_EQ(VP::float_from_name("-inf"), -INFINITY);
	EXPECT_EQ(VP::float_from_name("inf_neg"), -INFINITY);
	EXPECT_TRUE(std::isnan(VP::float_from_name("nan")));
	EXPECT_EQ(VP::float_from_name("Inf"), -1);
}

} // namespace test_variant_parser_local
