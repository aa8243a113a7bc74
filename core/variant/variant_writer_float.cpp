// Number text of the value notation. A double that is exactly a single-precision
// value is written with the shortest digits of that float, so 0.1f stored in a
// double still writes "0.1".

#include "core/variant/variant_writer.h"

#include "core/string/number_layout.h"
#include "core/string/ustring.h"

#include <cfloat>
#include <cmath>

namespace {

// Whether p_value converts to single precision and back unchanged (never for NaN).
bool is_single_precision(double p_value) {
	if (std::isinf(p_value)) {
		return true;
	}
	return std::fabs(p_value) <= double(FLT_MAX) && double(float(p_value)) == p_value;
}

} // namespace

static_assert(VariantWriter::FLOAT_TEXT_SIZE >= NUMBER_SHORTEST_TEXT_SIZE);

int VariantWriter::float_to_chars(double p_value, bool p_compat, char *r_text) {
	const char *word = nullptr;
	if (p_value == 0) {
		word = "0";
	} else if (std::isnan(p_value)) {
		word = "nan";
	} else if (std::isinf(p_value)) {
		word = p_value > 0 ? "inf" : (p_compat ? "inf_neg" : "-inf");
	} else if (is_single_precision(p_value)) {
		return number_shortest_text_float(float(p_value), r_text);
	} else {
		return number_shortest_text(p_value, r_text);
	}
	int length = 0;
	for (; word[length] != 0; length++) {
		r_text[length] = word[length];
	}
	return length;
}

String VariantWriter::float_to_text(double p_value, bool p_compat) {
	char text[FLOAT_TEXT_SIZE];
	return String::ascii(Span<char>(text, float_to_chars(p_value, p_compat, text)));
}
