#include "core/variant/variant_parser.h"

#include "core/variant/variant_parser_internal.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <utility>

using namespace variant_parser_internal;

namespace {

// The keyword values; false when the identifier is none of them.
bool parse_keyword(const String &p_id, Variant &r_value) {
	if (p_id == "true" || p_id == "false") {
		r_value = p_id == "true";
	} else if (p_id == "null" || p_id == "nil") {
		r_value = Variant();
	} else if (p_id == "inf" || p_id == "-inf" || p_id == "inf_neg" || p_id == "nan") {
		r_value = VariantParser::float_from_name(p_id);
	} else {
		return false;
	}
	return true;
}

Error parse_string_array(VariantParser::Token &r_token, Variant &r_value, VariantParser::Stream *p_stream, int &r_line,
						 String &r_err_str) {
	Error err = expect_token(p_stream, r_token, VariantParser::TOKEN_PAREN_OPEN, "Expected '('", r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	String ignored;
	Vector<String> strings;
	while (true) {
		VariantParser::get_token(p_stream, r_token, r_line, ignored);
		if (r_token.type == VariantParser::TOKEN_PAREN_CLOSE) {
			break;
		}
		if (r_token.type != VariantParser::TOKEN_STRING) {
			return parse_error(r_err_str, "Expected string");
		}
		strings.push_back(r_token.value);
		VariantParser::get_token(p_stream, r_token, r_line, ignored);
		if (r_token.type == VariantParser::TOKEN_PAREN_CLOSE) {
			break;
		}
		if (r_token.type != VariantParser::TOKEN_COMMA) {
			return parse_error(r_err_str, "Expected ',' or ')'");
		}
	}
	r_value = strings;
	return OK;
}

// Whether a token is a whole value by itself, the value it carries.
bool carries_value(VariantParser::TokenType p_type) {
	return p_type == VariantParser::TOKEN_STRING || p_type == VariantParser::TOKEN_STRING_NAME ||
		   p_type == VariantParser::TOKEN_NUMBER || p_type == VariantParser::TOKEN_COLOR;
}

bool is_string_array_name(const String &p_id) {
	return p_id == "PackedStringArray" || p_id == "PoolStringArray" || p_id == "StringArray";
}

} // namespace

Error VariantParser::read_value(Stream *p_stream, Variant &r_value, int &r_line, String &r_err_str,
								ResourceCallbacks *p_callbacks, bool p_allow_objects) {
	Token token;
	const Error err = get_token(p_stream, token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (token.type == TOKEN_EOF) {
		return ERR_FILE_EOF;
	}
	Context context{p_callbacks, p_allow_objects, 0};
	return _parse_value(token, r_value, p_stream, r_line, r_err_str, context);
}

Error VariantParser::value_from_token(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line,
									  String &r_err_str, ResourceCallbacks *p_callbacks, bool p_allow_objects) {
	Context context{p_callbacks, p_allow_objects, 0};
	return _parse_value(r_token, r_value, p_stream, r_line, r_err_str, context);
}

Error VariantParser::read_array_items(Array &r_array, Stream *p_stream, int &r_line, String &r_err_str,
									  ResourceCallbacks *p_callbacks, bool p_allow_objects) {
	Context context{p_callbacks, p_allow_objects, 0};
	return _parse_array_items(r_array, p_stream, r_line, r_err_str, context);
}

Error VariantParser::read_dictionary_items(Dictionary &r_dictionary, Stream *p_stream, int &r_line, String &r_err_str,
										   ResourceCallbacks *p_callbacks, bool p_allow_objects) {
	Context context{p_callbacks, p_allow_objects, 0};
	return _parse_dictionary_items(r_dictionary, p_stream, r_line, r_err_str, context);
}

Error VariantParser::_parse_value(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str,
								  Context &p_context) {
	switch (r_token.type) {
		case TOKEN_BRACE_OPEN: {
			Dictionary dictionary;
			const Error err = _parse_dictionary_items(dictionary, p_stream, r_line, r_err_str, p_context);
			if (err == OK) {
				r_value = dictionary;
			}
			return err;
		}
		case TOKEN_BRACKET_OPEN: {
			Array array;
			const Error err = _parse_array_items(array, p_stream, r_line, r_err_str, p_context);
			if (err == OK) {
				r_value = array;
			}
			return err;
		}
		case TOKEN_STRING:
		case TOKEN_STRING_NAME:
		case TOKEN_NUMBER:
		case TOKEN_COLOR:
			r_value = r_token.value;
			return OK;
		case TOKEN_IDENTIFIER:
			break;
		default:
			return parse_error(r_err_str, vformat("Expected value, got '%s'", get_token_name(r_token.type)));
	}

	// The keywords and the number forms read no further token into r_token, so
	// they test its own text.
	String converted;
	const String &name = r_token.value.get_type() == Variant::STRING ? VariantInternal::get<String>(r_token.value)
																	 : (converted = r_token.value);
	// The keywords start with a small letter or a minus sign, the named forms with a capital.
	if ((name[0] >= 'a' || name[0] == '-') && parse_keyword(name, r_value)) {
		return OK;
	}
	Error err = OK;
	if (_parse_math_or_packed(name, r_value, p_stream, r_line, r_err_str, err)) {
		return err;
	}
	const String id = name;
	if (id == "NodePath" || id == "RID" || id == "Signal" || id == "Callable") {
		return _parse_simple_form(id, r_token, r_value, p_stream, r_line, r_err_str);
	}
	if (id == "Object") {
		return _parse_object(r_token, r_value, p_stream, r_line, r_err_str, p_context);
	}
	if (is_resource_form(id)) {
		return _parse_resource(id, r_token, r_value, p_stream, r_line, r_err_str, p_context);
	}
	if (id == "Dictionary") {
		return _parse_typed_dictionary(r_token, r_value, p_stream, r_line, r_err_str, p_context);
	}
	if (id == "Array") {
		return _parse_typed_array(r_token, r_value, p_stream, r_line, r_err_str, p_context);
	}
	if (is_string_array_name(id)) {
		return parse_string_array(r_token, r_value, p_stream, r_line, r_err_str);
	}
	return parse_error(r_err_str, vformat("Unexpected identifier '%s'", id));
}

// NodePath, RID, Signal and Callable; each stores its value before the closing parenthesis is tested.
Error VariantParser::_parse_simple_form(const String &p_id, Token &r_token, Variant &r_value, Stream *p_stream,
										int &r_line, String &r_err_str) {
	Error err = expect_token(p_stream, r_token, TOKEN_PAREN_OPEN, "Expected '('", r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	String ignored;
	if (p_id == "NodePath") {
		get_token(p_stream, r_token, r_line, ignored);
		if (r_token.type != TOKEN_STRING) {
			return parse_error(r_err_str, "Expected string as argument for NodePath()");
		}
		r_value = NodePath(String(r_token.value));
	} else if (p_id == "RID") {
		get_token(p_stream, r_token, r_line, ignored);
		if (r_token.type == TOKEN_PAREN_CLOSE) {
			r_value = RID();
			return OK;
		}
		if (r_token.type != TOKEN_NUMBER) {
			return parse_error(r_err_str, "Expected number as argument or ')'");
		}
		r_value = RID::from_uint64(uint64_t(r_token.value));
	} else if (p_id == "Signal") {
		r_value = Signal();
	} else {
		r_value = Callable();
	}
	return expect_token(p_stream, r_token, TOKEN_PAREN_CLOSE, "Expected ')'", r_line, r_err_str);
}

namespace variant_parser_value_local {
// Appends the pending elements from p_first on to the array, which is untyped
// and writable, and takes them off the stack.
void append_pending(Array &r_array, LocalVector<Variant> &r_pending, uint32_t p_first) {
	const uint32_t count = r_pending.size() - p_first;
	if (count == 0) {
		return;
	}
	const int start = r_array.size();
	// A failed resize has reported itself; the elements are dropped.
	if (r_array.resize(start + int(count)) == OK) {
		Variant *slots = &r_array[start];
		for (uint32_t i = 0; i < count; i++) {
			slots[i] = std::move(r_pending[p_first + i]);
		}
	}
	r_pending.resize(p_first);
}

// Inserts the pending key and value pairs from p_first on into the dictionary,
// which is untyped and writable, in their order (a repeated key keeps its first
// position and takes the last value), and takes them off the stack.
void insert_pending(Dictionary &r_dictionary, LocalVector<Variant> &r_pending, uint32_t p_first) {
	const uint32_t count = (r_pending.size() - p_first) / 2;
	if (count == 0) {
		return;
	}
	r_dictionary.reserve(r_dictionary.size() + int(count));
	for (uint32_t i = p_first; i < p_first + count * 2; i += 2) {
		r_dictionary[std::move(r_pending[i])] = std::move(r_pending[i + 1]);
	}
	r_pending.resize(p_first);
}

// The colon after a key, then the first token of the value, whose value goes
// to r_values when given (as read_token does); the input ending before the
// value is reported with p_eof_message.
Error read_pair_value_token(VariantParser::Stream *p_stream, VariantParser::Token &r_token,
							LocalVector<Variant> *r_values, int &r_line, String &r_err_str, const char *p_eof_message) {
	const Error err =
			read_expected_token(p_stream, r_token, VariantParser::TOKEN_COLON, "Expected ':'", r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (p_stream->reached_end()) {
		r_err_str = p_eof_message;
		return ERR_FILE_CORRUPT;
	}
	return read_token(p_stream, r_token, r_values, r_line, r_err_str);
}
} // namespace variant_parser_value_local

// Elements of an untyped, writable array wait on the stream's pending stack and
// are appended together, also when an element fails; typed and read-only arrays
// take each element as it is read, so each is checked or refused in turn.
Error VariantParser::_parse_array_items(Array &r_array, Stream *p_stream, int &r_line, String &r_err_str,
										Context &p_context) {
	if (p_context.depth >= MAX_NESTING) {
		return nesting_error(r_err_str);
	}
	NestingScope nesting(p_context.depth);
	Token token;
	if (!r_array.is_typed() && !r_array.is_read_only()) {
		LocalVector<Variant> &pending = p_stream->pending_elements;
		const uint32_t first = pending.size();
		// A value token's value is read straight onto the stack.
		const Error err = read_delimited_items(
				p_stream, token, TOKEN_BRACKET_CLOSE, "Unexpected EOF while parsing array", "Expected ','", r_line,
				r_err_str,
				[&](Token &r_first) {
					if (carries_value(r_first.type)) {
						return OK;
					}
					Variant value;
					const Error item_err = _parse_value(r_first, value, p_stream, r_line, r_err_str, p_context);
					if (item_err == OK) {
						pending.push_back(std::move(value));
					}
					return item_err;
				},
				&pending);
		variant_parser_value_local::append_pending(r_array, pending, first);
		return err;
	}
	return read_delimited_items(p_stream, token, TOKEN_BRACKET_CLOSE, "Unexpected EOF while parsing array",
								"Expected ','", r_line, r_err_str, [&](Token &r_first) {
									Variant value;
									const Error err =
											_parse_owned_value(r_first, value, p_stream, r_line, r_err_str, p_context);
									if (err == OK) {
										r_array.push_back(value);
									}
									return err;
								});
}

Error VariantParser::_parse_owned_value(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line,
										String &r_err_str, Context &p_context) {
	if (carries_value(r_token.type)) {
		r_value = std::move(r_token.value);
		return OK;
	}
	return _parse_value(r_token, r_value, p_stream, r_line, r_err_str, p_context);
}

// The input ending before the value is reported with p_eof_message.
Error VariantParser::_parse_pair_value(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line,
									   String &r_err_str, Context &p_context, const char *p_eof_message,
									   bool p_token_owned) {
	const Error err = variant_parser_value_local::read_pair_value_token(p_stream, r_token, nullptr, r_line, r_err_str,
																		p_eof_message);
	if (err != OK) {
		return err;
	}
	if (p_token_owned) {
		return _parse_owned_value(r_token, r_value, p_stream, r_line, r_err_str, p_context);
	}
	return _parse_value(r_token, r_value, p_stream, r_line, r_err_str, p_context);
}

// Entries of an untyped, writable dictionary wait on the stream's pending stack
// as key and value pairs and are inserted together once their count is known,
// also when an entry fails; typed and read-only dictionaries take each entry as
// it is read, so each is checked or refused in turn.
Error VariantParser::_parse_dictionary_items(Dictionary &r_dictionary, Stream *p_stream, int &r_line, String &r_err_str,
											 Context &p_context) {
	if (p_context.depth >= MAX_NESTING) {
		return nesting_error(r_err_str);
	}
	NestingScope nesting(p_context.depth);
	constexpr const char *EOF_MESSAGE = "Unexpected EOF while parsing dictionary";
	Token token;
	if (!r_dictionary.is_typed() && !r_dictionary.is_read_only()) {
		LocalVector<Variant> &pending = p_stream->pending_elements;
		const uint32_t first = pending.size();
		// Key and value tokens' values are read straight onto the stack; an
		// entry that fails is taken off again.
		const auto read_entry = [&](Token &r_first) {
			// A key token's value is on the stack already.
			const uint32_t entry = pending.size() - (carries_value(r_first.type) ? 1 : 0);
			const auto drop_entry = [&](Error p_err) {
				pending.resize(entry);
				return p_err;
			};
			if (!carries_value(r_first.type)) {
				Variant key;
				const Error key_err = _parse_value(r_first, key, p_stream, r_line, r_err_str, p_context);
				if (key_err != OK) {
					return key_err;
				}
				pending.push_back(std::move(key));
			}
			Error err = variant_parser_value_local::read_pair_value_token(p_stream, r_first, &pending, r_line,
																		  r_err_str, EOF_MESSAGE);
			if (err != OK) {
				return drop_entry(err);
			}
			if (carries_value(r_first.type)) {
				return OK;
			}
			Variant value;
			err = _parse_value(r_first, value, p_stream, r_line, r_err_str, p_context);
			// A value whose resources are missing is kept; the rest of the file still loads.
			if (err != OK && err != ERR_FILE_MISSING_DEPENDENCIES) {
				return drop_entry(err);
			}
			pending.push_back(std::move(value));
			return OK;
		};
		const Error err = read_delimited_items(p_stream, token, TOKEN_BRACE_CLOSE, EOF_MESSAGE, "Expected '}' or ','",
											   r_line, r_err_str, read_entry, &pending);
		variant_parser_value_local::insert_pending(r_dictionary, pending, first);
		return err;
	}
	return read_delimited_items(
			p_stream, token, TOKEN_BRACE_CLOSE, EOF_MESSAGE, "Expected '}' or ','", r_line, r_err_str,
			[&](Token &r_first) {
				Variant key;
				Error err = _parse_owned_value(r_first, key, p_stream, r_line, r_err_str, p_context);
				if (err != OK) {
					return err;
				}
				Variant value;
				err = _parse_pair_value(r_first, value, p_stream, r_line, r_err_str, p_context, EOF_MESSAGE, true);
				// A value whose resources are missing is kept; the rest of the file still loads.
				if (err != OK && err != ERR_FILE_MISSING_DEPENDENCIES) {
					return err;
				}
				r_dictionary[key] = std::move(value);
				return OK;
			});
}
