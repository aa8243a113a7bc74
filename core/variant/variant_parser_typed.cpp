#include "core/variant/variant_parser.h"

#include "core/variant/variant_parser_internal.h"

#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

using namespace variant_parser_internal;

namespace {

// The built-in type names (types 1 to 38), filled once on first use and
// read-only afterwards; the initialisation of a function-local static is
// thread-safe.
const HashMap<String, Variant::Type> &builtin_type_names() {
	static const HashMap<String, Variant::Type> names = [] {
		HashMap<String, Variant::Type> table;
		for (int i = 1; i < Variant::VARIANT_MAX; i++) {
			table[Variant::get_type_name(Variant::Type(i))] = Variant::Type(i);
		}
		return table;
	}();
	return names;
}

} // namespace

Error VariantParser::_resolve_type(Token &r_token, TokenType p_separator, Variant::Type &r_type, StringName &r_class,
								   Variant &r_script, bool &r_separator_read, Stream *p_stream, int &r_line,
								   String &r_err_str, Context &p_context) {
	r_type = Variant::NIL;
	r_separator_read = false;
	const String id = r_token.value;
	const HashMap<String, Variant::Type>::ConstIterator builtin = builtin_type_names().find(id);
	if (builtin != builtin_type_names().end()) {
		r_type = builtin->value;
		return OK;
	}
	if (is_resource_form(id)) {
		Variant resource;
		const Error err = _parse_value(r_token, resource, p_stream, r_line, r_err_str, p_context);
		// The bare word Resource, followed by the slot's separator, names the class.
		if (err == ERR_PARSE_ERROR && id == "Resource" && r_err_str == "Expected '('" && r_token.type == p_separator) {
			r_err_str = String();
			r_type = Variant::OBJECT;
			r_class = StringName("Resource");
			r_separator_read = true;
			return OK;
		}
		// A script value would type the slot by its class; no script type exists
		// yet, so a resolved reference leaves the slot untyped.
		r_script = Variant();
		return err;
	}
	if (ClassDB::class_exists(id)) {
		r_type = Variant::OBJECT;
		r_class = id;
	}
	return OK;
}

Error VariantParser::_parse_typed_array(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line,
										String &r_err_str, Context &p_context) {
	Error err = expect_token(p_stream, r_token, TOKEN_BRACKET_OPEN, "Expected '['", r_line, r_err_str);
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_IDENTIFIER, "Expected type identifier", r_line, r_err_str);
	}
	if (err != OK) {
		return err;
	}
	Variant::Type type;
	StringName class_name;
	Variant script;
	bool separator_read;
	err = _resolve_type(r_token, TOKEN_BRACKET_CLOSE, type, class_name, script, separator_read, p_stream, r_line,
						r_err_str, p_context);
	if (err != OK) {
		return err;
	}
	Array array;
	if (type != Variant::NIL) {
		array.set_typed(type, class_name);
	}
	if (!separator_read) {
		err = expect_token(p_stream, r_token, TOKEN_BRACKET_CLOSE, "Expected ']'", r_line, r_err_str);
	}
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_PAREN_OPEN, "Expected '('", r_line, r_err_str);
	}
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_BRACKET_OPEN, "Expected '['", r_line, r_err_str);
	}
	if (err != OK) {
		return err;
	}
	Array values;
	err = _parse_array_items(values, p_stream, r_line, r_err_str, p_context);
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_PAREN_CLOSE, "Expected ')'", r_line, r_err_str);
	}
	if (err != OK) {
		return err;
	}
	array.assign(values);
	r_value = array;
	return OK;
}

Error VariantParser::_parse_typed_dictionary(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line,
											 String &r_err_str, Context &p_context) {
	Error err = expect_token(p_stream, r_token, TOKEN_BRACKET_OPEN, "Expected '['", r_line, r_err_str);
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_IDENTIFIER, "Expected type identifier for key", r_line, r_err_str);
	}
	if (err != OK) {
		return err;
	}
	Variant::Type key_type;
	StringName key_class;
	Variant key_script;
	bool separator_read;
	err = _resolve_type(r_token, TOKEN_COMMA, key_type, key_class, key_script, separator_read, p_stream, r_line,
						r_err_str, p_context);
	if (err == OK && !separator_read) {
		err = expect_token(p_stream, r_token, TOKEN_COMMA, "Expected ',' after key type", r_line, r_err_str);
	}
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_IDENTIFIER, "Expected type identifier for value", r_line,
						   r_err_str);
	}
	if (err != OK) {
		return err;
	}
	Variant::Type value_type;
	StringName value_class;
	Variant value_script;
	err = _resolve_type(r_token, TOKEN_BRACKET_CLOSE, value_type, value_class, value_script, separator_read, p_stream,
						r_line, r_err_str, p_context);
	if (err != OK) {
		return err;
	}
	Dictionary dictionary;
	if (key_type != Variant::NIL || value_type != Variant::NIL) {
		dictionary.set_typed(key_type, key_class, key_script, value_type, value_class, value_script);
	}
	if (!separator_read) {
		err = expect_token(p_stream, r_token, TOKEN_BRACKET_CLOSE, "Expected ']'", r_line, r_err_str);
	}
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_PAREN_OPEN, "Expected '('", r_line, r_err_str);
	}
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_BRACE_OPEN, "Expected '{'", r_line, r_err_str);
	}
	if (err != OK) {
		return err;
	}
	Dictionary values;
	err = _parse_dictionary_items(values, p_stream, r_line, r_err_str, p_context);
	if (err == OK) {
		err = expect_token(p_stream, r_token, TOKEN_PAREN_CLOSE, "Expected ')'", r_line, r_err_str);
	}
	if (err != OK) {
		return err;
	}
	dictionary.assign(values);
	r_value = dictionary;
	return OK;
}
