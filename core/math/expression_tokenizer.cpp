#include "core/math/expression.h"

#include "core/string/case_mapping.h"
#include "core/string/char_utils.h"

#include <cmath>

// The tokenizer: one token per call, from read_position onward. Characters 1 to
// 32 are blanks; a zero code point ends the text like its real end.

namespace expression_tokenizer_local {

int hex_value(char32_t c) {
	if (is_digit(c)) {
		return int(c - '0');
	}
	return int((c | 0x20) - 'a') + 10;
}

struct SingleCharToken {
	char32_t c;
	Expression::TokenType type;
};

constexpr SingleCharToken SINGLE_CHAR_TOKENS[] = {
		{'{', Expression::TOKEN_BRACE_OPEN},   {'}', Expression::TOKEN_BRACE_CLOSE},
		{'[', Expression::TOKEN_BRACKET_OPEN}, {']', Expression::TOKEN_BRACKET_CLOSE},
		{'(', Expression::TOKEN_PAREN_OPEN},   {')', Expression::TOKEN_PAREN_CLOSE},
		{',', Expression::TOKEN_COMMA},		   {':', Expression::TOKEN_COLON},
		{'+', Expression::TOKEN_OP_ADD},	   {'-', Expression::TOKEN_OP_SUB},
		{'/', Expression::TOKEN_OP_DIV},	   {'%', Expression::TOKEN_OP_MOD},
		{'^', Expression::TOKEN_OP_BIT_XOR},   {'~', Expression::TOKEN_OP_BIT_INVERT},
};

// A first character, the second that completes a two-character operator, and both tokens.
struct PairToken {
	char32_t first;
	char32_t second;
	Expression::TokenType pair;
	Expression::TokenType single;
};

constexpr PairToken PAIR_TOKENS[] = {
		{'*', '*', Expression::TOKEN_OP_POW, Expression::TOKEN_OP_MUL},
		{'!', '=', Expression::TOKEN_OP_NOT_EQUAL, Expression::TOKEN_OP_NOT},
		{'&', '&', Expression::TOKEN_OP_AND, Expression::TOKEN_OP_BIT_AND},
		{'|', '|', Expression::TOKEN_OP_OR, Expression::TOKEN_OP_BIT_OR},
		{'<', '=', Expression::TOKEN_OP_LESS_EQUAL, Expression::TOKEN_OP_LESS},
		{'<', '<', Expression::TOKEN_OP_SHIFT_LEFT, Expression::TOKEN_OP_LESS},
		{'>', '=', Expression::TOKEN_OP_GREATER_EQUAL, Expression::TOKEN_OP_GREATER},
		{'>', '>', Expression::TOKEN_OP_SHIFT_RIGHT, Expression::TOKEN_OP_GREATER},
};

struct KeywordToken {
	const char *name;
	Expression::TokenType type;
};

constexpr KeywordToken KEYWORD_TOKENS[] = {
		{"in", Expression::TOKEN_OP_IN},   {"not", Expression::TOKEN_OP_NOT}, {"or", Expression::TOKEN_OP_OR},
		{"and", Expression::TOKEN_OP_AND}, {"self", Expression::TOKEN_SELF},
};

bool keyword_constant(const String &p_name, Variant &r_value) {
	if (p_name == "null") {
		r_value = Variant();
	} else if (p_name == "true") {
		r_value = true;
	} else if (p_name == "false") {
		r_value = false;
	} else if (p_name == "PI") {
		r_value = 3.141592653589793;
	} else if (p_name == "TAU") {
		r_value = 6.283185307179586;
	} else if (p_name == "INF") {
		r_value = double(INFINITY);
	} else if (p_name == "NAN") {
		r_value = double(NAN);
	} else {
		return false;
	}
	return true;
}

} // namespace expression_tokenizer_local

char32_t Expression::_read_char() {
	if (read_position >= expression_text.length()) {
		return 0;
	}
	return expression_text[read_position++];
}

char32_t Expression::_peek_char() const {
	return read_position < expression_text.length() ? expression_text[read_position] : 0;
}

void Expression::_note_error(const String &p_message) {
	if (!error_set) {
		error_text = p_message;
		error_set = true;
	}
}

