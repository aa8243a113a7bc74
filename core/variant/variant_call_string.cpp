// The built-in methods of String and StringName, in their registration order.
//
// Each String method is registered on String and, right after it, on StringName,
// where it runs on a temporary String of the name's text. String's hash sits
// among the pairs; StringName's own hash (the hash the interned name keeps) is
// registered last, after the static constructors of String. Integer parameters
// of 32 bits take the low 32 bits of the script's int; character codes are the
// same bits read as a code point.

#include "core/math/color.h"
#include "core/variant/variant_method_bind.h"

namespace variant_call_string_local {

// Comparison, search, editing and case.
void register_search_and_edit() {
	const BuiltinMethodRow rows[] = {
			{"casecmp_to", bind_string<&String::casecmp_to>},
			{"nocasecmp_to", bind_string<&String::nocasecmp_to>},
			{"naturalcasecmp_to", bind_string<&String::naturalcasecmp_to>},
			{"naturalnocasecmp_to", bind_string<&String::naturalnocasecmp_to>},
			{"filecasecmp_to", bind_string<&String::filecasecmp_to>},
			{"filenocasecmp_to", bind_string<&String::filenocasecmp_to>},
			{"length", bind_string<&String::length>},
			{"substr", bind_string<&String::substr>, {-1}},
			{"get_slice", bind_string<[](const String &p_self, const String &p_splitter, int p_slice) {
				 return p_self.get_slice(p_splitter, p_slice);
			 }>},
			{"get_slicec", bind_string<&String::get_slicec>},
			{"get_slice_count", bind_string<[](const String &p_self, const String &p_splitter) {
				 return p_self.get_slice_count(p_splitter);
			 }>},
			{"find", bind_string<&String::find>, {0}},
			{"findn", bind_string<&String::findn>, {0}},
			{"count", bind_string<&String::count>, {0, 0}},
			{"countn", bind_string<&String::countn>, {0, 0}},
			{"rfind", bind_string<&String::rfind>, {-1}},
			{"rfindn", bind_string<&String::rfindn>, {-1}},
			{"match", bind_string<&String::match>},
			{"matchn", bind_string<&String::matchn>},
			{"begins_with", bind_string<&String::begins_with>},
			{"ends_with", bind_string<&String::ends_with>},
			{"is_subsequence_of", bind_string<&String::is_subsequence_of>},
			{"is_subsequence_ofn", bind_string<&String::is_subsequence_ofn>},
			{"bigrams", bind_string<&String::bigrams>},
			{"similarity", bind_string<&String::similarity>},
			{"format", bind_string<&String::format>, {"{_}"}},
			{"replace", bind_string<&String::replace>},
			{"replacen", bind_string<&String::replacen>},
			{"replace_char", bind_string<&String::replace_char>},
			{"replace_chars", bind_string<[](const String &p_self, const String &p_keys, char32_t p_with) {
				 return p_self.replace_chars(p_keys, p_with);
			 }>},
			{"remove_char", bind_string<&String::remove_char>},
			{"remove_chars",
			 bind_string<[](const String &p_self, const String &p_keys) { return p_self.remove_chars(p_keys); }>},
			{"repeat", bind_string<&String::repeat>},
			{"reverse", bind_string<&String::reverse>},
			{"insert", bind_string<&String::insert>},
			{"erase", bind_string<&String::erase>, {1}},
			{"capitalize", bind_string<&String::capitalize>},
			{"to_camel_case", bind_string<&String::to_camel_case>},
			{"to_pascal_case", bind_string<&String::to_pascal_case>},
			{"to_snake_case", bind_string<&String::to_snake_case>},
			{"to_kebab_case", bind_string<&String::to_kebab_case>},
	};
	register_builtin_method_rows(rows);
}

// Splitting, trimming, paths, hashing and escaping.
void register_split_and_paths() {
	const BuiltinMethodRow rows[] = {
			{"split",
			 bind_string<[](const String &p_self, const String &p_splitter, bool p_allow_empty, int p_maxsplit) {
				 return p_self.split(p_splitter, p_allow_empty, p_maxsplit);
			 }>,
			 {"", true, 0}},
			{"rsplit",
			 bind_string<[](const String &p_self, const String &p_splitter, bool p_allow_empty, int p_maxsplit) {
				 return p_self.rsplit(p_splitter, p_allow_empty, p_maxsplit);
			 }>,
			 {"", true, 0}},
			{"split_floats", bind_string<&String::split_floats>, {true}},
			{"join", bind_string<&String::join>},
			{"to_upper", bind_string<&String::to_upper>},
			{"to_lower", bind_string<&String::to_lower>},
			{"left", bind_string<&String::left>},
			{"right", bind_string<&String::right>},
			{"strip_edges", bind_string<&String::strip_edges>, {true, true}},
			{"strip_escapes", bind_string<&String::strip_escapes>},
			{"lstrip", bind_string<&String::lstrip>},
			{"rstrip", bind_string<&String::rstrip>},
			{"get_extension", bind_string<&String::get_extension>},
			{"get_basename", bind_string<&String::get_basename>},
			{"path_join", bind_string<&String::path_join>},
			{"unicode_at", bind_string<&String::unicode_at>},
			{"indent", bind_string<&String::indent>},
			{"dedent", bind_string<&String::dedent>},
			{"hash", bind_method<&String::hash>},
			{"md5_text", bind_string<&String::md5_text>},
			{"sha1_text", bind_string<&String::sha1_text>},
			{"sha256_text", bind_string<&String::sha256_text>},
			{"md5_buffer", bind_string<&String::md5_buffer>},
			{"sha1_buffer", bind_string<&String::sha1_buffer>},
			{"sha256_buffer", bind_string<&String::sha256_buffer>},
			{"is_empty", bind_string<&String::is_empty>},
			{"contains",
			 bind_string<[](const String &p_self, const String &p_what) { return p_self.find(p_what) != -1; }>},
			{"containsn",
			 bind_string<[](const String &p_self, const String &p_what) { return p_self.findn(p_what) != -1; }>},
			{"is_absolute_path", bind_string<&String::is_absolute_path>},
			{"is_relative_path", bind_string<&String::is_relative_path>},
			{"simplify_path", bind_string<&String::simplify_path>},
			{"get_base_dir", bind_string<&String::get_base_dir>},
			{"get_file", bind_string<&String::get_file>},
			{"xml_escape", bind_string<&String::xml_escape>, {false}},
			{"xml_unescape", bind_string<&String::xml_unescape>},
			{"uri_encode", bind_string<&String::uri_encode>},
			{"uri_decode", bind_string<&String::uri_decode>},
			{"uri_file_decode", bind_string<&String::uri_file_decode>},
			{"c_escape", bind_string<&String::c_escape>},
			{"c_unescape", bind_string<&String::c_unescape>},
			{"json_escape", bind_string<&String::json_escape>},
	};
	register_builtin_method_rows(rows);
}

// Validation, conversion, padding, buffers; then the static constructors and StringName's hash.
void register_conversions() {
	const BuiltinMethodRow rows[] = {
			{"validate_node_name", bind_string<&String::validate_node_name>},
			{"validate_filename", bind_string<&String::validate_filename>},
			{"is_valid_ascii_identifier", bind_string<&String::is_valid_ascii_identifier>},
			{"is_valid_unicode_identifier", bind_string<&String::is_valid_unicode_identifier>},
			{"is_valid_identifier", bind_string<&String::is_valid_ascii_identifier>},
			{"is_valid_int", bind_string<&String::is_valid_int>},
			{"is_valid_float", bind_string<&String::is_valid_float>},
			{"is_valid_hex_number", bind_string<&String::is_valid_hex_number>, {false}},
			{"is_valid_html_color", bind_string<[](const String &p_self) { return Color::html_is_valid(p_self); }>},
			{"is_valid_ip_address", bind_string<&String::is_valid_ip_address>},
			{"is_valid_filename", bind_string<&String::is_valid_filename>},
			{"to_int", bind_string<[](const String &p_self) { return p_self.to_int(); }>},
			{"to_float", bind_string<&String::to_float>},
			{"hex_to_int", bind_string<&String::hex_to_int>},
			{"bin_to_int", bind_string<&String::bin_to_int>},
			{"lpad", bind_string<&String::lpad>, {" "}},
			{"rpad", bind_string<&String::rpad>, {" "}},
			{"pad_decimals", bind_string<&String::pad_decimals>},
			{"pad_zeros", bind_string<&String::pad_zeros>},
			{"trim_prefix",
			 bind_string<[](const String &p_self, const String &p_prefix) { return p_self.trim_prefix(p_prefix); }>},
			{"trim_suffix",
			 bind_string<[](const String &p_self, const String &p_suffix) { return p_self.trim_suffix(p_suffix); }>},
			{"to_ascii_buffer", bind_string<&String::to_ascii_buffer>},
			{"to_utf8_buffer", bind_string<&String::to_utf8_buffer>},
			{"to_utf16_buffer", bind_string<&String::to_utf16_buffer>},
			{"to_utf32_buffer", bind_string<&String::to_utf32_buffer>},
			{"to_wchar_buffer", bind_string<&String::to_wchar_buffer>},
			{"to_multibyte_char_buffer", bind_string<&String::to_multibyte_char_buffer>, {""}},
			{"hex_decode", bind_string<&String::hex_decode>},
			{"num_scientific", bind_static<Variant::STRING, &String::num_scientific>},
			{"num", bind_static<Variant::STRING, &String::num>, {-1}},
			{"num_int64", bind_static<Variant::STRING, &String::num_int64>, {10, false}},
			{"num_uint64", bind_static<Variant::STRING, &String::num_uint64>, {10, false}},
			{"chr", bind_static<Variant::STRING, &String::chr>},
			{"humanize_size", bind_static<Variant::STRING, &String::humanize_size>},
			{"hash", bind_method<[](const StringName &p_self) { return p_self.hash(); }>},
	};
	register_builtin_method_rows(rows);
}

} // namespace variant_call_string_local

void register_string_builtin_methods() {
	variant_call_string_local::register_search_and_edit();
	variant_call_string_local::register_split_and_paths();
	variant_call_string_local::register_conversions();
}
