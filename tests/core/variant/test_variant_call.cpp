// The built-in method registry: the String and StringName tables pinned against
// their published signatures and hashes, the queries and their errors, and the
// call forms.

#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"
#include "core/variant/variant_call_internal.h"
#include "core/variant/variant_callable.h"
#include "tests/core/variant/test_variant_same.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace test_variant_call_local {

struct PublishedMethod {
	const char *name;
	const char *kind;
	const char *returns;
	const char *arguments;
	const char *registered_on;
};

// The String and StringName method tables in registration order.
const PublishedMethod STRING_METHODS[] = {
		{"casecmp_to", "const", "int", "String", "String, StringName"},
		{"nocasecmp_to", "const", "int", "String", "String, StringName"},
		{"naturalcasecmp_to", "const", "int", "String", "String, StringName"},
		{"naturalnocasecmp_to", "const", "int", "String", "String, StringName"},
		{"filecasecmp_to", "const", "int", "String", "String, StringName"},
		{"filenocasecmp_to", "const", "int", "String", "String, StringName"},
		{"length", "const", "int", "none", "String, StringName"},
		{"substr", "const", "String", "int, int", "String, StringName"},
		{"get_slice", "const", "String", "String, int", "String, StringName"},
		{"get_slicec", "const", "String", "int, int", "String, StringName"},
		{"get_slice_count", "const", "int", "String", "String, StringName"},
		{"find", "const", "int", "String, int", "String, StringName"},
		{"findn", "const", "int", "String, int", "String, StringName"},
		{"count", "const", "int", "String, int, int", "String, StringName"},
		{"countn", "const", "int", "String, int, int", "String, StringName"},
		{"rfind", "const", "int", "String, int", "String, StringName"},
		{"rfindn", "const", "int", "String, int", "String, StringName"},
		{"match", "const", "bool", "String", "String, StringName"},
		{"matchn", "const", "bool", "String", "String, StringName"},
		{"begins_with", "const", "bool", "String", "String, StringName"},
		{"ends_with", "const", "bool", "String", "String, StringName"},
		{"is_subsequence_of", "const", "bool", "String", "String, StringName"},
		{"is_subsequence_ofn", "const", "bool", "String", "String, StringName"},
		{"bigrams", "const", "PackedStringArray", "none", "String, StringName"},
		{"similarity", "const", "float", "String", "String, StringName"},
		{"format", "const", "String", "Variant, String", "String, StringName"},
		{"replace", "const", "String", "String, String", "String, StringName"},
		{"replacen", "const", "String", "String, String", "String, StringName"},
		{"replace_char", "const", "String", "int, int", "String, StringName"},
		{"replace_chars", "const", "String", "String, int", "String, StringName"},
		{"remove_char", "const", "String", "int", "String, StringName"},
		{"remove_chars", "const", "String", "String", "String, StringName"},
		{"repeat", "const", "String", "int", "String, StringName"},
		{"reverse", "const", "String", "none", "String, StringName"},
		{"insert", "const", "String", "int, String", "String, StringName"},
		{"erase", "const", "String", "int, int", "String, StringName"},
		{"capitalize", "const", "String", "none", "String, StringName"},
		{"to_camel_case", "const", "String", "none", "String, StringName"},
		{"to_pascal_case", "const", "String", "none", "String, StringName"},
		{"to_snake_case", "const", "String", "none", "String, StringName"},
		{"to_kebab_case", "const", "String", "none", "String, StringName"},
		{"split", "const", "PackedStringArray", "String, bool, int", "String, StringName"},
		{"rsplit", "const", "PackedStringArray", "String, bool, int", "String, StringName"},
		{"split_floats", "const", "PackedFloat64Array", "String, bool", "String, StringName"},
		{"join", "const", "String", "PackedStringArray", "String, StringName"},
		{"to_upper", "const", "String", "none", "String, StringName"},
		{"to_lower", "const", "String", "none", "String, StringName"},
		{"left", "const", "String", "int", "String, StringName"},
		{"right", "const", "String", "int", "String, StringName"},
		{"strip_edges", "const", "String", "bool, bool", "String, StringName"},
		{"strip_escapes", "const", "String", "none", "String, StringName"},
		{"lstrip", "const", "String", "String", "String, StringName"},
		{"rstrip", "const", "String", "String", "String, StringName"},
		{"get_extension", "const", "String", "none", "String, StringName"},
		{"get_basename", "const", "String", "none", "String, StringName"},
		{"path_join", "const", "String", "String", "String, StringName"},
		{"unicode_at", "const", "int", "int", "String, StringName"},
		{"indent", "const", "String", "String", "String, StringName"},
		{"dedent", "const", "String", "none", "String, StringName"},
		{"hash", "const", "int", "none", "String"},
		{"md5_text", "const", "String", "none", "String, StringName"},
		{"sha1_text", "const", "String", "none", "String, StringName"},
		{"sha256_text", "const", "String", "none", "String, StringName"},
		{"md5_buffer", "const", "PackedByteArray", "none", "String, StringName"},
		{"sha1_buffer", "const", "PackedByteArray", "none", "String, StringName"},
		{"sha256_buffer", "const", "PackedByteArray", "none", "String, StringName"},
		{"is_empty", "const", "bool", "none", "String, StringName"},
		{"contains", "const", "bool", "String", "String, StringName"},
		{"containsn", "const", "bool", "String", "String, StringName"},
		{"is_absolute_path", "const", "bool", "none", "String, StringName"},
		{"is_relative_path", "const", "bool", "none", "String, StringName"},
		{"simplify_path", "const", "String", "none", "String, StringName"},
		{"get_base_dir", "const", "String", "none", "String, StringName"},
		{"get_file", "const", "String", "none", "String, StringName"},
		{"xml_escape", "const", "String", "bool", "String, StringName"},
		{"xml_unescape", "const", "String", "none", "String, StringName"},
		{"uri_encode", "const", "String", "none", "String, StringName"},
		{"uri_decode", "const", "String", "none", "String, StringName"},
		{"uri_file_decode", "const", "String", "none", "String, StringName"},
		{"c_escape", "const", "String", "none", "String, StringName"},
		{"c_unescape", "const", "String", "none", "String, StringName"},
		{"json_escape", "const", "String", "none", "String, StringName"},
		{"validate_node_name", "const", "String", "none", "String, StringName"},
		{"validate_filename", "const", "String", "none", "String, StringName"},
		{"is_valid_ascii_identifier", "const", "bool", "none", "String, StringName"},
		{"is_valid_unicode_identifier", "const", "bool", "none", "String, StringName"},
		{"is_valid_identifier", "const", "bool", "none", "String, StringName"},
		{"is_valid_int", "const", "bool", "none", "String, StringName"},
		{"is_valid_float", "const", "bool", "none", "String, StringName"},
		{"is_valid_hex_number", "const", "bool", "bool", "String, StringName"},
		{"is_valid_html_color", "const", "bool", "none", "String, StringName"},
		{"is_valid_ip_address", "const", "bool", "none", "String, StringName"},
		{"is_valid_filename", "const", "bool", "none", "String, StringName"},
		{"to_int", "const", "int", "none", "String, StringName"},
		{"to_float", "const", "float", "none", "String, StringName"},
		{"hex_to_int", "const", "int", "none", "String, StringName"},
		{"bin_to_int", "const", "int", "none", "String, StringName"},
		{"lpad", "const", "String", "int, String", "String, StringName"},
		{"rpad", "const", "String", "int, String", "String, StringName"},
		{"pad_decimals", "const", "String", "int", "String, StringName"},
		{"pad_zeros", "const", "String", "int", "String, StringName"},
		{"trim_prefix", "const", "String", "String", "String, StringName"},
		{"trim_suffix", "const", "String", "String", "String, StringName"},
		{"to_ascii_buffer", "const", "PackedByteArray", "none", "String, StringName"},
		{"to_utf8_buffer", "const", "PackedByteArray", "none", "String, StringName"},
		{"to_utf16_buffer", "const", "PackedByteArray", "none", "String, StringName"},
		{"to_utf32_buffer", "const", "PackedByteArray", "none", "String, StringName"},
		{"to_wchar_buffer", "const", "PackedByteArray", "none", "String, StringName"},
		{"to_multibyte_char_buffer", "const", "PackedByteArray", "String", "String, StringName"},
		{"hex_decode", "const", "PackedByteArray", "none", "String, StringName"},
		{"num_scientific", "static", "String", "float", "String"},
		{"num", "static", "String", "float, int", "String"},
		{"num_int64", "static", "String", "int, int, bool", "String"},
		{"num_uint64", "static", "String", "int, int, bool", "String"},
		{"chr", "static", "String", "int", "String"},
		{"humanize_size", "static", "String", "int", "String"},
		{"hash", "const", "int", "none", "StringName"},
};

