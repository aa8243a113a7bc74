#include "core/io/json.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/string/char_utils.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <cmath>

namespace json_local {

const char *const TOKEN_NAMES[JSON::TK_MAX] = {"'{'",	 "'}'",	   "'['", "']'", "identifier",
											   "string", "number", "':'", "','", "EOF"};

bool is_hex(char32_t p_c) {
	return (p_c >= '0' && p_c <= '9') || (p_c >= 'a' && p_c <= 'f') || (p_c >= 'A' && p_c <= 'F');
}

uint32_t hex_value(char32_t p_c) {
	if (p_c >= '0' && p_c <= '9') {
		return p_c - '0';
	}
	return (p_c >= 'a' ? p_c - 'a' : p_c - 'A') + 10;
}

// Reads the four hex digits after "\u" at r_index.
Error read_utf16_unit(const char32_t *p_str, int &r_index, uint32_t &r_unit, String &r_err_str) {
	r_unit = 0;
	for (int j = 0; j < 4; j++) {
		const char32_t c = p_str[r_index + 1];
		if (c == 0) {
			r_err_str = "Unterminated string";
			return ERR_PARSE_ERROR;
		}
		if (!is_hex(c)) {
			r_err_str = "Malformed hex constant in string";
			return ERR_PARSE_ERROR;
		}
		r_unit = (r_unit << 4) | hex_value(c);
		r_index++;
	}
	return OK;
}

Error read_escape(const char32_t *p_str, int &r_index, char32_t &r_char, String &r_err_str) {
	r_index++;
	switch (p_str[r_index]) {
		case 0:
			r_err_str = "Unterminated string";
			return ERR_PARSE_ERROR;
		case '"':
		case '/':
		case '\\':
			r_char = p_str[r_index];
			return OK;
		case 'b':
			r_char = 8;
			return OK;
		case 'f':
			r_char = 12;
			return OK;
		case 'n':
			r_char = 10;
			return OK;
		case 'r':
			r_char = 13;
			return OK;
		case 't':
			r_char = 9;
			return OK;
		case 'u':
			break;
		default:
			r_err_str = "Invalid escape sequence";
			return ERR_PARSE_ERROR;
	}
	uint32_t unit;
	if (read_utf16_unit(p_str, r_index, unit, r_err_str) != OK) {
		return ERR_PARSE_ERROR;
	}
	if (unit >= 0xDC00 && unit <= 0xDFFF) {
		r_err_str = "Invalid UTF-16 sequence in string, unpaired trail surrogate";
		return ERR_PARSE_ERROR;
	}
	if (unit >= 0xD800 && unit <= 0xDBFF) {
		uint32_t trail = 0;
		if (p_str[r_index + 1] != '\\' || p_str[r_index + 2] != 'u') {
			r_err_str = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
			return ERR_PARSE_ERROR;
		}
		r_index += 2;
		if (read_utf16_unit(p_str, r_index, trail, r_err_str) != OK) {
			return ERR_PARSE_ERROR;
		}
		if (trail < 0xDC00 || trail > 0xDFFF) {
			r_err_str = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
			return ERR_PARSE_ERROR;
		}
		unit = (unit << 10UL) + trail - ((0xD800 << 10UL) + 0xDC00 - 0x10000);
	}
	r_char = char32_t(unit);
	return OK;
}

Error read_string(const char32_t *p_str, int &r_index, int &r_line, JSON::Token &r_token, String &r_err_str) {
	String str;
	r_index++;
	while (true) {
		char32_t c = p_str[r_index];
		if (c == 0) {
			r_err_str = "Unterminated string";
			return ERR_PARSE_ERROR;
		}
		if (c == '"') {
			r_index++;
			break;
		}
		if (c == '\\') {
			if (read_escape(p_str, r_index, c, r_err_str) != OK) {
				return ERR_PARSE_ERROR;
			}
		} else if (c == '\n') {
			r_line++;
		}
		str.append_utf32(Span<char32_t>(&c, 1));
		r_index++;
	}
	r_token.type = JSON::TK_STRING;
	r_token.value = str;
	return OK;
}

// A string as JSON text. String::json_escape writes a vertical tab as "\v",
// which JSON has no escape for; it is written as "\u000b" so the text reads back.
String json_string_text(const String &p_text) {
	const Vector<String> pieces = p_text.split("\v");
	String out;
	for (int i = 0; i < pieces.size(); i++) {
		out += (i > 0 ? "\\u000b" : "") + pieces[i].json_escape();
	}
	return out;
}

String float_text(double p_value, bool p_full_precision) {
	if (p_value == 0.0) {
		return "0.0";
	}
	if (std::isinf(p_value)) {
		return p_value > 0 ? "1e99999" : "-1e99999";
	}
	if (p_full_precision) {
		const String text = String::num_scientific(p_value);
		return (text.find(".") == -1 && text.find("e") == -1) ? text + ".0" : text;
	}
	return String::num(p_value, MAX(1, 14 - int(std::floor(std::log10(std::fabs(p_value))))));
}

bool nan_warned = false;

struct Writer {
	String out;
	String indent;
	bool sort_keys = true;
	bool full_precision = false;
	LocalVector<Array> array_path;
	LocalVector<Dictionary> dictionary_path;

