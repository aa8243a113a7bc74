#include "core/variant/variant_parser.h"

#include "core/string/char_utils.h"
#include "core/string/string_buffer.h"
#include "core/variant/variant_parser_internal.h"

#include <cstring>

using namespace variant_parser_internal;

namespace {

const char *const TOKEN_NAMES[VariantParser::TOKEN_MAX] = {
		"'{'",	  "'}'",   "'['", "']'", "'('", "')'", "identifier", "string", "string_name",
		"number", "color", "':'", "','", "'.'", "'='", "EOF",		 "ERROR",
};

Error token_error(VariantParser::Token &r_token, String &r_err_str, const char *p_message) {
	r_token.type = VariantParser::TOKEN_ERROR;
	r_err_str = p_message;
	return ERR_PARSE_ERROR;
}

uint32_t hex_value(char32_t p_char) {
	if (p_char <= '9') {
		return p_char - '0';
	}
	return (p_char | 0x20) - 'a' + 10;
}

bool is_surrogate_lead(char32_t p_char) {
	return p_char >= 0xD800 && p_char <= 0xDBFF;
}

bool is_surrogate_trail(char32_t p_char) {
	return p_char >= 0xDC00 && p_char <= 0xDFFF;
}

// The text of one token, kept in place while short; longer texts, which
// hardly occur, move to a String. Neither checks the code points.
class TokenText {
	static constexpr int INLINE_LENGTH = 64;

	char32_t inline_text[INLINE_LENGTH + 1];
	int inline_length = 0;
	String long_text;

public:
	void append(char32_t p_char) { append(&p_char, 1); }
	void append(const char32_t *p_chars, uint32_t p_count) {
		if (long_text.is_empty() && p_count <= uint32_t(INLINE_LENGTH - inline_length)) {
			memcpy(inline_text + inline_length, p_chars, sizeof(char32_t) * p_count);
			inline_length += int(p_count);
			return;
		}
		if (long_text.is_empty()) {
			long_text.append_span(Span<char32_t>(inline_text, inline_length));
		}
		long_text.append_span(Span<char32_t>(p_chars, p_count));
	}
	// The zero-terminated text.
	const char32_t *get_data() {
		if (!long_text.is_empty()) {
			return long_text.ptr();
		}
		inline_text[inline_length] = 0;
		return inline_text;
	}
	int length() const { return long_text.is_empty() ? inline_length : long_text.length(); }
};

// Appends a code point as the UTF-8 bytes a file stream's literal collects.
void append_utf8_bytes(TokenText &r_bytes, char32_t p_char) {
	if (p_char < 0x80) {
		r_bytes.append(p_char);
	} else if (p_char < 0x800) {
		r_bytes.append(0xC0 | (p_char >> 6));
		r_bytes.append(0x80 | (p_char & 0x3F));
	} else if (p_char < 0x10000) {
		r_bytes.append(0xE0 | (p_char >> 12));
		r_bytes.append(0x80 | ((p_char >> 6) & 0x3F));
		r_bytes.append(0x80 | (p_char & 0x3F));
	} else {
		r_bytes.append(0xF0 | ((p_char >> 18) & 0x07));
		r_bytes.append(0x80 | ((p_char >> 12) & 0x3F));
		r_bytes.append(0x80 | ((p_char >> 6) & 0x3F));
		r_bytes.append(0x80 | (p_char & 0x3F));
	}
}

// Collects the code points of one string literal. File streams collect bytes:
// an escape up to U+00FF is one byte of the UTF-8 text, a higher one is
// appended as its own UTF-8 encoding.
class LiteralCollector {
	// Texts up to this length are checked as String's validating constructor
	// checks them; longer ones are taken as collected.
	static constexpr int CHECKED_LENGTH = 63;

	TokenText text;
	const bool bytes;
	// Whether a code point taken as it stands could be refused by the check.
	bool unchecked_raw = false;

public:
	explicit LiteralCollector(bool p_bytes) : bytes(p_bytes) {}