// Default value counts; every other method has none.
const std::map<std::string, int> DEFAULT_COUNTS = {
		{"substr", 1},		{"find", 1},	   {"findn", 1},
		{"count", 2},		{"countn", 2},	   {"rfind", 1},
		{"rfindn", 1},		{"format", 1},	   {"erase", 1},
		{"split", 3},		{"rsplit", 3},	   {"split_floats", 1},
		{"strip_edges", 2}, {"xml_escape", 1}, {"is_valid_hex_number", 1},
		{"lpad", 1},		{"rpad", 1},	   {"to_multibyte_char_buffer", 1},
		{"num", 1},			{"num_int64", 2},  {"num_uint64", 2},
};

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

std::string type_word(Variant::Type p_type) {
	return p_type == Variant::NIL ? "Variant" : text(Variant::get_type_name(p_type));
}

// The signature as the published tables write it.
std::string describe_signature(Variant::Type p_type, const StringName &p_method) {
	std::string arguments;
	const int count = Variant::get_builtin_method_argument_count(p_type, p_method);
	for (int i = 0; i < count; i++) {
		arguments += (i ? ", " : "") + type_word(Variant::get_builtin_method_argument_type(p_type, p_method, i));
	}
	return type_word(Variant::get_builtin_method_return_type(p_type, p_method)) + " (" + (count ? arguments : "none") +
		   ")";
}