	void add_indent(int p_level) {
		for (int i = 0; i < p_level; i++) {
			out += indent;
		}
	}
	void write(const Variant &p_value, int p_level);
	void write_array(const Array &p_array, int p_level);
	void write_dictionary(const Dictionary &p_dictionary, int p_level);
};

void Writer::write_array(const Array &p_array, int p_level) {
	for (const Array &open : array_path) {
		if (open.is_same_instance(p_array)) {
			out += "\"[...]\"";
			ERR_FAIL_MSG("Converting circular structure to JSON.");
		}
	}
	if (p_array.is_empty()) {
		out += "[]";
		return;
	}
	const String end = indent.is_empty() ? "" : "\n";
	out += "[" + end;
	array_path.push_back(p_array);
	for (int i = 0; i < p_array.size(); i++) {
		if (i > 0) {
			out += "," + end;
		}
		add_indent(p_level + 1);
		write(p_array[i], p_level + 1);
	}
	array_path.resize(array_path.size() - 1);
	out += end;
	add_indent(p_level);
	out += "]";
}

void Writer::write_dictionary(const Dictionary &p_dictionary, int p_level) {
	for (const Dictionary &open : dictionary_path) {
		if (open.is_same_instance(p_dictionary)) {
			out += "\"{...}\"";
			ERR_FAIL_MSG("Converting circular structure to JSON.");
		}
	}
	if (p_dictionary.is_empty()) {
		out += "{}";
		return;
	}
	const String end = indent.is_empty() ? "" : "\n";
	out += "{" + end;
	dictionary_path.push_back(p_dictionary);
	Array keys = p_dictionary.keys();
	if (sort_keys) {
		keys.sort();
	}
	for (int i = 0; i < keys.size(); i++) {
		if (i > 0) {
			out += "," + end;
		}
		add_indent(p_level + 1);
		write(String(keys[i]), p_level + 1);
		out += indent.is_empty() ? ":" : ": ";
		write(p_dictionary[keys[i]], p_level + 1);
	}
	dictionary_path.resize(dictionary_path.size() - 1);
	out += end;
	add_indent(p_level);
	out += "}";
}

void Writer::write(const Variant &p_value, int p_level) {
	if (p_level > JSON::MAX_DEPTH) {
		out += "...";
		ERR_FAIL_MSG("JSON structure is too deep. Bailing.");
	}
	switch (p_value.get_type()) {
		case Variant::NIL:
			out += "null";
			return;
		case Variant::BOOL:
			out += bool(p_value) ? "true" : "false";
			return;
		case Variant::INT:
			out += String::num_int64(p_value);
			return;
		case Variant::FLOAT: {
			const double value = p_value;
			if (std::isnan(value)) {
				if (!nan_warned) {
					nan_warned = true;
					WARN_PRINT("`NaN` (\"Not a Number\") found in argument passed to JSON.stringify(). `NaN` cannot "
							   "be represented in JSON, so the value has been replaced with `null`. This warning will "
							   "not be printed for any later NaN occurrences.");
				}
				out += "null";
				return;
			}
			out += float_text(value, full_precision);
			return;
		}
		case Variant::DICTIONARY:
			write_dictionary(p_value, p_level);
			return;
		case Variant::ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
			write_array(p_value, p_level);
			return;
		default:
			out += "\"" + json_string_text(p_value) + "\"";
			return;
	}
}

} // namespace json_local

