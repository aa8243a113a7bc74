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
