#include "core/io/json.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace test_json_local {

struct JsonCase {
	const char *text;
	const char *error; // null when the text is accepted
};

Error parse(JSON &p_json, const char *p_text) {
	return p_json.parse(String::from_utf8(p_text));
}

// A selection of the JSONTestSuite's accept (y_) and reject (n_) cases, with
// this reader's deviations: trailing commas are accepted, numbers may have
// leading zeros or a bare trailing point, and control characters in strings
// are taken as they are.
TEST(JSON, AcceptsAndRejectsLikeTheTestSuite) {
	const JsonCase cases[] = {
			{"[]", nullptr},
			{"{}", nullptr},
			{"[\"\\u0060\\u012a\\u12AB\"]", nullptr},
			{"[\"\\ud83d\\ude00\"]", nullptr},
			{"[1E22, -0, 1e-2, 123.456e78, -1]", nullptr},
			{"{\"a\":[{\"b\":null}], \"c\": true, \"d\": false}", nullptr},
			{" [1] ", nullptr},
			{"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", nullptr},
			{"[1,2,]", nullptr},
			{"{\"a\":1,}", nullptr},
			{"[01]", nullptr},
			{"[1.]", nullptr},
			{"", "Unknown error getting token"},
			{"   ", "Expected value, got 'EOF'"},
			{"[1,,2]", "Expected value, got '',''"},
			{"{,}", "Expected key"},
			{"{\"a\" 1}", "Expected ':'"},
			{"{\"a\":1 \"b\":2}", "Expected '}' or ','"},
			{"[1 2]", "Expected ','"},
			{"[1", "Expected ']'"},
			{"{\"a\":1", "Expected '}'"},
			{"1 2", "Expected 'EOF'"},
			{"[1]x", "Expected 'EOF'"},
			{"[True]", "Expected 'true', 'false', or 'null', got 'True'"},
			{"[nul]", "Expected 'true', 'false', or 'null', got 'nul'"},
			{"[NaN]", "Expected 'true', 'false', or 'null', got 'NaN'"},
			{"[.5]", "Unexpected character"},
			{"['a']", "Unexpected character"},
			{"[\"abc", "Unterminated string"},
			{"[\"\\x\"]", "Invalid escape sequence"},
			{"[\"\\u12G4\"]", "Malformed hex constant in string"},
			{"[\"\\ud83d\"]", "Invalid UTF-16 sequence in string, unpaired lead surrogate"},
			{"[\"\\ude00\"]", "Invalid UTF-16 sequence in string, unpaired trail surrogate"},
			{"{1:1}", "Expected key"},
	};
	for (const JsonCase &c : cases) {
		Ref<JSON> json;
		json.instantiate();
		const Error err = parse(*json.ptr(), c.text);
		if (!c.error) {
			EXPECT_EQ(err, OK) << c.text << ": " << json->get_error_message().utf8().get_data();
		} else {
			EXPECT_NE(err, OK) << c.text;
			EXPECT_EQ(json->get_error_message(), c.error) << c.text;
		}
	}
}

TEST(JSON, ValuesAndLines) {
	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(parse(*json.ptr(), "{\"a\":1,\"a\":2, \"s\":\"\\ud83d\\ude00\"}"), OK);
	const Dictionary d = json->get_data();
	EXPECT_EQ(d.size(), 2);
	EXPECT_EQ(d["a"].get_type(), Variant::FLOAT);
	EXPECT_EQ(double(d["a"]), 2.0);
	EXPECT_EQ(String(d["s"]), String::chr(0x1F600));

	EXPECT_NE(parse(*json.ptr(), "[\n1,\n2 3]"), OK);
	EXPECT_EQ(json->get_error_line(), 2);
	EXPECT_EQ(json->get_data().get_type(), Variant::DICTIONARY) << "a failed read keeps the earlier value";
	ASSERT_EQ(parse(*json.ptr(), "[]"), OK);
	EXPECT_EQ(json->get_error_line(), 0);
	EXPECT_EQ(json->get_error_message(), "Expected ','") << "the message outlives a successful read";

	EXPECT_EQ(parse(*json.ptr(), "1 2"), ERR_PARSE_ERROR);
	EXPECT_EQ(json->get_data().get_type(), Variant::NIL);
}

