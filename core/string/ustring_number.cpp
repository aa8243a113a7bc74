// Number text and hexadecimal byte text of String. Independent of the locale:
// '.' is always the decimal point.

#include "core/string/ustring.h"

#include "core/string/char_utils.h"
#include "core/string/number_layout.h"
#include "core/typedefs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Decimals past this are written as this many.
constexpr int MAX_DECIMALS = 32;
// Sign, the integer digits of the largest double, point, decimals, terminator.
constexpr int NUM_BUFFER_SIZE = 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + MAX_DECIMALS + 1;

constexpr char32_t LOWER_DIGITS[] = U"0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char32_t UPPER_DIGITS[] = U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char HEX_ALPHABET[] = "0123456789abcdef";

// The default decimals of a value: about 15 significant digits in all.
int automatic_decimals(double p_value, int p_digits) {
	const double magnitude = std::fabs(p_value);
	return magnitude > 10 ? p_digits - double_to_int32(std::floor(std::log10(magnitude))) : p_digits;
}

String base_error_message(int p_base) {
	return "Cannot convert to base " + itos(p_base) + ", since the value is " +
		   (p_base < 2 ? "less than 2." : "greater than 36.");
}

// Writes the digits of a magnitude in base p_base backwards from r_end.
template <typename T>
void write_digits_backwards(T p_value, int p_base, bool p_capitalize, char32_t *r_end) {
	const char32_t *alphabet = p_capitalize ? UPPER_DIGITS : LOWER_DIGITS;
	do {
		const T digit = p_value % T(p_base);
		*--r_end = alphabet[digit < 0 ? -digit : digit];
		p_value /= T(p_base);
	} while (p_value != 0);
}

template <typename T>
int digit_count(T p_value, int p_base) {
	int count = 0;
	do {
		p_value /= T(p_base);
		count++;
	} while (p_value != 0);
	return count;
}

} // namespace

String String::num(double p_value, int p_decimals) {
	if (std::isnan(p_value)) {
		return "nan";
	}
	if (std::isinf(p_value)) {
		return p_value < 0 ? "-inf" : "inf";
	}
	if (p_decimals < 0) {
		p_decimals = automatic_decimals(p_value, 14);
	}
	const int precision = p_decimals > MAX_DECIMALS ? MAX_DECIMALS : (p_decimals < 0 ? 0 : p_decimals);
	char buffer[NUM_BUFFER_SIZE];
	snprintf(buffer, sizeof(buffer), "%.*f", precision, p_value);
	if (strchr(buffer, '.')) {
		size_t end = strlen(buffer);
		while (buffer[end - 1] == '0') {
			end--;
		}
		if (buffer[end - 1] == '.') {
			buffer[end++] = '0';
		}
		buffer[end] = 0;
	}
	return buffer;
}

String String::num_decimal(double p_value) {
	if (!std::isfinite(p_value)) {
		return num(p_value, 0);
	}
	// Values outside the signed 64-bit range count as not whole, except -2^63 itself.
	const int64_t whole = double_to_int64(p_value);
	if (double(whole) == p_value) {
		return num_int64(whole) + ".0";
	}
	return num(p_value, automatic_decimals(p_value, 14));
}

String String::num_decimal(float p_value, bool p_add_point_zero) {
	if (!std::isfinite(p_value)) {
		return num(p_value, 0);
	}
	const int64_t whole = double_to_int64(p_value);
	if (float(whole) == p_value) {
		const String digits = num_int64(whole);
		return p_add_point_zero ? digits + ".0" : digits;
	}
	const float magnitude = std::fabs(p_value);
	const int decimals = magnitude > 10 ? 6 - double_to_int32(std::floor(std::log10(magnitude))) : 6;
	return num(p_value, decimals);
}

String String::num_int64(int64_t p_value, int p_base, bool p_capitalize_hex) {
	const int base = p_base;
	ERR_FAIL_COND_V_MSG(base < 2 || base > 36, "", base_error_message(base));
	const int count = digit_count(p_value, base) + (p_value < 0 ? 1 : 0);
	String result;
	ERR_FAIL_COND_V(result.resize(count + 1) != OK, String());
	char32_t *chars = result.ptrw();
	chars[count] = 0;
	write_digits_backwards(p_value, base, p_capitalize_hex, chars + count);
	if (p_value < 0) {
		chars[0] = '-';
	}
	return result;
}

String String::num_uint64(uint64_t p_value, int p_base, bool p_capitalize_hex) {
	const int base = p_base;
	ERR_FAIL_COND_V_MSG(base < 2 || base > 36, "", base_error_message(base));
	const int count = digit_count(p_value, base);
	String result;
	ERR_FAIL_COND_V(result.resize(count + 1) != OK, String());
	char32_t *chars = result.ptrw();
	chars[count] = 0;
	write_digits_backwards(p_value, base, p_capitalize_hex, chars + count);
	return result;
}

String String::num_scientific(double p_value) {
	if (!std::isfinite(p_value)) {
		return num(p_value, 0);
	}
	char text[NUMBER_SHORTEST_TEXT_SIZE];
	return ascii(Span<char>(text, number_shortest_text(p_value, text)));
}

String String::hex_encode_buffer(const uint8_t *p_buffer, int p_count) {
	ERR_FAIL_COND_V(p_count < 0 || int64_t(p_count) * 2 > MAX_LENGTH, String());
	String result;
	ERR_FAIL_COND_V(result.resize(int64_t(p_count) * 2 + 1) != OK, String());
	char32_t *chars = result.ptrw();
	for (int i = 0; i < p_count; i++) {
		chars[i * 2] = char32_t(HEX_ALPHABET[p_buffer[i] >> 4]);
		chars[i * 2 + 1] = char32_t(HEX_ALPHABET[p_buffer[i] & 0xF]);
	}
	chars[int64_t(p_count) * 2] = 0;
	return result;
}

Vector<uint8_t> String::hex_decode() const {
	ERR_FAIL_COND_V_MSG(length() % 2 != 0, Vector<uint8_t>(), "Hexadecimal string of uneven length.");
	Vector<uint8_t> bytes;
	if (is_empty()) {
		return bytes;
	}
	ERR_FAIL_COND_V(bytes.resize(length() / 2) != OK, Vector<uint8_t>());
	uint8_t *dst = bytes.ptrw();
	const char32_t *chars = ptr();
	for (int i = 0; i < length(); i++) {
		const int value = hex_digit_value(chars[i]);
		if (value < 0) {
			String message = "Invalid hexadecimal character \"";
			message.append_span(Span<char32_t>(chars + i, 1));
			ERR_FAIL_V_MSG(Vector<uint8_t>(), message + "\" at index " + itos(i) + ".");
		}
		dst[i / 2] = uint8_t(i % 2 == 0 ? value << 4 : dst[i / 2] | value);
	}
	return bytes;
}