void JSON::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_static_method(cls, "stringify", &JSON::stringify, String(), true, false);
	ClassDB::bind_static_method(cls, "parse_string", &JSON::parse_string);
	ClassDB::bind_method("parse", &JSON::parse, false);
	ClassDB::bind_method("get_data", &JSON::get_data);
	ClassDB::bind_method("set_data", &JSON::set_data);
	ClassDB::bind_method("get_parsed_text", &JSON::get_parsed_text);
	ClassDB::bind_method("get_error_line", &JSON::get_error_line);
	ClassDB::bind_method("get_error_message", &JSON::get_error_message);
	ClassDB::add_property(cls,
						  PropertyInfo(Variant::NIL, "data", PROPERTY_HINT_NONE, String(),
									   PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT),
						  "set_data", "get_data");
}

Error JSON::_get_token(const char32_t *p_str, int &r_index, int p_len, Token &r_token, int &r_line, String &r_err_str) {
	r_err_str = String();
	if (p_len < 1) {
		r_err_str = "Unknown error getting token";
		return ERR_PARSE_ERROR;
	}
	while (true) {
		const char32_t c = p_str[r_index];
		static const TokenType PUNCTUATION[] = {
				TK_CURLY_BRACKET_OPEN, TK_CURLY_BRACKET_CLOSE, TK_BRACKET_OPEN, TK_BRACKET_CLOSE, TK_COLON, TK_COMMA};
		static const char32_t PUNCTUATION_CHARS[] = {'{', '}', '[', ']', ':', ','};
		if (c == 0) {
			r_token.type = TK_EOF;
			return OK;
		}
		if (c == '\n') {
			r_line++;
			r_index++;
			continue;
		}
		if (c <= 32) {
			r_index++;
			continue;
		}
		for (int i = 0; i < 6; i++) {
			if (c == PUNCTUATION_CHARS[i]) {
				r_token.type = PUNCTUATION[i];
				r_index++;
				return OK;
			}
		}
		if (c == '"') {
			return json_local::read_string(p_str, r_index, r_line, r_token, r_err_str);
		}
		if (c == '-' || (c >= '0' && c <= '9')) {
			const char32_t *end = nullptr;
			r_token.type = TK_NUMBER;
			r_token.value = built_in_strtod(p_str + r_index, &end);
			r_index += int(end - (p_str + r_index));
			return OK;
		}
		if (is_ascii_letter(c)) {
			String id;
			while (is_ascii_letter(p_str[r_index])) {
				id += p_str[r_index];
				r_index++;
			}
			r_token.type = TK_IDENTIFIER;
			r_token.value = id;
			return OK;
		}
		r_err_str = "Unexpected character";
		return ERR_PARSE_ERROR;
	}
}

Error JSON::_parse_value(Variant &r_value, Token &r_token, const char32_t *p_str, int &r_index, int p_len, int &r_line,
						 int p_depth, String &r_err_str) {
	if (p_depth > MAX_DEPTH) {
		r_err_str = "JSON structure is too deep";
		return ERR_OUT_OF_MEMORY;
	}
	switch (r_token.type) {
		case TK_STRING:
		case TK_NUMBER:
			r_value = r_token.value;
			return OK;
		case TK_IDENTIFIER: {
			const String id = r_token.value;
			if (id == "true") {
				r_value = true;
			} else if (id == "false") {
				r_value = false;
			} else if (id == "null") {
				r_value = Variant();
			} else {
				r_err_str = vformat("Expected 'true', 'false', or 'null', got '%s'", id);
				return ERR_PARSE_ERROR;
			}
			return OK;
		}
		case TK_CURLY_BRACKET_OPEN:
		case TK_BRACKET_OPEN:
			return _parse_container(r_token.type == TK_CURLY_BRACKET_OPEN, r_value, p_str, r_index, p_len, r_line,
									p_depth, r_err_str);
		default:
			r_err_str = vformat("Expected value, got '%s'", json_local::TOKEN_NAMES[r_token.type]);
			return ERR_PARSE_ERROR;
	}
}

