// The String and StringName methods by family, called by name as scripts do.
// Every case of a method registered on both types runs on both, with equal results.

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "tests/core/variant/test_variant_same.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_variant_call_string_local {

struct StringCase {
	const char *text;
	const char *method;
	std::vector<Variant> args;
	Variant expected;
};

Variant call_on(const Variant &p_base, const StringCase &p_case) {
	std::vector<const Variant *> pointers;
	for (const Variant &argument : p_case.args) {
		pointers.push_back(&argument);
	}
	Variant base = p_base;
	Variant result;
	Callable::CallError error;
	base.callp(p_case.method, pointers.data(), int(pointers.size()), result, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_case.method;
	return result;
}

void run_cases(const std::vector<StringCase> &p_cases) {
	ErrorCapture capture;
	for (const StringCase &c : p_cases) {
		const std::string label = std::string("'") + c.text + "'." + c.method;
		EXPECT_TRUE(same_variant(call_on(String::from_utf8(c.text), c), c.expected)) << label;
		if (Variant::has_builtin_method(Variant::STRING_NAME, c.method)) {
			EXPECT_TRUE(same_variant(call_on(StringName(String::from_utf8(c.text)), c), c.expected))
					<< label << " (name)";
		}
	}
}

PackedStringArray strings(std::initializer_list<String> p_items) {
	return PackedStringArray(p_items);
}

TEST(VariantCallString, ComparisonAndSearch) {
	run_cases({
			{"", "casecmp_to", {""}, 0},
			{"", "casecmp_to", {"a"}, -1},
			{"ab", "casecmp_to", {"abc"}, -1},
			{"B", "nocasecmp_to", {"a"}, 1},
			{"File2", "naturalnocasecmp_to", {"file10"}, -1},
			{"abc", "length", {}, 3},
			{"", "length", {}, 0},
			{"abcabc", "find", {"b"}, 1},
			{"abcabc", "rfind", {"b"}, 4},
			{"abcabc", "find", {"c", -1}, 5},
			{"abcabc", "find", {"b", -1}, -1},
			{"abc", "rfind", {"a", 10}, -1},
			{"aBc", "findn", {"b"}, 1},
			{"aaaa", "count", {"aa"}, 2},
			{"aaaa", "count", {"a", 1, 3}, 2},
			{"aAa", "countn", {"a"}, 3},
			{"abc", "count", {""}, 0},
			{"a.b", "match", {"a*b"}, true},
			{"a.b", "match", {"a?b"}, false},
			{"ABC", "matchn", {"a*"}, true},
			{"", "begins_with", {""}, true},
			{"ab", "begins_with", {"abc"}, false},
			{"ace", "is_subsequence_of", {"abcde"}, true},
			{"a", "bigrams", {}, PackedStringArray()},
			{"ab", "similarity", {"abc"}, 0.6666666865348816},
	});
}

TEST(VariantCallString, SlicesFormatAndEditing) {
	Dictionary values;
	values["name"] = "x";
	run_cases({
			{"hello", "substr", {1}, "ello"},
			{"hello", "substr", {1, -2}, ""},
			{"hello", "substr", {3, 100}, "lo"},
			{"a,b,c", "get_slice", {",", 1}, "b"},
			{"a,b", "get_slice", {",", 5}, ""},
			{"a,b,c", "get_slicec", {44, 2}, "c"},
			{"a,b,c", "get_slice_count", {","}, 3},
			{"", "get_slice_count", {","}, 0},
			{"{0} and {1}", "format", {Array({"a", "b"})}, "a and b"},
			{"{name}", "format", {values}, "x"},
			{"aaa", "replace", {"aa", "b"}, "ba"},
			{"aBc", "replacen", {"b", "x"}, "axc"},
			{"abc", "replace_char", {98, 120}, "axc"},
			{"a-b_c", "replace_chars", {"-_", 32}, "a b c"},
			{"abcb", "remove_char", {98}, "ac"},
			{"abc", "remove_chars", {""}, "abc"},
			{"ab", "repeat", {3}, "ababab"},
			{"abc", "reverse", {}, "cba"},
			{"abc", "insert", {99, "x"}, "abcx"},
			{"abc", "erase", {1}, "ac"},
			{"abc", "erase", {2, 10}, "ab"},
			{"hello  world", "capitalize", {}, "Hello World"},
			{"XMLParser", "to_snake_case", {}, "xml_parser"},
			{"Vector2D", "to_snake_case", {}, "vector_2d"},
			{" a", "to_kebab_case", {}, "-a"},
	});
}

TEST(VariantCallString, SplittingPathsHashesAndEscapes) {
	run_cases({
			{"a,,b", "split", {","}, strings({"a", "", "b"})},
			{"a,,b", "split", {",", false}, strings({"a", "b"})},
			{"abc", "split", {}, strings({"a", "b", "c"})},
			{"a,b,c", "split", {",", true, 1}, strings({"a", "b,c"})},
			{"a,b,c", "rsplit", {",", true, 1}, strings({"a,b", "c"})},
			{"1,,2", "split_floats", {",", false}, PackedFloat64Array({1.0, 2.0})},
			{", ", "join", {strings({"a", "b"})}, "a, b"},
			{"abc", "left", {-1}, "ab"},
			{"abc", "right", {2}, "bc"},
			{" \tx\n", "strip_edges", {}, "x"},
			{"xxaxx", "lstrip", {"x"}, "axx"},
			{"a/b.txt", "get_extension", {}, "txt"},
			{"a/b.txt", "get_basename", {}, "a/b"},
			{"a", "path_join", {"b"}, "a/b"},
			{"abc", "unicode_at", {2}, 99},
			{"", "hash", {}, 5381},
			{"a", "hash", {}, 177670},
			{"", "md5_text", {}, "d41d8cd98f00b204e9800998ecf8427e"},
			{"", "sha1_text", {}, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
			{"", "sha256_text", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
			{"", "is_empty", {}, true},
			{"Hello", "containsn", {"hELL"}, true},
			{"Hello", "contains", {"hELL"}, false},
			{"Hello", "contains", {""}, false},
			{"/x", "is_absolute_path", {}, true},
			{"", "is_relative_path", {}, true},
			{"a/b/c.txt", "get_base_dir", {}, "a/b"},
			{"a/b/c.txt", "get_file", {}, "c.txt"},
			{"a<'b'>", "xml_escape", {}, "a&lt;'b'&gt;"},
			{"'", "xml_escape", {true}, "&apos;"},
			{"a b", "uri_encode", {}, "a%20b"},
			{"a\n", "c_escape", {}, "a\\n"},
	});
}

TEST(VariantCallString, ValidationNumbersPaddingAndBuffers) {
	run_cases({
			{"a1", "is_valid_ascii_identifier", {}, true},
			{"1a", "is_valid_identifier", {}, false},
			{"12", "is_valid_int", {}, true},
			{"1.5", "is_valid_float", {}, true},
			{"0x1F", "is_valid_hex_number", {true}, true},
			{"#fff", "is_valid_html_color", {}, true},
			{"127.0.0.1", "is_valid_ip_address", {}, true},
			{"12.9", "to_int", {}, 12},
			{"a1b2", "to_int", {}, 12},
			{"", "to_float", {}, 0.0},
			{"0xff", "hex_to_int", {}, 255},
			{"0b101", "bin_to_int", {}, 5},
			{"x", "rpad", {3}, "x  "},
			{"7", "pad_zeros", {3}, "007"},
			{"prefix_a", "trim_prefix", {"prefix_"}, "a"},
			{"a.txt", "trim_suffix", {".txt"}, "a"},
			{"Ab", "to_ascii_buffer", {}, PackedByteArray({65, 98})},
			{"A", "to_utf16_buffer", {}, PackedByteArray({65, 0})},
			{"A", "to_wchar_buffer", {}, PackedByteArray({65, 0})},
			{"A", "to_utf32_buffer", {}, PackedByteArray({65, 0, 0, 0})},
			{"0aff", "hex_decode", {}, PackedByteArray({10, 255})},
	});
}

TEST(VariantCallString, StaticConstructorsAndNameHash) {
	struct StaticCase {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	};
	const StaticCase cases[] = {
			{"num_scientific", {0.00001}, "1e-05"},
			{"num", {3.14159, 2}, "3.14"},
			{"num_int64", {255, 16, true}, "FF"},
			{"num_uint64", {-1}, "18446744073709551615"},
			{"chr", {65}, "A"},
			{"humanize_size", {1536}, "1.50 KiB"},
	};
	for (const StaticCase &c : cases) {
		std::vector<const Variant *> pointers;
		for (const Variant &argument : c.args) {
			pointers.push_back(&argument);
		}
		Variant result;
		Callable::CallError error;
		Variant::call_static_method(Variant::STRING, c.method, pointers.data(), int(pointers.size()), result, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << c.method;
		EXPECT_TRUE(same_variant(result, c.expected)) << c.method;
	}
	Variant name = StringName("abc");
	Variant result;
	Callable::CallError error;
	name.callp("hash", nullptr, 0, result, error);
	EXPECT_TRUE(same_variant(result, 193485963));
}

} // namespace test_variant_call_string_local