	void append_raw(char32_t p_char) { append_raw(&p_char, 1); }
	void append_raw(const char32_t *p_chars, uint32_t p_count) {
		for (uint32_t i = 0; i < p_count; i++) {
			unchecked_raw |= (p_chars[i] & 0xFFFFF800) == 0xD800 || p_chars[i] >= 0x110000;
		}
		text.append(p_chars, p_count);
	}
	// An escape naming no storable code point (0, or beyond U+10FFFF) is
	// reported and kept as U+FFFD, as String itself does with such input.
	void append_escaped(char32_t p_char) {
		if (p_char == 0 || p_char > 0x10FFFF) {
			String::print_unicode_error(vformat("Invalid unicode codepoint (%x)", uint32_t(p_char)));
			p_char = 0xFFFD;
		}
		if (bytes && p_char > 0xFF) {
			append_utf8_bytes(text, p_char);
		} else {
			text.append(p_char);
		}
	}
	String finish() {
		// Collected escapes always pass the check, so only a short text with a
		// refusable code point of its own goes through it.
		String collected;
		if (unchecked_raw && text.length() <= CHECKED_LENGTH) {
			collected = String(text.get_data());
		} else {
			collected.append_span(Span<char32_t>(text.get_data(), uint32_t(text.length())));
		}
		if (!bytes) {
			return collected;
		}
		const CharString narrow = collected.latin1(true);
		return String::from_utf8(narrow.get_data(), narrow.length());
	}
};

// Reads the hexadecimal digits of a \u or \U escape.
Error read_hex_escape(VariantParser::Stream *p_stream, int p_digits, char32_t &r_char, VariantParser::Token &r_token,
					  String &r_err_str) {
	uint32_t value = 0;
	for (int i = 0; i < p_digits; i++) {
		const char32_t c = p_stream->read_char();
		if (c == 0) {
			return token_error(r_token, r_err_str, "Unterminated string");
		}
		if (!is_hex_digit(c)) {
			return token_error(r_token, r_err_str, "Malformed hex constant in string");
		}
		value = (value << 4) | hex_value(c);
	}
	r_char = char32_t(value);
	return OK;
}

// Reads an escape after its backslash into r_char.
Error read_escape(VariantParser::Stream *p_stream, char32_t &r_char, VariantParser::Token &r_token, String &r_err_str) {
	const char32_t c = p_stream->read_char();
	switch (c) {
		case 0:
			return token_error(r_token, r_err_str, "Unterminated string");
		case 'b':
			r_char = 0x08;
			return OK;
		case 't':
			r_char = 0x09;
			return OK;
		case 'n':
			r_char = 0x0A;
			return OK;
		case 'f':
			r_char = 0x0C;
			return OK;
		case 'r':
			r_char = 0x0D;
			return OK;
		case 'u':
			return read_hex_escape(p_stream, 4, r_char, r_token, r_err_str);
		case 'U':
			return read_hex_escape(p_stream, 6, r_char, r_token, r_err_str);
		default:
			r_char = c;
			return OK;
	}
}

// Takes the read-ahead code points up to the next quote, backslash or 0 into the
// literal as they are, counting their line feeds.
void append_plain_run(VariantParser::Stream *p_stream, LiteralCollector &r_collector, int &r_line) {
	const char32_t *run = p_stream->buffered_text();
	const uint32_t available = p_stream->buffered_length();
	uint32_t length = 0;
	int line_feeds = 0;
	for (; length < available; length++) {
		const char32_t c = run[length];
		if (c == '"' || c == '\\' || c == 0) {
			break;
		}
		line_feeds += c == '\n';
	}
	r_collector.append_raw(run, length);
	r_line += line_feeds;
	p_stream->skip(length);
}

const char *const LEAD_SURROGATE_ERROR = "Invalid UTF-16 sequence in string, unpaired lead surrogate";

// The ASCII code points a plain literal's scan stops at: its end, an escape,
// the end of the input, and a line feed, which it counts.
struct PlainLiteralStops {
	bool stops[0x80] = {};
	constexpr PlainLiteralStops() { stops[U'"'] = stops[U'\\'] = stops[0] = stops[U'\n'] = true; }
};
constexpr PlainLiteralStops PLAIN_LITERAL_STOPS;

// A literal read ahead whole, plain ASCII without an escape, taken straight
// from the read-ahead code points and shared with an equal one read before;
// null (nothing consumed) for any other literal. The text stays valid until the
// stream's next shared text.
const String *read_plain_literal(VariantParser::Stream *p_stream, int &r_line) {
	const char32_t *run = p_stream->buffered_text();
	const uint32_t available = p_stream->buffered_length();
	int line_feeds = 0;
	uint32_t hash = VariantParser::Stream::SHARED_HASH_SEED;
	for (uint32_t length = 0; length < available; length++) {
		const char32_t c = run[length];
		if (c >= 0x80 || PLAIN_LITERAL_STOPS.stops[c]) {
			if (c == '"') {
				const String &text = p_stream->shared_text(run, length, hash);
				r_line += line_feeds;
				p_stream->skip(length + 1);
				return &text;
			}
			if (c != '\n') {
				return nullptr;
			}
			line_feeds++;
		}
		hash = VariantParser::Stream::shared_hash_step(hash, c);
	}
	return nullptr;
}

// Reads a string literal after its opening quote into r_text, escapes and all.
Error read_string_literal(VariantParser::Stream *p_stream, String &r_text, VariantParser::Token &r_token, int &r_line,
						  String &r_err_str) {
	LiteralCollector collector(p_stream->decodes_utf8());
	char32_t lead = 0;
	while (true) {
		if (lead == 0) {
			append_plain_run(p_stream, collector, r_line);
		}
		const char32_t c = p_stream->read_char();
		if (c == 0) {
			return token_error(r_token, r_err_str, "Unterminated string");
		}
		if (c == '"') {
			if (lead != 0) {
				return token_error(r_token, r_err_str, LEAD_SURROGATE_ERROR);
			}
			break;
		}
		if (c != '\\') {
			if (lead != 0) {
				return token_error(r_token, r_err_str, LEAD_SURROGATE_ERROR);
			}
			if (c == '\n') {
				r_line++;
			}
			collector.append_raw(c);
			continue;
		}
		char32_t escaped = 0;
		const Error err = read_escape(p_stream, escaped, r_token, r_err_str);
		if (err != OK) {
			return err;
		}
		if (is_surrogate_lead(escaped)) {
			if (lead != 0) {
				return token_error(r_token, r_err_str, LEAD_SURROGATE_ERROR);
			}
			lead = escaped;
			continue;
		}
		if (is_surrogate_trail(escaped)) {
			if (lead == 0) {
				return token_error(r_token, r_err_str, "Invalid UTF-16 sequence in string, unpaired trail surrogate");
			}
			escaped = ((lead - 0xD800) << 10) + (escaped - 0xDC00) + 0x10000;
			lead = 0;
		} else if (lead != 0) {
			return token_error(r_token, r_err_str, LEAD_SURROGATE_ERROR);
		}
		collector.append_escaped(escaped);
	}
	r_text = collector.finish();
	return OK;
}

// Stores a token's value: into the token, or, given r_values, into a new last
// element of it. The value is built in its place: one built apart and moved in
// would be read back as a whole right after its narrower stores.
template <typename T>
void store_token_value(VariantParser::Token &r_token, LocalVector<Variant> *r_values, const T &p_value) {
	Variant *slot = &r_token.value;
	if (r_values != nullptr) {
		r_values->resize(r_values->size() + 1);
		slot = &(*r_values)[r_values->size() - 1];
	}
	slot->~Variant();
	memnew_placement(slot, Variant(p_value));
}

// A colour after its number sign; TOKEN_EOF when the input ends inside it.
void read_color(VariantParser::Stream *p_stream, VariantParser::Token &r_token, LocalVector<Variant> *r_values) {
	StringBuffer<> text;
	text.append('#');
	while (true) {
		const char32_t c = p_stream->read_char();
		if (p_stream->reached_end()) {
			r_token.type = VariantParser::TOKEN_EOF;
			return;
		}
		if (!is_hex_digit(c)) {
			p_stream->pushed_back = c;
			break;
		}
		text.append(c);
	}
	r_token.type = VariantParser::TOKEN_COLOR;
	store_token_value(r_token, r_values, Color::html(text.build_string()));
}

// The grammar of a number text, one code point at a time: digits, then at most
// one point, then at most one exponent marker with an optional sign before its
// digits. A refused code point leaves the state as it was.
class NumberGrammar {
	enum ReadState {
		READING_INT,
		READING_FRACTION,
		READING_EXPONENT
	};
	ReadState state = READING_INT;
	bool exponent_sign_allowed = true;

public:
	bool is_float = false;

