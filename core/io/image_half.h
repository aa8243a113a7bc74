#pragma once

// Half-precision conversions of the image code. Reading is exact (subnormals,
// infinities and NaN kept); writing truncates the mantissa, stores magnitudes
// below 2^-14 as +0 and magnitudes of 65536 and above as infinity, so results
// are the same on every host (no hardware conversion, which rounds).

#include <cstdint>
#include <cstring>

namespace ImageHalf {

inline float to_float(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half & 0x8000) << 16;
	uint32_t exponent = (p_half >> 10) & 0x1F;
	uint32_t mantissa = p_half & 0x3FF;
	uint32_t bits;
	if (exponent == 0x1F) {
		bits = sign | 0x7F800000 | (mantissa << 13);
	} else if (exponent == 0 && mantissa == 0) {
		bits = sign;
	} else {
		if (exponent == 0) {
			exponent = 1;
			while (!(mantissa & 0x400)) {
				mantissa <<= 1;
				exponent--;
			}
			mantissa &= 0x3FF;
		}
		bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
	}
	float value;
	memcpy(&value, &bits, 4);
	return value;
}

inline uint16_t from_float(float p_value) {
	uint32_t x;
	memcpy(&x, &p_value, 4);
	const uint32_t sign = (x >> 16) & 0x8000;
	const uint32_t e = x & 0x7F800000;
	if (e >= 0x47800000) {
		const bool nan = (x & 0x7FFFFFFF) > 0x7F800000;
		return uint16_t(sign | 0x7C00 | (nan ? 0x3FF : 0));
	}
	if (e <= 0x38000000) {
		return 0;
	}
	return uint16_t(sign | (((x & 0x7FFFFFFF) >> 13) - 0x1C000));
}

} // namespace ImageHalf
