// printf-style formatting of String with Variant arguments. A bad format
// never prints: the call returns the problem's text and leaves the error flag
// set. Reentrant; the only shared state is the constant padding texts.

#include "core/string/ustring.h"

#include "core/templates/local_vector.h"
#include "core/typedefs.h"
#include "core/variant/variant.h"

#include <cmath>

namespace {

// Padding and decimals a conversion produces at most. A format may come from
// outside data, and a few digits must not request gigabytes of padding; no
// format written for people comes near.
constexpr int MAX_FIELD_SIZE = 4096;

// Width, precision and position digits saturate instead of overflowing; a
// value from '*' may already be negative.
int append_digit(int p_value, int p_digit) {
	return int(CLAMP<int64_t>(int64_t(p_value) * 10 + p_digit, INT32_MIN, INT32_MAX));
}

struct PaddingTexts {
	const String zero = "0";
	const String space = " ";
	const String minus = "-";
	const String plus = "+";
};

const PaddingTexts &padding_texts() {
	static const PaddingTexts texts;
	return texts;
}

bool is_number(const Variant &p_value) {
	return p_value.get_type() == Variant::INT || p_value.get_type() == Variant::FLOAT;
}

// The component count of a vector value, or 0 for any other type.
int vector_size(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
			return 2;
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
			return 3;
		case Variant::VECTOR4:
		case Variant::VECTOR4I:
			return 4;
		default:
			return 0;
	}
}

// One format call: the scanner state and the flags of the open conversion.
class Formatter {
	const Span<Variant> &args;
	LocalVector<bool> used;
	uint64_t counter = 0;
	String result;
	const char *error = nullptr;

	int width = 0;
	int precision = 6;
	int position = -1;
	bool left_justify = false;
	bool show_sign = false;
	bool zero_pad = false;
	bool in_precision = false;
	bool unsigned_modifier = false;

	// The width as padding: a negative one pads nothing, a huge one is capped.
	int field_width() const { return CLAMP(width, 0, MAX_FIELD_SIZE); }
	void begin_conversion();
	bool take_argument(uint64_t *r_index);
	void finish_argument(uint64_t p_index);
	String justify(const String &p_text, const String &p_pad, int p_width) const;
	String place_sign(const String &p_digits, bool p_negative, bool p_show_sign, const String &p_pad,
					  int p_width) const;
	String fixed_point(double p_value, bool p_negative, bool p_show_sign) const;
	bool convert_integer(char32_t p_conversion);
	bool convert_float();
	bool convert_vector();
	bool convert_text();
	bool convert_char();
	bool star();
	bool modifier(char32_t p_char);
	bool fail(const char *p_error) {
		error = p_error;
		return false;
	}

public:
	explicit Formatter(const Span<Variant> &p_args) : args(p_args) {
		used.resize(uint32_t(p_args.size()));
		for (uint32_t i = 0; i < used.size(); i++) {
			used[i] = false;
		}
	}
	bool format(const String &p_format);
	const String &get_result() const { return result; }
	const char *get_error() const { return error; }
};

void Formatter::begin_conversion() {
	width = 0;
	precision = 6;
	position = -1;
	left_justify = false;
	show_sign = false;
	zero_pad = false;
	in_precision = false;
	unsigned_modifier = false;
}

bool Formatter::take_argument(uint64_t *r_index) {
	*r_index = position >= 0 ? uint64_t(position) : counter;
	return *r_index < args.size() || fail("not enough arguments for format string");
}

void Formatter::finish_argument(uint64_t p_index) {
	used[uint32_t(p_index)] = true;
	if (position < 0) {
		counter++;
	}
}

// Pads to the width on the right when left-justified, else on the left.
String Formatter::justify(const String &p_text, const String &p_pad, int p_width) const {
	return left_justify ? p_text.rpad(p_width, p_pad) : p_text.lpad(p_width, p_pad);
}

// Pads the digits and adds the sign: in front of the padding when
// left-justified or zero-padded, else directly before the digits.
String Formatter::place_sign(const String &p_digits, bool p_negative, bool p_show_sign, const String &p_pad,
							 int p_width) const {
	const PaddingTexts &texts = padding_texts();
	if (!p_negative && !p_show_sign) {
		return justify(p_digits, p_pad, p_width);
	}
	const String &sign = p_negative ? texts.minus : texts.plus;
	if (left_justify || zero_pad) {
		return sign + justify(p_digits, p_pad, p_width - 1);
	}
	return (sign + p_digits).lpad(p_width, p_pad);
}

bool Formatter::convert_integer(char32_t p_conversion) {
	uint64_t index;
	if (!take_argument(&index)) {
		return false;
	}
	if (!is_number(args[index])) {
		return fail("a number is required");
	}
	const int64_t value = args[index];
	const int base = p_conversion == 'd' ? 10 : (p_conversion == 'o' ? 8 : 16);
	const bool capitals = p_conversion == 'X';
	uint64_t digits_value;
	if (unsigned_modifier) {
		const bool low_word = base == 16 && value >= INT32_MIN && value < 0;
		digits_value = low_word ? uint64_t(uint32_t(value)) : uint64_t(value);
	} else {
		digits_value = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
	}
	const String digits = String::num_uint64(digits_value, base, capitals);
	const PaddingTexts &texts = padding_texts();
	result += place_sign(digits, value < 0 && !unsigned_modifier, show_sign, zero_pad ? texts.zero : texts.space,
						 field_width());
	finish_argument(index);
	return true;
}

