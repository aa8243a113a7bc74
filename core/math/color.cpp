#include "core/math/color.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"

namespace {

int hex_digit_value(char32_t p_char) {
	if (p_char >= '0' && p_char <= '9') {
		return int(p_char - '0');
	}
	if (p_char >= 'a' && p_char <= 'f') {
		return int(p_char - 'a') + 10;
	}
	if (p_char >= 'A' && p_char <= 'F') {
		return int(p_char - 'A') + 10;
	}
	return -1;
}

// The digits of a code without its optional "#".
String strip_hash(const String &p_color) {
	return (p_color.length() > 0 && p_color[0] == '#') ? p_color.substr(1) : p_color;
}

// Channel i of a code with one digit per channel (short) or two.
float channel(const String &p_digits, int p_index, bool p_short) {
	if (p_short) {
		return float(hex_digit_value(p_digits[p_index])) / 15.0f;
	}
	const int high = hex_digit_value(p_digits[p_index * 2]);
	const int low = hex_digit_value(p_digits[p_index * 2 + 1]);
	return float(high * 16 + low) / 255.0f;
}

} // namespace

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
	if (!html_is_valid(p_color)) {
		ERR_FAIL_V_MSG(Color(), "Invalid color code: " + p_color + ".");
	}
	const String digits = strip_hash(p_color);
	const int length = digits.length();
	const bool is_short = length <= 4;
	const bool has_alpha = length == 4 || length == 8;
	return Color(channel(digits, 0, is_short), channel(digits, 1, is_short), channel(digits, 2, is_short),
				 has_alpha ? channel(digits, 3, is_short) : 1.0f);
}

Color Color::from_string(const String &p_string, const Color &p_default) {
	return html_is_valid(p_string) ? html(p_string) : p_default;
}