Error Expression::_get_token(Token &r_token) {
	using namespace expression_tokenizer_local;
	while (true) {
		if (read_position >= expression_text.length()) {
			r_token.type = TOKEN_EOF;
			return OK;
		}
		const char32_t c = _read_char();
		if (c == 0) {
			r_token.type = TOKEN_EOF;
			return OK;
		}
		if (c <= 32) {
			continue;
		}
		for (const SingleCharToken &single : SINGLE_CHAR_TOKENS) {
			if (single.c == c) {
				r_token.type = single.type;
				return OK;
			}
		}
		bool paired_first = false;
		for (const PairToken &pair : PAIR_TOKENS) {
			if (pair.first != c) {
				continue;
			}
			paired_first = true;
			r_token.type = pair.single;
			if (_peek_char() == pair.second) {
				read_position++;
				r_token.type = pair.pair;
				return OK;
			}
		}
		if (paired_first) {
			return OK;
		}
		if (c == '=') {
			if (_read_char() != '=') {
				_note_error("Expected '='");
				r_token.type = TOKEN_ERROR;
				return ERR_PARSE_ERROR;
			}
			r_token.type = TOKEN_OP_EQUAL;
			return OK;
		}
		if (c == '"' || c == '\'') {
			return _parse_string(c, r_token);
		}
		if (c == '$') {
			return _parse_input(r_token);
		}
		if (is_digit(c) || (c == '.' && is_digit(_peek_char()))) {
			return _parse_number(c, r_token);
		}
		if (is_unicode_identifier_start(c)) {
			return _parse_name(c, r_token);
		}
		if (c == '.') {
			r_token.type = TOKEN_PERIOD;
			return OK;
		}
		_note_error("Unexpected character.");
		r_token.type = TOKEN_ERROR;
		return ERR_PARSE_ERROR;
	}
}

Error Expression::_parse_input(Token &r_token) {
	using namespace expression_tokenizer_local;
	if (!is_digit(_peek_char())) {
		_note_error("Expected number after '$'");
		r_token.type = TOKEN_ERROR;
		return ERR_PARSE_ERROR;
	}
	// Accumulated in unsigned arithmetic: an index too long for 32 bits wraps
	// instead of overflowing, and any index outside the inputs fails at execution.
	uint32_t index = 0;
	while (is_digit(_peek_char())) {
		index = index * 10u + uint32_t(_read_char() - '0');
	}
	r_token.type = TOKEN_INPUT;
	r_token.value = int64_t(int32_t(index));
	return OK;
}

Error Expression::_parse_string(char32_t p_quote, Token &r_token) {
	using namespace expression_tokenizer_local;
	String text;
	char32_t lead = 0;
	auto fail = [&](const char *p_message) {
		_note_error(p_message);
		r_token.type = TOKEN_ERROR;
		return ERR_PARSE_ERROR;
	};
	while (true) {
		char32_t c = _read_char();
		if (c == 0) {
			return fail("Unterminated String");
		}
		if (c == p_quote) {
			if (lead != 0) {
				return fail("Invalid UTF-16 sequence in string, unpaired lead surrogate");
			}
			r_token.type = TOKEN_CONSTANT;
			r_token.value = text;
			return OK;
		}
		if (c != '\\') {
			if (lead != 0) {
				return fail("Invalid UTF-16 sequence in string, unpaired lead surrogate");
			}
			text += c;
			continue;
		}
		c = _read_char();
		if (c == 0) {
			return fail("Unterminated String");
		}
		char32_t value = c;
		switch (c) {
			case 'b':
				value = 8;
				break;
			case 't':
				value = 9;
				break;
			case 'n':
				value = 10;
				break;
			case 'f':
				value = 12;
				break;
			case 'r':
				value = 13;
				break;
			case 'u':
			case 'U': {
				value = 0;
				const int digits = c == 'u' ? 4 : 6;
				for (int i = 0; i < digits; i++) {
					const char32_t h = _read_char();
					if (h == 0) {
						return fail("Unterminated String");
					}
					if (!is_hex_digit(h)) {
						return fail("Malformed hex constant in string");
					}
					value = (value << 4) | char32_t(hex_value(h));
				}
			} break;
			default:
				break;
		}
		if (value >= 0xD800 && value <= 0xDBFF) {
			if (lead != 0) {
				return fail("Invalid UTF-16 sequence in string, unpaired lead surrogate");
			}
			lead = value;
		} else if (value >= 0xDC00 && value <= 0xDFFF) {
			if (lead == 0) {
				return fail("Invalid UTF-16 sequence in string, unpaired trail surrogate");
			}
			text += char32_t((lead << 10) + value - 0x35FDC00);
			lead = 0;
		} else {
			if (lead != 0) {
				return fail("Invalid UTF-16 sequence in string, unpaired lead surrogate");
			}
			text += value;
		}
	}
}

