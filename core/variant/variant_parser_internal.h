#pragma once

// Helpers shared by the source files of VariantParser; nothing else includes this.

#include "core/variant/variant_parser.h"

namespace variant_parser_internal {

// Replaces the error text with the message; the result every form failure returns.
inline Error parse_error(String &r_err_str, const String &p_message) {
	r_err_str = p_message;
	return ERR_PARSE_ERROR;
}

// Reads the next token, which must be of p_type. A malformed token is not told
// apart: it fails with p_message like any other unexpected token.
inline Error expect_token(VariantParser::Stream *p_stream, VariantParser::Token &r_token,
						  VariantParser::TokenType p_type, const char *p_message, int &r_line, String &r_err_str) {
	String ignored;
	VariantParser::get_token(p_stream, r_token, r_line, ignored);
	return r_token.type == p_type ? OK : parse_error(r_err_str, p_message);
}

// Reads the next token, which must be of p_type. A malformed token fails with the
// tokenizer's own error text; any other unexpected token with p_message.
inline Error read_expected_token(VariantParser::Stream *p_stream, VariantParser::Token &r_token,
								 VariantParser::TokenType p_type, const char *p_message, int &r_line,
								 String &r_err_str) {
	const Error err = VariantParser::get_token(p_stream, r_token, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	return r_token.type == p_type ? OK : parse_error(r_err_str, p_message);
}

// Reads one token as VariantParser::get_token does; given r_values, a value
// token's value is appended to r_values instead of stored in the token.
Error read_token(VariantParser::Stream *p_stream, VariantParser::Token &r_token, LocalVector<Variant> *r_values,
				 int &r_line, String &r_err_str);

// Reads comma-separated items up to the p_close token, which the caller's opening
// token started. A comma may stand before the closing token, never first or twice
// in a row. p_read_item reads one item from its first token (r_token) and returns
// its error; the input ending anywhere is reported with p_eof_message. Given
// r_values, a value token's value is appended there as read_token does, and
// taken off again when it stands where a comma belongs.
template <typename ReadItem>
Error read_delimited_items(VariantParser::Stream *p_stream, VariantParser::Token &r_token,
						   VariantParser::TokenType p_close, const char *p_eof_message, const char *p_comma_message,
						   int &r_line, String &r_err_str, ReadItem &&p_read_item,
						   LocalVector<Variant> *r_values = nullptr) {
	bool need_comma = false;
	while (true) {
		if (p_stream->reached_end()) {
			r_err_str = p_eof_message;
			return ERR_FILE_CORRUPT;
		}
		const uint32_t value_count = r_values ? r_values->size() : 0;
		Error err = read_token(p_stream, r_token, r_values, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (r_token.type == p_close) {
			return OK;
		}
		if (need_comma) {
			if (r_token.type != VariantParser::TOKEN_COMMA) {
				if (r_values) {
					r_values->resize(value_count);
				}
				return parse_error(r_err_str, p_comma_message);
			}
			need_comma = false;
			continue;
		}
		err = p_read_item(r_token);
		if (err != OK) {
			return err;
		}
		need_comma = true;
	}
}

// Counts one nesting level of a context for the life of a scope.
class NestingScope {
	int &depth;

public:
	explicit NestingScope(int &p_depth) : depth(p_depth) { depth++; }
	~NestingScope() { depth--; }
	NestingScope(const NestingScope &) = delete;
	NestingScope &operator=(const NestingScope &) = delete;
};

inline Error nesting_error(String &r_err_str) {
	return parse_error(r_err_str, vformat("Values nested more than %d levels deep", VariantParser::MAX_NESTING));
}

inline bool is_resource_form(const String &p_id) {
	return p_id == "Resource" || p_id == "SubResource" || p_id == "ExtResource";
}

// Skips a comment after its semicolon, through the line feed; false when the input
// ends inside it.
bool skip_comment(VariantParser::Stream *p_stream, int &r_line);

} // namespace variant_parser_internal
