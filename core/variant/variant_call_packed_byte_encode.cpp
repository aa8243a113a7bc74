// The byte array's built-in methods that read and write numbers and whole
// values at a byte offset. Numbers are little-endian whatever the machine and
// need no alignment. A width-W access at offset O is valid for
// 0 <= O <= size - W; bounds are compared without forming O + W, so offsets
// near the 64-bit limit cannot wrap past the check.
//
// Whole values use the binary value encoding; objects are decoded only when the
// caller allows them, never by default.

#include "core/io/marshalls.h"
#include "core/variant/variant_method_bind.h"

#include <cstring>

namespace variant_call_packed_byte_encode_local {

// The offset checks, one per width: the reported condition is the same text
// for every method of that width.
bool read_fits_1(int64_t p_offset, int64_t size) {
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > int64_t(size) - 1, 0);
	return true;
}
bool read_fits_2(int64_t p_offset, int64_t size) {
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 2), 0);
	return true;
}
bool read_fits_4(int64_t p_offset, int64_t size) {
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 4), 0);
	return true;
}
bool read_fits_8(int64_t p_offset, int64_t size) {
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 8), 0);
	return true;
}
template <int W>
bool read_fits(const PackedByteArray &p_self, int64_t p_offset) {
	if constexpr (W == 1) {
		return read_fits_1(p_offset, p_self.size());
	} else if constexpr (W == 2) {
		return read_fits_2(p_offset, p_self.size());
	} else if constexpr (W == 4) {
		return read_fits_4(p_offset, p_self.size());
	} else {
		return read_fits_8(p_offset, p_self.size());
	}
}

template <int W>
uint64_t load_le(const uint8_t *p_src) {
	uint64_t value = 0;
	for (int i = 0; i < W; i++) {
		value |= uint64_t(p_src[i]) << (8 * i);
	}
	return value;
}

template <int W>
void store_le(uint8_t *p_dst, uint64_t p_value) {
	for (int i = 0; i < W; i++) {
		p_dst[i] = uint8_t(p_value >> (8 * i));
	}
}

// Exact widening of a binary16 pattern to binary32 bits; subnormals are normalised.
uint32_t half_to_float_bits(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half & 0x8000) << 16;
	const uint32_t exponent = (p_half >> 10) & 0x1F;
	uint32_t significand = p_half & 0x3FF;
	if (exponent == 31) {
		return sign | 0x7F800000 | (significand << 13);
	}
	if (exponent != 0) {
		return sign | ((exponent + 112) << 23) | (significand << 13);
	}
	if (significand == 0) {
		return sign;
	}
	significand <<= 1;
	uint32_t shifts = 0;
	while ((significand & 0x400) == 0) {
		significand <<= 1;
		shifts++;
	}
	return sign | ((112 - shifts) << 23) | ((significand & 0x3FF) << 13);
}

// Narrows binary32 bits to binary16: the low significand bits are dropped, values
// below the smallest normal become +0 and values from 65536 up infinity.
uint16_t float_bits_to_half(uint32_t p_bits) {
	const uint16_t sign = uint16_t((p_bits >> 16) & 0x8000);
	const uint32_t exponent = (p_bits >> 23) & 0xFF;
	const uint32_t significand = p_bits & 0x7FFFFF;
	if (exponent >= 143) {
		return uint16_t(sign | (exponent == 255 && significand != 0 ? 0x7FFF : 0x7C00));
	}
	if (exponent <= 112) {
		return 0;
	}
	return uint16_t(sign | ((exponent - 112) << 10) | (significand >> 13));
}

template <int W, bool SIGNED>
int64_t decode_integer(const PackedByteArray &p_self, int64_t p_offset) {
	if (!read_fits<W>(p_self, p_offset)) {
		return 0;
	}
	const uint64_t pattern = load_le<W>(p_self.ptr() + p_offset);
	if constexpr (SIGNED && W < 8) {
		const uint64_t sign_bit = uint64_t(1) << (W * 8 - 1);
		return int64_t((pattern ^ sign_bit) - sign_bit);
	}
	return int64_t(pattern);
}

double decode_half(const PackedByteArray &p_self, int64_t p_offset) {
	if (!read_fits<2>(p_self, p_offset)) {
		return 0.0;
	}
	const uint32_t bits = half_to_float_bits(uint16_t(load_le<2>(p_self.ptr() + p_offset)));
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

double decode_float(const PackedByteArray &p_self, int64_t p_offset) {
	if (!read_fits<4>(p_self, p_offset)) {
		return 0.0;
	}
	const uint32_t bits = uint32_t(load_le<4>(p_self.ptr() + p_offset));
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

double decode_double(const PackedByteArray &p_self, int64_t p_offset) {
	if (!read_fits<8>(p_self, p_offset)) {
		return 0.0;
	}
	const uint64_t bits = load_le<8>(p_self.ptr() + p_offset);
	double value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

template <int W>
void encode_integer(PackedByteArray *p_self, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_self->size();
	if constexpr (W == 1) {
		ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 1);
	} else if constexpr (W == 2) {
		ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 2);
	} else if constexpr (W == 4) {
		ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 4);
	} else {
		ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 8);
	}
	store_le<W>(p_self->ptrw() + p_offset, uint64_t(p_value));
}