Error Expression::_parse_number(char32_t p_first, Token &r_token) {
	using namespace expression_tokenizer_local;
	enum State {
		READING_INT,
		READING_HEX,
		READING_BIN,
		READING_DEC,
		READING_EXP,
	};
	String text;
	State state = READING_INT;
	bool is_float = false;
	bool hex_started = false;
	bool bin_started = false;
	bool exp_sign = false;
	bool exp_digit = false;
	const char32_t second = _peek_char();
	char32_t c = p_first;
	bool past_end = false;
	while (true) {
		bool accept = false;
		switch (state) {
			case READING_INT:
				if (is_digit(c)) {
					accept = true;
					if (text.is_empty() && c == '0') {
						if (second == 'x' || second == 'X') {
							state = READING_HEX;
						} else if (second == 'b' || second == 'B') {
							state = READING_BIN;
						}
					}
				} else if (c == '.') {
					accept = true;
					is_float = true;
					state = READING_DEC;
				} else if (c == 'e' || c == 'E') {
					accept = true;
					is_float = true;
					state = READING_EXP;
				}
				break;
			case READING_HEX:
				accept = hex_started ? is_hex_digit(c) : true;
				hex_started = hex_started || c == 'x' || c == 'X';
				break;
			case READING_BIN:
				accept = bin_started ? (c == '0' || c == '1') : true;
				bin_started = bin_started || c == 'b' || c == 'B';
				break;
			case READING_DEC:
				accept = is_digit(c) || c == 'e' || c == 'E';
				if (c == 'e' || c == 'E') {
					state = READING_EXP;
				}
				break;
			case READING_EXP:
				if (is_digit(c)) {
					accept = true;
					exp_digit = true;
				} else if ((c == '+' || c == '-') && !exp_sign && !exp_digit) {
					accept = true;
					exp_sign = true;
				}
				break;
		}
		if (!accept) {
			if (!past_end) {
				read_position--;
			}
			break;
		}
		text += c;
		past_end = read_position >= expression_text.length();
		c = _read_char();
	}
	r_token.type = TOKEN_CONSTANT;
	if (is_float) {
		r_token.value = text.is_empty() ? 0.0 : built_in_strtod(text.ptr());
	} else if (bin_started) {
		r_token.value = text.bin_to_int();
	} else if (hex_started) {
		r_token.value = text.hex_to_int();
	} else {
		r_token.value = text.to_int();
	}
	return OK;
}

Error Expression::_parse_name(char32_t p_first, Token &r_token) {
	using namespace expression_tokenizer_local;
	String name;
	name += p_first;
	while (true) {
		const bool past_end = read_position >= expression_text.length();
		const char32_t c = _read_char();
		if (c == 0 || !is_unicode_identifier_continue(c)) {
			if (!past_end) {
				read_position--;
			}
			break;
		}
		name += c;
	}
	for (const KeywordToken &keyword : KEYWORD_TOKENS) {
		if (name == keyword.name) {
			r_token.type = keyword.type;
			return OK;
		}
	}
	if (keyword_constant(name, r_token.value)) {
		r_token.type = TOKEN_CONSTANT;
		return OK;
	}
	const Variant::Type type = Variant::get_type_by_name(name);
	if (type != Variant::VARIANT_MAX) {
		r_token.type = TOKEN_BASIC_TYPE;
		r_token.value = int64_t(type);
	} else if (Variant::has_utility_function(StringName(name))) {
		r_token.type = TOKEN_BUILTIN_FUNC;
		r_token.value = name;
	} else {
		r_token.type = TOKEN_IDENTIFIER;
		r_token.value = name;
	}
	return OK;
}
