#include "core/variant/variant_parser.h"

#include "core/variant/variant_parser_internal.h"

#include "core/string/string_buffer.h"

using namespace variant_parser_internal;

namespace {

// The text of a simple tag up to its closing bracket; a backslash keeps the
// next closing bracket in the name, and both stay in it.
Error read_simple_tag_name(VariantParser::Stream *p_stream, String &r_name, String &r_err_str) {
	StringBuffer<> text;
	bool escaped = false;
	while (true) {
		const char32_t c = p_stream->read_char();
		if (p_stream->reached_end()) {
			return parse_error(r_err_str, "Unexpected EOF while parsing simple tag");
		}
		if (c == ']' && !escaped) {
			break;
		}
		escaped = c == '\\';
		text.append(c);
	}
	const String collected = text.build_string();
	if (p_stream->decodes_utf8()) {
		const CharString bytes = collected.latin1(true);
		r_name = String::from_utf8(bytes.get_data(), bytes.length());
	} else {
		r_name = collected;
	}
	r_name = r_name.strip_edges();
	return OK;
}

} // namespace

Error VariantParser::read_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag,
							  ResourceCallbacks *p_callbacks, bool p_simple, bool p_allow_objects) {
	Context context{p_callbacks, p_allow_objects, 0};
	return _parse_tag(p_stream, r_line, r_err_str, r_tag, p_simple, context);
}

// Token results are not tested here: a malformed token shows as the message of what was expected.
Error VariantParser::_parse_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, bool p_simple,
								Context &p_context) {
	Token token;
	String ignored;
	get_token(p_stream, token, r_line, ignored);
	if (token.type == TOKEN_EOF) {
		return ERR_FILE_EOF;
	}
	if (token.type != TOKEN_BRACKET_OPEN) {
		return parse_error(r_err_str, "Expected '['");
	}
	r_tag.entries.clear();
	if (p_simple) {
		r_tag.name = String();
		return read_simple_tag_name(p_stream, r_tag.name, r_err_str);
	}
	get_token(p_stream, token, r_line, ignored);
	if (token.type != TOKEN_IDENTIFIER) {
		return parse_error(r_err_str, "Expected identifier (tag name)");
	}
	r_tag.name = token.value;
	bool name_open = true;
	while (true) {
		if (p_stream->reached_end()) {
			r_err_str = vformat("Unexpected EOF while parsing tag '%s'", r_tag.name);
			return ERR_FILE_CORRUPT;
		}
		get_token(p_stream, token, r_line, ignored);
		if (token.type == TOKEN_BRACKET_CLOSE) {
			return OK;
		}
		if (name_open && (token.type == TOKEN_PERIOD || token.type == TOKEN_COLON)) {
			r_tag.name += token.type == TOKEN_PERIOD ? "." : ":";
			get_token(p_stream, token, r_line, ignored);
		} else {
			name_open = false;
		}
		if (token.type != TOKEN_IDENTIFIER) {
			return parse_error(r_err_str, "Expected identifier");
		}
		const String id = token.value;
		if (name_open) {
			r_tag.name += id;
			continue;
		}
		get_token(p_stream, token, r_line, ignored);
		if (token.type != TOKEN_EQUAL) {
			return parse_error(r_err_str, "Expected '=' after identifier");
		}
		get_token(p_stream, token, r_line, ignored);
		Variant value;
		const Error err = _parse_value(token, value, p_stream, r_line, r_err_str, p_context);
		if (err != OK) {
			return err;
		}
		r_tag.entries[id] = value;
	}
}

Error VariantParser::read_tag_or_assignment(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, String &r_key,
											Variant &r_value, ResourceCallbacks *p_callbacks, bool p_simple,
											bool p_allow_objects) {
	Context context{p_callbacks, p_allow_objects, 0};
	r_key = String();
	String collected;
	while (true) {
		char32_t c;
		if (p_stream->pushed_back != 0) {
			c = p_stream->pushed_back;
			p_stream->pushed_back = 0;
		} else {
			c = p_stream->read_char();
			if (p_stream->reached_end()) {
				return ERR_FILE_EOF;
			}
		}
		if (c == ';') {
			if (!skip_comment(p_stream, r_line)) {
				return ERR_FILE_EOF;
			}
		} else if (c == '[' && collected.is_empty()) {
			p_stream->pushed_back = c;
			return _parse_tag(p_stream, r_line, r_err_str, r_tag, p_simple, context);
		} else if (c == '"') {
			p_stream->pushed_back = c;
			Token token;
			const Error err = get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (token.type != TOKEN_STRING) {
				r_err_str = "Error reading quoted string";
				return ERR_INVALID_DATA;
			}
			collected = token.value;
		} else if (c == '=') {
			r_key = collected;
			Token token;
			String ignored;
			get_token(p_stream, token, r_line, ignored);
			return _parse_value(token, r_value, p_stream, r_line, r_err_str, context);
		} else if (c > 32) {
			collected += c;
		} else if (c == '\n') {
			r_line++;
		}
	}
}