// Array elements wait on one stack shared by every open array until their
// array closes: each array gets its own elements, in order, at any nesting.
TEST(JSON, NestedArraysKeepTheirOwnElements) {
	const struct {
		const char *text;
		const char *written;
	} cases[] = {
			{"[[1,[2,[]],3],[],[[[]]]]", "[[1.0,[2.0,[]],3.0],[],[[[]]]]"},
			{"{\"a\":[4,[5]],\"b\":[],\"c\":{\"d\":[\"x\",\"x\",{\"e\":[6]}]}}",
			 "{\"a\":[4.0,[5.0]],\"b\":[],\"c\":{\"d\":[\"x\",\"x\",{\"e\":[6.0]}]}}"},
			{"[{\"k\":[1,2]},{\"k\":[3]},[{\"k\":[]}],\"s\",null,true]",
			 "[{\"k\":[1.0,2.0]},{\"k\":[3.0]},[{\"k\":[]}],\"s\",null,true]"},
	};
	for (const auto &c : cases) {
		Ref<JSON> json;
		json.instantiate();
		ASSERT_EQ(parse(*json.ptr(), c.text), OK) << c.text;
		EXPECT_EQ(JSON::stringify(json->get_data(), "", false), c.written) << c.text;
	}
	Ref<JSON> json;
	json.instantiate();
	EXPECT_EQ(parse(*json.ptr(), "[[1,2],[3,[4,5 6]]]"), ERR_PARSE_ERROR);
	EXPECT_EQ(json->get_error_message(), "Expected ','");
}

// A String of exactly these code points, invalid ones included.
String raw_string(const std::u32string &p_chars) {
	String text;
	text.resize(int64_t(p_chars.size()) + 1);
	std::copy(p_chars.begin(), p_chars.end(), text.ptrw());
	text.ptrw()[p_chars.size()] = 0;
	return text;
}

// Each text is read as an array element, a key and its value: texts up to
// 32 code points and longer ones, escapes at the ends, in runs and between
// long plain stretches, and a raw line feed after an escape.
TEST(JSON, StringsReadTheSameAtAnyLengthAndEscapes) {
	std::u32string many_escapes;
	std::u32string many_escapes_read;
	for (int i = 0; i < 100; i++) {
		many_escapes += U"ab\\n\\u00e9";
		many_escapes_read += U"ab\n\u00e9";
	}
	const struct {
		std::u32string body;
		std::u32string read;
	} cases[] = {
			{U"plain", U"plain"},
			{U"", U""},
			{std::u32string(32, 'a'), std::u32string(32, 'a')},
			{std::u32string(33, 'b'), std::u32string(33, 'b')},
			{U"\\tstart and end\\n", U"\tstart and end\n"},
			{std::u32string(20, 'x') + U"\\\"" + std::u32string(20, 'y'),
			 std::u32string(20, 'x') + U"\"" + std::u32string(20, 'y')},
			{U"\\u0041\\u00e9\\ud83d\\ude00", U"A\u00e9\U0001F600"},
			{U"\u00e9\U0001F600\\/", U"\u00e9\U0001F600/"},
			{many_escapes, many_escapes_read},
			{U"\\t\nx", U"\t\nx"},
	};
	for (const auto &c : cases) {
		const String body = raw_string(c.body);
		Ref<JSON> json;
		json.instantiate();
		ASSERT_EQ(json->parse("[\"" + body + "\", {\"" + body + "\": \"" + body + "\"}]"), OK)
				<< json->get_error_message().utf8().get_data();
		const Array read = json->get_data();
		const Dictionary object = read[1];
		const String expected = raw_string(c.read);
		EXPECT_EQ(code_points(read[0]), code_points(expected));
		ASSERT_EQ(object.size(), 1);
		EXPECT_EQ(code_points(object.keys()[0]), code_points(expected));
		EXPECT_EQ(code_points(object.values()[0]), code_points(expected));
	}
	// Raw line feeds count inside strings with and without escapes.
	Ref<JSON> json;
	json.instantiate();
	EXPECT_EQ(json->parse("[\"\\t\n\",\n\"a\nb\" 1]"), ERR_PARSE_ERROR);
	EXPECT_EQ(json->get_error_message(), "Expected ','");
	EXPECT_EQ(json->get_error_line(), 3);
}

