#pragma once

// Conversions of reals to integers with defined results: truncation toward
// zero, NaN to 0, values past the range to the nearest end.

#include <cstdint>
#include <limits>

namespace kestro {

inline int64_t truncate_to_int64(double p_value) {
	if (!(p_value == p_value)) {
		return 0;
	}
	if (p_value >= 9223372036854775807.0) {
		return std::numeric_limits<int64_t>::max();
	}
	if (p_value <= -9223372036854775808.0) {
		return std::numeric_limits<int64_t>::min();
	}
	return int64_t(p_value);
}

inline int32_t truncate_to_int32(double p_value) {
	if (!(p_value == p_value)) {
		return 0;
	}
	if (p_value >= 2147483647.0) {
		return std::numeric_limits<int32_t>::max();
	}
	if (p_value <= -2147483648.0) {
		return std::numeric_limits<int32_t>::min();
	}
	return int32_t(p_value);
}

} // namespace kestro
