#include "core/io/marshalls.h"

#include <cstring>

void store_le_uint32(uint32_t p_value, uint8_t *p_dst) {
	for (int i = 0; i < 4; i++) {
		p_dst[i] = uint8_t(p_value >> (8 * i));
	}
}

int store_le_uint64(uint64_t p_value, uint8_t *p_dst) {
	for (int i = 0; i < 8; i++) {
		p_dst[i] = uint8_t(p_value >> (8 * i));
	}
	return 8;
}

int store_le_double(double p_value, uint8_t *p_dst) {
	uint64_t bits;
	memcpy(&bits, &p_value, 8);
	return store_le_uint64(bits, p_dst);
}

uint32_t load_le_uint32(const uint8_t *p_src) {
	return uint32_t(p_src[0]) | uint32_t(p_src[1]) << 8 | uint32_t(p_src[2]) << 16 | uint32_t(p_src[3]) << 24;
}

float load_le_float(const uint8_t *p_src) {
	const uint32_t bits = load_le_uint32(p_src);
	float value;
	memcpy(&value, &bits, 4);
	return value;
}

uint64_t load_le_uint64(const uint8_t *p_src) {
	return uint64_t(load_le_uint32(p_src)) | uint64_t(load_le_uint32(p_src + 4)) << 32;
}

double load_le_double(const uint8_t *p_src) {
	const uint64_t bits = load_le_uint64(p_src);
	double value;
	memcpy(&value, &bits, 8);
	return value;
}