// Code points a String cannot hold, raw in the text or as an escaped NUL, are
// replaced and reported once each, also when the string then fails.
TEST(JSON, StringsReplaceAndReportBadCodePoints) {
	const std::u32string bad = {'a', 0xD800, 'b'};
	const struct {
		std::u32string text;
		std::u32string read; // empty when the read fails
		const char *error;
	} cases[] = {
			{U"[\"a\\u0000b\"]", {'a', 0xFFFD, 'b'}, nullptr},
			{U"[\"" + bad + U"\"]", {'a', 0xFFFD, 'b'}, nullptr},
			{U"[\"" + bad + U"\\n\"]", {'a', 0xFFFD, 'b', '\n'}, nullptr},
			{U"[\"" + bad + std::u32string(40, 'c') + U"\"]",
			 std::u32string({'a', 0xFFFD, 'b'}) + std::u32string(40, 'c'), nullptr},
			{U"[\"" + bad, U"", "Unterminated string"},
			{U"[\"" + bad + U"\\nc", U"", "Unterminated string"},
			{U"[\"" + bad + U"\\x\"]", U"", "Invalid escape sequence"},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		Ref<JSON> json;
		json.instantiate();
		const Error err = json->parse(raw_string(c.text));
		EXPECT_EQ(capture.get_printed_errors().size(), 1u);
		if (c.error) {
			EXPECT_EQ(err, ERR_PARSE_ERROR);
			EXPECT_EQ(json->get_error_message(), c.error);
			continue;
		}
		ASSERT_EQ(err, OK);
		EXPECT_EQ(code_points(Array(json->get_data())[0]), std::vector<char32_t>(c.read.begin(), c.read.end()));
	}
}

// Many distinct texts, short and long, as keys and values, with repeats: each
// reads back as itself, in its place (the reader shares short repeated texts).
TEST(JSON, RepeatedAndDistinctTextsKeepTheirValues) {
	std::string object = "{";
	for (int i = 0; i < 300; i++) {
		object += i ? "," : "";
		object += "\"" + std::string(i % 40, 'k') + std::to_string(i) + "\":\"v" + std::to_string(i % 7) + "\"";
	}
	object += "}";
	const std::string text = "[" + object + ",[\"v1\",\"v2\",\"v1\"]," + object + "]";
	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(json->parse(String::from_utf8(text.c_str())), OK);
	EXPECT_EQ(JSON::stringify(json->get_data(), "", false), String::from_utf8(text.c_str()));
}

// A repeated key keeps the place of its first occurrence and takes the last
// value, at every level; members of nested objects stay with their own object.
TEST(JSON, ObjectsKeepFirstPlaceAndLastValueOfAKey) {
	const struct {
		const char *text;
		const char *written;
	} cases[] = {
			{"{\"a\":1,\"b\":{\"a\":[1,{\"a\":2,\"a\":3}],\"c\":4,\"a\":5},\"a\":6}",
			 "{\"a\":6.0,\"b\":{\"a\":5.0,\"c\":4.0}}"},
			{"{\"x\":{},\"y\":{\"z\":{}},\"x\":[{\"x\":\"x\"}]}", "{\"x\":[{\"x\":\"x\"}],\"y\":{\"z\":{}}}"},
	};
	for (const auto &c : cases) {
		Ref<JSON> json;
		json.instantiate();
		ASSERT_EQ(json->parse(c.text), OK) << c.text;
		EXPECT_EQ(JSON::stringify(json->get_data(), "", false), c.written) << c.text;
	}
}