	bool accept(char32_t p_char) {
		if (is_digit(p_char)) {
			if (state == READING_EXPONENT) {
				exponent_sign_allowed = false;
			}
			return true;
		}
		if (state == READING_INT && p_char == '.') {
			is_float = true;
			state = READING_FRACTION;
			return true;
		}
		if (state != READING_EXPONENT && (p_char == 'e' || p_char == 'E')) {
			is_float = true;
			state = READING_EXPONENT;
			return true;
		}
		if (state == READING_EXPONENT && exponent_sign_allowed && (p_char == '+' || p_char == '-')) {
			exponent_sign_allowed = false;
			return true;
		}
		return false;
	}
};

// Appends the code points that p_accept takes, scanning the read-ahead code
// points in place and reading on past each refill; returns the first refused
// code point, consumed (0 at the end of the input).
template <typename Text, typename Accept>
char32_t read_run(VariantParser::Stream *p_stream, Text &r_text, Accept &&p_accept) {
	while (true) {
		const char32_t *run = p_stream->buffered_text();
		const uint32_t available = p_stream->buffered_length();
		uint32_t length = 0;
		while (length < available && p_accept(run[length])) {
			length++;
		}
		r_text.append(run, length);
		p_stream->skip(length);
		const char32_t c = p_stream->read_char();
		if (length < available || !p_accept(c)) {
			return c;
		}
		r_text.append(c);
	}
}

// The length of the number text that goes on after a first digit in p_chars,
// by the grammar above, and whether a point or an exponent made it a float;
// p_count when the text may go on past p_chars.
uint32_t scan_number_rest(const char32_t *p_chars, uint32_t p_count, bool &r_float) {
	uint32_t length = 0;
	const auto skip_digits = [&]() {
		while (length < p_count && is_digit(p_chars[length])) {
			length++;
		}
	};
	skip_digits();
	if (length < p_count && p_chars[length] == '.') {
		r_float = true;
		length++;
		skip_digits();
	}
	if (length < p_count && (p_chars[length] == 'e' || p_chars[length] == 'E')) {
		r_float = true;
		length++;
		if (length < p_count && (p_chars[length] == '+' || p_chars[length] == '-')) {
			length++;
		}
		skip_digits();
	}
	return length;
}

// The value of a whole number text without point or exponent: up to 18 digits
// cannot overflow and are summed here, longer texts go through String::to_int.
int64_t integer_value(const char32_t *p_text, uint32_t p_length, bool p_negative) {
	const uint32_t sign = p_negative ? 1 : 0;
	if (p_length - sign > 18) {
		return String::to_int(p_text, int(p_length), false);
	}
	uint64_t magnitude = 0;
	for (uint32_t i = sign; i < p_length; i++) {
		magnitude = magnitude * 10 + uint64_t(p_text[i] - '0');
	}
	return p_negative ? int64_t(0 - magnitude) : int64_t(magnitude);
}

// A number from its first digit; the code point after it is pushed back.
// p_text_start is where the number's text starts among the read-ahead code
// points, minus sign included, or null when it does not stand there whole.
void read_number(VariantParser::Stream *p_stream, char32_t p_first, bool p_negative, const char32_t *p_text_start,
				 VariantParser::Token &r_token, LocalVector<Variant> *r_values) {
	bool is_float = false;
	const char32_t *run = p_stream->buffered_text();
	const uint32_t available = p_stream->buffered_length();
	const uint32_t length = scan_number_rest(run, available, is_float);
	r_token.type = VariantParser::TOKEN_NUMBER;
	if (p_text_start != nullptr && length < available) {
		// The whole text and the code point that ends it are read ahead: the
		// text converts in place, the conversion stopping where its grammar does.
		p_stream->pushed_back = run[length];
		p_stream->skip(length + 1);
		if (is_float) {
			store_token_value(r_token, r_values, built_in_strtod(p_text_start));
		} else {
			store_token_value(r_token, r_values,
							  integer_value(p_text_start, uint32_t(run + length - p_text_start), p_negative));
		}
		return;
	}
	TokenText text;
	if (p_negative) {
		text.append('-');
	}
	text.append(p_first);
	if (length < available) {
		text.append(run, length);
		p_stream->pushed_back = run[length];
		p_stream->skip(length + 1);
	} else {
		NumberGrammar grammar;
		grammar.accept(p_first);
		p_stream->pushed_back = read_run(p_stream, text, [&](char32_t p_char) { return grammar.accept(p_char); });
		is_float = grammar.is_float;
	}
	if (is_float) {
		store_token_value(r_token, r_values, built_in_strtod(text.get_data()));
	} else {
		store_token_value(r_token, r_values, String::to_int(text.get_data(), text.length(), false));
	}
}

// An identifier from its first code point, a letter or underscore; the code
// point after it is pushed back.
void read_identifier(VariantParser::Stream *p_stream, char32_t p_first, bool p_negative,
					 VariantParser::Token &r_token) {
	TokenText text;
	if (p_negative) {
		text.append('-');
	}
	text.append(p_first);
	p_stream->pushed_back =
			read_run(p_stream, text, [](char32_t p_char) { return is_ascii_alphanumeric(p_char) || p_char == '_'; });
	r_token.type = VariantParser::TOKEN_IDENTIFIER;
	store_token_value(r_token, nullptr, p_stream->shared_text(text.get_data(), uint32_t(text.length())));
}

// A number, an identifier or an error, starting with p_char; p_start is where
// p_char stands among the read-ahead code points, or null.
Error read_word(VariantParser::Stream *p_stream, char32_t p_char, const char32_t *p_start,
				VariantParser::Token &r_token, LocalVector<Variant> *r_values, String &r_err_str) {
	char32_t c = p_char;
	const bool negative = c == '-';
	if (negative) {
		if (p_stream->buffered_length() == 0) {
			p_start = nullptr;
		}
		c = p_stream->read_char();
	}
	if (is_digit(c)) {
		read_number(p_stream, c, negative, p_start, r_token, r_values);
		return OK;
	}
	if (is_ascii_letter(c) || c == '_') {
		read_identifier(p_stream, c, negative, r_token);
		return OK;
	}
	return token_error(r_token, r_err_str, "Unexpected character");
}

// A string or string-name literal after its opening quote.
Error read_string_token(VariantParser::Stream *p_stream, bool p_name, VariantParser::Token &r_token,
						LocalVector<Variant> *r_values, int &r_line, String &r_err_str) {
	String collected;
	const String *text = read_plain_literal(p_stream, r_line);
	if (!text) {
		const Error err = read_string_literal(p_stream, collected, r_token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		text = &collected;
	}
	if (p_name) {
		r_token.type = VariantParser::TOKEN_STRING_NAME;
		store_token_value(r_token, r_values, StringName(*text));
	} else {
		r_token.type = VariantParser::TOKEN_STRING;
		store_token_value(r_token, r_values, *text);
	}
	return OK;
}

} // namespace

bool variant_parser_internal::skip_comment(VariantParser::Stream *p_stream, int &r_line) {
	while (true) {
		const char32_t c = p_stream->read_char();
		if (p_stream->reached_end()) {
			return false;
		}
		if (c == '\n') {
			r_line++;
			return true;
		}
	}
}

const char *VariantParser::get_token_name(TokenType p_type) {
	ERR_FAIL_INDEX_V(int(p_type), int(TOKEN_MAX), "");
	return TOKEN_NAMES[p_type];
}

Error VariantParser::get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str) {
	return read_token(p_stream, r_token, nullptr, r_line, r_err_str);
}