// The signature hash computed from the published row, step by step.
uint32_t published_hash(const PublishedMethod &p_row) {
	const auto step = [](uint32_t p_hash, uint32_t p_word) {
		p_word *= 0xCC9E2D51;
		p_word = (p_word << 15) | (p_word >> 17);
		p_word *= 0x1B873593;
		p_hash ^= p_word;
		p_hash = (p_hash << 13) | (p_hash >> 19);
		return p_hash * 5 + 0xE6546B64;
	};
	const std::string kind = p_row.kind;
	uint32_t hash = 0x7F07C65;
	hash = step(hash, kind == "const");
	hash = step(hash, kind == "static");
	hash = step(hash, 0);
	hash = step(hash, 1);
	hash = step(hash, Variant::get_type_by_name(p_row.returns));
	std::vector<std::string> arguments;
	const std::string list = p_row.arguments;
	if (list != "none") {
		size_t start = 0;
		while (start <= list.size()) {
			const size_t end = std::min(list.find(", ", start), list.size());
			arguments.push_back(list.substr(start, end - start));
			start = end + 2;
		}
	}
	hash = step(hash, uint32_t(arguments.size()));
	for (const std::string &argument : arguments) {
		hash = step(hash, argument == "Variant" ? 0 : Variant::get_type_by_name(argument.c_str()));
	}
	hash ^= hash >> 16;
	hash *= 0x85EBCA6B;
	hash ^= hash >> 13;
	hash *= 0xC2B2AE35;
	hash ^= hash >> 16;
	return hash;
}

std::vector<std::string> registered_order(const Variant &p_value) {
	List<MethodInfo> list;
	p_value.get_method_list(&list);
	std::vector<std::string> names;
	for (const MethodInfo &info : list) {
		names.push_back(text(info.name));
	}
	return names;
}

// A call without arguments shows the number of defaults: it lacks exactly
// parameters - defaults arguments.
void expect_default_count(Variant::Type p_type, const PublishedMethod &p_row, const std::string &p_label) {
	const auto found = DEFAULT_COUNTS.find(p_row.name);
	const int defaults = found == DEFAULT_COUNTS.end() ? 0 : found->second;
	const int missing = Variant::get_builtin_method_argument_count(p_type, p_row.name) - defaults;
	ErrorCapture capture;
	Callable::CallError error;
	Variant result;
	if (std::string(p_row.kind) == "static") {
		Variant::call_static_method(p_type, p_row.name, nullptr, 0, result, error);
	} else {
		Variant base = p_type == Variant::STRING ? Variant(String("x")) : Variant(StringName("x"));
		base.callp(p_row.name, nullptr, 0, result, error);
	}
	if (missing > 0) {
		EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS) << p_label;
		EXPECT_EQ(error.expected, missing) << p_label;
	} else {
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_label;
	}
}

TEST(VariantCall, StringTablesMatchThePublishedOrderSignaturesAndHashes) {
	for (const Variant::Type type : {Variant::STRING, Variant::STRING_NAME}) {
		const std::string type_name = text(Variant::get_type_name(type));
		std::vector<std::string> expected_order;
		for (const PublishedMethod &row : STRING_METHODS) {
			const std::string on = row.registered_on;
			if (on != type_name && on.find(type_name + ",") != 0 && on.find(", " + type_name) == std::string::npos) {
				continue;
			}
			expected_order.push_back(row.name);
			const StringName name(row.name);
			const std::string label = type_name + "." + row.name;
			EXPECT_EQ(describe_signature(type, name),
					  std::string(row.returns) + " (" + (std::string(row.arguments)) + ")")
					<< label;
			EXPECT_EQ(Variant::get_builtin_method_hash(type, name), published_hash(row)) << label;
			const MethodInfo info = Variant::get_builtin_method_info(type, name);
			EXPECT_EQ(info.arguments.size(), Variant::get_builtin_method_argument_count(type, name)) << label;
			expect_default_count(type, row, label);
		}
		EXPECT_EQ(registered_order(type == Variant::STRING ? Variant(String()) : Variant(StringName())),
				  expected_order);
	}
	EXPECT_EQ(registered_order(String()).size(), 116u);
	EXPECT_EQ(registered_order(StringName()).size(), 110u);
	// A published value: const, an int result, no arguments.
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::STRING, "length"), 3173160232u);
}

} // namespace test_variant_call_local
