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

String VariantWriter::float_to_text(double p_value, bool p_compat) {
	if (p_value == 0) {
		return "0";
	}
	if (p_compat && std::isinf(p_value) && p_value < 0) {
		return "inf_neg";
	}
	if (std::isinf(p_value)) {
		return p_value < 0 ? "-inf" : "inf";
	}
	if (is_single_precision(p_value)) {
		char text[NUMBER_SHORTEST_TEXT_SIZE];
		return String::ascii(Span<char>(text, number_shortest_text_float(float(p_value), text)));
	}
	return String::num_scientific(p_value);
}