Error variant_parser_internal::read_token(VariantParser::Stream *p_stream, VariantParser::Token &r_token,
										  LocalVector<Variant> *r_values, int &r_line, String &r_err_str) {
	using VP = VariantParser;
	while (true) {
		char32_t c;
		// Where c stands among the read-ahead code points, when it does.
		const char32_t *start = nullptr;
		if (p_stream->pushed_back != 0) {
			c = p_stream->pushed_back;
			p_stream->pushed_back = 0;
		} else {
			if (p_stream->buffered_length() > 0) {
				start = p_stream->buffered_text();
			}
			c = p_stream->read_char();
			if (p_stream->reached_end()) {
				r_token.type = VP::TOKEN_EOF;
				return OK;
			}
		}
		switch (c) {
			case '\n':
				r_line++;
				break;
			case 0:
				r_token.type = VP::TOKEN_EOF;
				return OK;
			case '{':
				r_token.type = VP::TOKEN_BRACE_OPEN;
				return OK;
			case '}':
				r_token.type = VP::TOKEN_BRACE_CLOSE;
				return OK;
			case '[':
				r_token.type = VP::TOKEN_BRACKET_OPEN;
				return OK;
			case ']':
				r_token.type = VP::TOKEN_BRACKET_CLOSE;
				return OK;
			case '(':
				r_token.type = VP::TOKEN_PAREN_OPEN;
				return OK;
			case ')':
				r_token.type = VP::TOKEN_PAREN_CLOSE;
				return OK;
			case ':':
				r_token.type = VP::TOKEN_COLON;
				return OK;
			case ',':
				r_token.type = VP::TOKEN_COMMA;
				return OK;
			case '.':
				r_token.type = VP::TOKEN_PERIOD;
				return OK;
			case '=':
				r_token.type = VP::TOKEN_EQUAL;
				return OK;
			case ';':
				if (!skip_comment(p_stream, r_line)) {
					r_token.type = VP::TOKEN_EOF;
					return OK;
				}
				break;
			case '#':
				read_color(p_stream, r_token, r_values);
				return OK;
			case '&':
			case '@':
				if (p_stream->read_char() != '"') {
					return token_error(r_token, r_err_str, "Expected '\"' after '&'");
				}
				return read_string_token(p_stream, true, r_token, r_values, r_line, r_err_str);
			case '"':
				return read_string_token(p_stream, false, r_token, r_values, r_line, r_err_str);
			default:
				// Any other control code point or space separates tokens.
				if (c > 32) {
					return read_word(p_stream, c, start, r_token, r_values, r_err_str);
				}
				break;
		}
	}
}