// The magnitude with the precision as decimals, padded to the width; infinity
// and NaN keep their words and are never zero-padded.
String Formatter::fixed_point(double p_value, bool p_negative, bool p_show_sign) const {
	const bool finite = std::isfinite(p_value);
	const int decimals = MIN(precision, MAX_FIELD_SIZE);
	String digits = String::num(std::fabs(p_value), decimals);
	if (finite) {
		digits = digits.pad_decimals(decimals);
	}
	const PaddingTexts &texts = padding_texts();
	return place_sign(digits, p_negative, p_show_sign, zero_pad && finite ? texts.zero : texts.space, field_width());
}

bool Formatter::convert_float() {
	uint64_t index;
	if (!take_argument(&index)) {
		return false;
	}
	if (!is_number(args[index])) {
		return fail("a number is required");
	}
	const double value = args[index];
	result += fixed_point(value, std::signbit(value), show_sign);
	finish_argument(index);
	return true;
}

// Integer vectors are formatted through float components like the others.
// Only a component below 0 is signed (not -0.0 or NaN), and '+' is ignored.
bool Formatter::convert_vector() {
	uint64_t index;
	if (!take_argument(&index)) {
		return false;
	}
	const int size = vector_size(args[index]);
	if (size == 0) {
		return fail("%v requires a vector type (Vector2/3/4/2i/3i/4i)");
	}
	const Vector4 vector = args[index];
	result += U'(';
	for (int i = 0; i < size; i++) {
		if (i > 0) {
			result += ", ";
		}
		const float component = vector[i];
		result += fixed_point(component, component < 0, false);
	}
	result += U')';
	finish_argument(index);
	return true;
}

bool Formatter::convert_text() {
	uint64_t index;
	if (!take_argument(&index)) {
		return false;
	}
	result += justify(args[index].stringify(), padding_texts().space, field_width());
	finish_argument(index);
	return true;
}

bool Formatter::convert_char() {
	uint64_t index;
	if (!take_argument(&index)) {
		return false;
	}
	const Variant &arg = args[index];
	String text;
	if (is_number(arg)) {
		const int32_t value = arg;
		if (value < 0) {
			return fail("unsigned integer is lower than minimum");
		}
		if (value >= 0xD800 && value <= 0xDFFF) {
			return fail("unsigned integer is invalid Unicode character");
		}
		if (value > 0x10FFFF) {
			return fail("unsigned integer is greater than maximum");
		}
		text = String::chr(char32_t(value));
	} else if (arg.get_type() == Variant::STRING && arg.stringify().length() == 1) {
		text = arg.stringify();
	} else {
		return fail("%c requires number or single-character string");
	}
	result += justify(text, padding_texts().space, field_width());
	finish_argument(index);
	return true;
}

bool Formatter::star() {
	uint64_t index;
	if (!take_argument(&index)) {
		return false;
	}
	const Variant &arg = args[index];
	if (!is_number(arg) && vector_size(arg) == 0) {
		return fail("* wants number or vector");
	}
	const int32_t value = arg;
	if (in_precision) {
		precision = value;
	} else {
		width = value;
	}
	finish_argument(index);
	return true;
}

// Flags, digits, '.', '$' and '*': they accumulate until a conversion character.
bool Formatter::modifier(char32_t p_char) {
	if (p_char >= '0' && p_char <= '9') {
		const int digit = int(p_char - '0');
		if (in_precision) {
			precision = append_digit(precision, digit);
		} else if (p_char == '0' && width == 0) {
			if (left_justify) {
				WARN_PRINT("'0' flag ignored with '-' flag in string format");
			} else {
				zero_pad = true;
			}
		} else {
			width = append_digit(width, digit);
		}
		return true;
	}
	switch (p_char) {
		case '-':
			// Left justification wins over an earlier '0' flag: zeros on the right would change the number.
			left_justify = true;
			zero_pad = false;
			return true;
		case '+':
			show_sign = true;
			return true;
		case 'u':
			unsigned_modifier = true;
			return true;
		case '.':
			if (in_precision) {
				return fail("too many decimal points in format");
			}
			in_precision = true;
			precision = 0;
			return true;
		case '$':
			if (width >= 1) {
				position = width - 1;
			}
			width = 0;
			zero_pad = false;
			return true;
		case '*':
			return star();
		default:
			return fail("unsupported format character");
	}
}

bool Formatter::format(const String &p_format) {
	bool in_format = false;
	const char32_t *chars = p_format.ptr();
	for (int i = 0; i < p_format.length(); i++) {
		const char32_t c = chars[i];
		if (!in_format) {
			if (c == '%') {
				in_format = true;
				begin_conversion();
			} else {
				result.append_span(Span<char32_t>(&c, 1));
			}
			continue;
		}
		bool converted = true;
		switch (c) {
			case '%':
				result += U'%';
				break;
			case 'd':
			case 'o':
			case 'x':
			case 'X':
				converted = convert_integer(c);
				break;
			case 'f':
				converted = convert_float();
				break;
			case 'v':
				converted = convert_vector();
				break;
			case 's':
				converted = convert_text();
				break;
			case 'c':
				converted = convert_char();
				break;
			default:
				if (!modifier(c)) {
					return false;
				}
				continue;
		}
		if (!converted) {
			return false;
		}
		in_format = false;
	}
	if (in_format) {
		return fail("incomplete format");
	}
	for (uint32_t i = 0; i < used.size(); i++) {
		if (!used[i]) {
			return fail("not all arguments converted during string formatting");
		}
	}
	return true;
}

} // namespace

String String::sprintf(const Span<Variant> &p_args, bool *r_error) const {
	if (r_error) {
		*r_error = true;
	}
	Formatter formatter(p_args);
	if (!formatter.format(*this)) {
		return formatter.get_error();
	}
	if (r_error) {
		*r_error = false;
	}
	return formatter.get_result();
}
