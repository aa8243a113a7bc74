#include "core/math/color.h"

#include "core/error/error_macros.h"
#include "core/math/math_funcs.h"
#include "core/string/char_utils.h"
#include "core/string/ustring.h"
#include "core/typedefs.h"

namespace {

// The digits of a code without its optional "#".
String strip_hash(const String &p_color) {
	return (p_color.length() > 0 && p_color[0] == '#') ? p_color.substr(1) : p_color;
}

// Channel p_index of a code with one digit per channel (short) or two; negative
// when any of its digits is not hexadecimal, so a pair is valid only as a whole.
float channel(const String &p_digits, int p_index, bool p_short) {
	if (p_short) {
		return float(hex_digit_value(p_digits[p_index])) / 15.0f;
	}
	const int high = hex_digit_value(p_digits[p_index * 2]);
	const int low = hex_digit_value(p_digits[p_index * 2 + 1]);
	if (high < 0 || low < 0) {
		return -1.0f;
	}
	return float(high * 16 + low) / 255.0f;
}

} // namespace

String Color::to_html(bool p_alpha) const {
	static const char DIGITS[] = "0123456789abcdef";
	String text;
	const auto append = [&text](float p_channel) {
		// Capped before the conversion, so that huge values and infinity saturate; NaN gives 0.
		const int value = CLAMP(double_to_int32(MIN(Math::round(p_channel * 255.0f), 255.0f)), 0, 255);
		text += char32_t(DIGITS[value >> 4]);
		text += char32_t(DIGITS[value & 15]);
	};
	append(r);
	append(g);
	append(b);
	if (p_alpha) {
		append(a);
	}
	return text;
}

bool Color::html_is_valid(const String &p_color) {
	const String digits = strip_hash(p_color);
	const int length = digits.length();
	if (length != 3 && length != 4 && length != 6 && length != 8) {
		return false;
	}
	for (int i = 0; i < length; i++) {
		if (hex_digit_value(digits[i]) < 0) {
			return false;
		}
	}
	return true;
}

Color Color::html(const String &p_color) {
	if (p_color.is_empty()) {
		return Color();
	}
	const String digits = strip_hash(p_color);
	const int length = digits.length();
	if (length != 3 && length != 4 && length != 6 && length != 8) {
		ERR_FAIL_V_MSG(Color(), "Invalid color code: " + p_color + ".");
	}
	const bool is_short = length <= 4;
	const float r = channel(digits, 0, is_short);
	const float g = channel(digits, 1, is_short);
	const float b = channel(digits, 2, is_short);
	const float a = (length == 4 || length == 8) ? channel(digits, 3, is_short) : 1.0f;
	ERR_FAIL_COND_V_MSG(r < 0.0f, Color(), "Invalid color code: " + p_color + ".");
	ERR_FAIL_COND_V_MSG(g < 0.0f, Color(), "Invalid color code: " + p_color + ".");
	ERR_FAIL_COND_V_MSG(b < 0.0f, Color(), "Invalid color code: " + p_color + ".");
	ERR_FAIL_COND_V_MSG(a < 0.0f, Color(), "Invalid color code: " + p_color + ".");
	return Color(r, g, b, a);
}

Color Color::from_string(const String &p_string, const Color &p_default) {
	if (html_is_valid(p_string)) {
		return html(p_string);
	}
	const int index = find_named_color(p_string);
	return index < 0 ? p_default : get_named_color(index);
}

Color Color::from_code(const String &p_code) {
	return html_is_valid(p_code) ? html(p_code) : named(p_code);
}
