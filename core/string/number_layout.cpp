#include "core/string/number_layout.h"

#include "core/string/grisu2.h"

#include <cmath>
#include <cstring>

namespace {

// Writes "d1[.d2...dk]e±NN" for large and tiny values.
int write_exponent_form(const char *p_digits, int p_count, int p_exponent, char *r_out) {
	int out = 0;
	r_out[out++] = p_digits[0];
	if (p_count > 1) {
		r_out[out++] = '.';
		memcpy(r_out + out, p_digits + 1, size_t(p_count - 1));
		out += p_count - 1;
	}
	r_out[out++] = 'e';
	r_out[out++] = p_exponent < 0 ? '-' : '+';
	const int magnitude = p_exponent < 0 ? -p_exponent : p_exponent;
	if (magnitude >= 100) {
		r_out[out++] = char('0' + magnitude / 100);
	}
	r_out[out++] = char('0' + magnitude / 10 % 10);
	r_out[out++] = char('0' + magnitude % 10);
	return out;
}

// Lays out k digits with value digits * 10^e as plain or exponent text.
int layout_digits(const char *p_digits, int p_count, int p_exponent, char *r_out) {
	const int n = p_count + p_exponent;
	if (p_count <= n && n <= 15) {
		memcpy(r_out, p_digits, size_t(p_count));
		memset(r_out + p_count, '0', size_t(n - p_count));
		return n;
	}
	if (0 < n && n <= 15) {
		memcpy(r_out, p_digits, size_t(n));
		r_out[n] = '.';
		memcpy(r_out + n + 1, p_digits + n, size_t(p_count - n));
		return p_count + 1;
	}
	if (-4 < n && n <= 0) {
		r_out[0] = '0';
		r_out[1] = '.';
		memset(r_out + 2, '0', size_t(-n));
		memcpy(r_out + 2 - n, p_digits, size_t(p_count));
		return 2 - n + p_count;
	}
	return write_exponent_form(p_digits, p_count, n - 1, r_out);
}

template <typename T>
int shortest_text(T p_value, int (*p_generate)(T, char *, int *), char *r_text) {
	int length = 0;
	if (std::signbit(p_value)) {
		r_text[length++] = '-';
		p_value = -p_value;
	}
	if (p_value == 0) {
		r_text[length++] = '0';
		return length;
	}
	char digits[GRISU2_MAX_DIGITS];
	int exponent;
	const int count = p_generate(p_value, digits, &exponent);
	return length + layout_digits(digits, count, exponent, r_text + length);
}

} // namespace

int number_shortest_text(double p_value, char *r_text) {
	return shortest_text(p_value, grisu2_digits, r_text);
}

int number_shortest_text_float(float p_value, char *r_text) {
	return shortest_text(p_value, grisu2_digits_float, r_text);
}