void encode_half(PackedByteArray *p_self, int64_t p_offset, double p_value) {
	const float narrowed = float(p_value);
	uint32_t bits;
	memcpy(&bits, &narrowed, sizeof(bits));
	encode_integer<2>(p_self, p_offset, float_bits_to_half(bits));
}

void encode_float(PackedByteArray *p_self, int64_t p_offset, double p_value) {
	const float narrowed = float(p_value);
	uint32_t bits;
	memcpy(&bits, &narrowed, sizeof(bits));
	encode_integer<4>(p_self, p_offset, bits);
}

void encode_double(PackedByteArray *p_self, int64_t p_offset, double p_value) {
	uint64_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	encode_integer<8>(p_self, p_offset, int64_t(bits));
}

// The bytes from the offset to the end, as the decoder's 32-bit count: an offset
// past the end gives a negative count the decoder refuses, and a remainder
// beyond 2 GiB is offered as 2 GiB, more than any one encoded value may take.
Error decode_at(const PackedByteArray &p_self, int64_t p_offset, bool p_allow_objects, Variant &r_value, int *r_used) {
	const int64_t remaining = p_self.size() - p_offset;
	const uint8_t *data = remaining > 0 ? p_self.ptr() + p_offset : p_self.ptr();
	const int length = int(CLAMP(remaining, int64_t(-1), int64_t(INT32_MAX)));
	return decode_variant(r_value, data, length, r_used, p_allow_objects);
}

bool has_encoded_var(const PackedByteArray &p_self, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, false);
	Variant value;
	return decode_at(p_self, p_offset, p_allow_objects, value, nullptr) == OK;
}

Variant decode_var(const PackedByteArray &p_self, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, Variant());
	Variant value;
	if (decode_at(p_self, p_offset, p_allow_objects, value, nullptr) != OK) {
		return Variant();
	}
	return value;
}

int64_t decode_var_size(const PackedByteArray &p_self, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, 0);
	Variant value;
	int used = 0;
	return decode_at(p_self, p_offset, p_allow_objects, value, &used) == OK ? used : 0;
}

// Writes the encoding at the offset when it fits in the array as it is; the
// array never grows. Returns the encoded length, or -1.
int64_t encode_var(PackedByteArray *p_self, int64_t p_offset, const Variant &p_value, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, -1);
	int length = 0;
	if (encode_variant(p_value, nullptr, length, p_allow_objects) != OK || p_offset > p_self->size() - length) {
		return -1;
	}
	int capacity = length;
	if (encode_variant(p_value, p_self->ptrw() + p_offset, capacity, p_allow_objects) != OK) {
		return -1;
	}
	return capacity;
}

} // namespace variant_call_packed_byte_encode_local

void register_packed_byte_decode_methods() {
	using namespace variant_call_packed_byte_encode_local;
	const BuiltinMethodRow rows[] = {
			{"decode_u8", bind_method<&decode_integer<1, false>>},
			{"decode_s8", bind_method<&decode_integer<1, true>>},
			{"decode_u16", bind_method<&decode_integer<2, false>>},
			{"decode_s16", bind_method<&decode_integer<2, true>>},
			{"decode_u32", bind_method<&decode_integer<4, false>>},
			{"decode_s32", bind_method<&decode_integer<4, true>>},
			{"decode_u64", bind_method<&decode_integer<8, false>>},
			{"decode_s64", bind_method<&decode_integer<8, true>>},
			{"decode_half", bind_method<&decode_half>},
			{"decode_float", bind_method<&decode_float>},
			{"decode_double", bind_method<&decode_double>},
			{"has_encoded_var", bind_method<&has_encoded_var>, {false}},
			{"decode_var", bind_method<&decode_var>, {false}},
			{"decode_var_size", bind_method<&decode_var_size>, {false}},
	};
	register_builtin_method_rows(rows);
}

void register_packed_byte_encode_methods() {
	using namespace variant_call_packed_byte_encode_local;
	const BuiltinMethodRow rows[] = {
			{"encode_u8", bind_method<&encode_integer<1>>},	 {"encode_s8", bind_method<&encode_integer<1>>},
			{"encode_u16", bind_method<&encode_integer<2>>}, {"encode_s16", bind_method<&encode_integer<2>>},
			{"encode_u32", bind_method<&encode_integer<4>>}, {"encode_s32", bind_method<&encode_integer<4>>},
			{"encode_u64", bind_method<&encode_integer<8>>}, {"encode_s64", bind_method<&encode_integer<8>>},
			{"encode_half", bind_method<&encode_half>},		 {"encode_float", bind_method<&encode_float>},
			{"encode_double", bind_method<&encode_double>},	 {"encode_var", bind_method<&encode_var>, {false}},
	};
	register_builtin_method_rows(rows);
}