TEST(JSON, NestingIsLimited) {
	Ref<JSON> json;
	json.instantiate();
	const String open = String("[").repeat(1025);
	const String close = String("]").repeat(1025);
	EXPECT_EQ(json->parse(open + close), OK);
	EXPECT_EQ(json->parse(open + "1" + close), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(json->get_error_message(), "JSON structure is too deep");
	EXPECT_EQ(json->parse("[" + open + close + "]"), ERR_OUT_OF_MEMORY);
}

TEST(JSON, Stringify) {
	Dictionary d;
	Array numbers;
	numbers.push_back(1);
	numbers.push_back(2);
	d["a"] = numbers;
	EXPECT_EQ(JSON::stringify(d, "\t"), "{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t]\n}");
	EXPECT_EQ(JSON::stringify(d), "{\"a\":[1,2]}");

	const struct {
		Variant value;
		const char *text;
	} cases[] = {
			{1.0, "1.0"},
			{1, "1"},
			{0.0, "0.0"},
			{-0.0, "0.0"},
			{0.1, "0.1"},
			{Variant(), "null"},
			{true, "true"},
			{String("a\"b\n"), "\"a\\\"b\\n\""},
			{String("a\vb\\v"), "\"a\\u000bb\\\\v\""},
			{Vector<int32_t>({1, 2}), "[1,2]"},
			{Vector<uint8_t>({1, 2}), "\"[1, 2]\""},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(JSON::stringify(c.value), c.text) << c.text;
	}
	EXPECT_EQ(String(JSON::parse_string(JSON::stringify(String("a\vb")))), String("a\vb"));
	EXPECT_EQ(JSON::stringify(std::numeric_limits<double>::infinity()), "1e99999");
	EXPECT_EQ(JSON::stringify(0.1, "", true, true), "0.1");

	Dictionary keys;
	keys[10] = 1;
	keys[9] = 2;
	EXPECT_EQ(JSON::stringify(keys), "{\"9\":2,\"10\":1}");
	EXPECT_EQ(JSON::stringify(keys, "", false), "{\"10\":1,\"9\":2}");
	Dictionary text_keys;
	text_keys["10"] = 1;
	text_keys["9"] = 2;
	EXPECT_EQ(JSON::stringify(text_keys), "{\"10\":1,\"9\":2}");
	// Texts sort by code point; nested dictionaries sort their own keys.
	Dictionary inner;
	inner["z"] = 1;
	inner["y"] = 2;
	Dictionary mixed_case;
	mixed_case[String::from_utf8("é")] = 1;
	mixed_case["b"] = inner;
	mixed_case["a"] = 3;
	mixed_case["B"] = 4;
	EXPECT_EQ(JSON::stringify(mixed_case).utf8().get_data(),
			  std::string("{\"B\":4,\"a\":3,\"b\":{\"y\":2,\"z\":1},\"é\":1}"));
}

// The float text is the value rounded to 15 significant digits (14 minus the
// decimal exponent decimals, 1 to 32) without trailing zeros.
std::string rounded_float_text(double p_value) {
	const int decimals = std::min(32, std::max(1, 14 - int(std::floor(std::log10(std::fabs(p_value))))));
	char text[400];
	const std::to_chars_result end =
			std::to_chars(text, text + sizeof(text), p_value, std::chars_format::fixed, decimals);
	std::string result(text, end.ptr);
	while (result.back() == '0') {
		result.pop_back();
	}
	if (result.back() == '.') {
		result.push_back('0');
	}
	return result;
}

TEST(JSON, FloatTextRoundsToFifteenDigits) {
	const struct {
		double value;
		const char *text;
	} cases[] = {
			{185.37, "185.37"},
			{-0.25, "-0.25"},
			{1e13 + 0.5, "10000000000000.5"},
			{0.1 + 0.2, "0.3"},
			{1.0 / 3.0, "0.333333333333333"},
			{123456789012.345678, "123456789012.346"},
			{1e14 + 0.015625, "100000000000000.0"},
			{9007199254740993.0, "9007199254740992.0"},
			{1e-20, "0.00000000000000000001"},
			{5e-324, "0.0"},
			{1.7976931348623157e308, nullptr},
	};
	for (const auto &c : cases) {
		const std::string expected = c.text ? std::string(c.text) : rounded_float_text(c.value);
		EXPECT_EQ(JSON::stringify(c.value).utf8().get_data(), expected) << c.value;
	}
	// Values over the whole range agree with the rounded form.
	uint64_t state = 0x9E3779B97F4A7C15ull;
	for (int i = 0; i < 20000; i++) {
		state = state * 6364136223846793005ull + 1442695040888963407ull;
		const int exponent = int(state >> 58) - 32; // -32 to 31
		const double mantissa = double(state >> 11) / double(uint64_t(1) << 53);
		const double value = std::ldexp(mantissa + 0.5, exponent * 2) * ((state & 1) ? -1.0 : 1.0);
		ASSERT_EQ(JSON::stringify(value).utf8().get_data(), rounded_float_text(value)) << value;
		for (const double short_form : {std::floor(value), std::round(value * 100) / 100}) {
			if (short_form != 0.0 && std::isfinite(short_form)) {
				ASSERT_EQ(JSON::stringify(short_form).utf8().get_data(), rounded_float_text(short_form)) << short_form;
			}
		}
	}
}

TEST(JSON, StringifyBreaksCyclesAndWarnsOnNaN) {
	ErrorCapture capture;
	Array self;
	self.push_back(1);
	self.push_back(self);
	EXPECT_EQ(JSON::stringify(self), "[1,\"[...]\"]");
	Dictionary own;
	own["me"] = own;
	EXPECT_EQ(JSON::stringify(own), "{\"me\":\"{...}\"}");
	EXPECT_EQ(JSON::stringify(std::nan("")), "null");
	EXPECT_EQ(JSON::stringify(std::nan("")), "null");
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_GE(shown.size(), 2u);
	EXPECT_EQ(shown[0], "Converting circular structure to JSON.");
	self.clear();
	own.clear();
}

TEST(JSON, ParseStringReportsFailures) {
	ErrorCapture capture;
	EXPECT_EQ(JSON::parse_string("[1").get_type(), Variant::NIL);
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0], "Parse JSON failed. Error at line 0: Expected ']'");
	EXPECT_EQ(Array(JSON::parse_string("[1]")).size(), 1);
}

} // namespace test_json_local