Error JSON::_parse_container(bool p_object, Variant &r_value, const char32_t *p_str, int &r_index, int p_len,
							 int &r_line, int p_depth, String &r_err_str) {
	const TokenType close = p_object ? TK_CURLY_BRACKET_CLOSE : TK_BRACKET_CLOSE;
	const char *const end_message = p_object ? "Expected '}'" : "Expected ']'";
	Dictionary dictionary;
	Array array;
	bool need_comma = false;
	if (r_index >= p_len) {
		r_err_str = end_message;
		return ERR_PARSE_ERROR;
	}
	while (r_index < p_len) {
		Token token;
		Error err = _get_token(p_str, r_index, p_len, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.type == close) {
			if (p_object) {
				r_value = dictionary;
			} else {
				r_value = array;
			}
			return OK;
		}
		if (need_comma) {
			if (token.type != TK_COMMA) {
				r_err_str = p_object ? "Expected '}' or ','" : "Expected ','";
				return ERR_PARSE_ERROR;
			}
			need_comma = false;
			continue;
		}
		String key;
		if (p_object) {
			if (token.type != TK_STRING) {
				r_err_str = "Expected key";
				return ERR_PARSE_ERROR;
			}
			key = token.value;
			err = _get_token(p_str, r_index, p_len, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (token.type != TK_COLON) {
				r_err_str = "Expected ':'";
				return ERR_PARSE_ERROR;
			}
			err = _get_token(p_str, r_index, p_len, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
		}
		Variant value;
		err = _parse_value(value, token, p_str, r_index, p_len, r_line, p_depth + 1, r_err_str);
		if (err != OK) {
			return err;
		}
		if (p_object) {
			dictionary[key] = value;
		} else {
			array.push_back(value);
		}
		need_comma = true;
	}
	r_err_str = end_message;
	return ERR_PARSE_ERROR;
}

Error JSON::parse(const String &p_json_string, bool p_keep_text) {
	const char32_t *str = p_json_string.ptr();
	const int len = p_json_string.length();
	int index = 0;
	err_line = 0;
	String message;
	Token token;
	Error err = _get_token(str, index, len, token, err_line, message);
	if (err == OK) {
		Variant value;
		err = _parse_value(value, token, str, index, len, err_line, 0, message);
		if (err == OK && index < len) {
			const Error tail = _get_token(str, index, len, token, err_line, message);
			if (tail != OK || token.type != TK_EOF) {
				message = "Expected 'EOF'";
				value = Variant();
				err = ERR_PARSE_ERROR;
				data = Variant();
			}
		}
		if (err == OK) {
			data = value;
			err_line = 0;
		}
	}
	if (err != OK) {
		err_str = message;
	}
	if (p_keep_text) {
		text = p_json_string;
	}
	return err;
}

Variant JSON::parse_string(const String &p_json_string) {
	Ref<JSON> json;
	json.instantiate();
	const Error err = json->parse(p_json_string);
	ERR_FAIL_COND_V_MSG(
			err != OK, Variant(),
			vformat("Parse JSON failed. Error at line %d: %s", json->get_error_line(), json->get_error_message()));
	return json->get_data();
}

String JSON::stringify(const Variant &p_var, const String &p_indent, bool p_sort_keys, bool p_full_precision) {
	json_local::Writer writer;
	writer.indent = p_indent;
	writer.sort_keys = p_sort_keys;
	writer.full_precision = p_full_precision;
	writer.write(p_var, 0);
	return writer.out;
}

void JSON::set_data(const Variant &p_data) {
	data = p_data;
	text = String();
}
