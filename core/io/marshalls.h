#pragma once

// The binary value encoding: a 4-byte little-endian header naming the type and
// its flags, then a payload padded to whole 4-byte words. Containers and
// objects nest further values in the same form.
//
// Decoding reads outside input: every length and count is checked against the
// bytes that remain before anything is allocated, and nesting is limited.
// Whole objects are decoded only when the caller allows them.

#include "core/error/error_list.h"

#include <cstdint>
#include <cstring>

class Variant;

enum {
	VARIANT_HEADER_TYPE_BITS = 0xFF,
	VARIANT_HEADER_WIDE = 1 << 16,
	VARIANT_HEADER_AS_ID = 1 << 16,
	VARIANT_HEADER_KIND_SHIFT = 16,
	VARIANT_HEADER_VALUE_KIND_SHIFT = 18,
};

enum ContainerKind {
	CONTAINER_KIND_NONE = 0,
	CONTAINER_KIND_BUILTIN = 1,
	CONTAINER_KIND_CLASS_NAME = 2,
	CONTAINER_KIND_SCRIPT = 3,
};

// Little-endian numbers at any alignment, assembled byte by byte (a compiler
// turns each into one load or store).
inline void store_le_uint32(uint32_t p_value, uint8_t *p_dst) {
	for (int i = 0; i < 4; i++) {
		p_dst[i] = uint8_t(p_value >> (8 * i));
	}
}

inline int store_le_uint64(uint64_t p_value, uint8_t *p_dst) {
	for (int i = 0; i < 8; i++) {
		p_dst[i] = uint8_t(p_value >> (8 * i));
	}
	return 8;
}

inline int store_le_double(double p_value, uint8_t *p_dst) {
	uint64_t bits;
	memcpy(&bits, &p_value, 8);
	return store_le_uint64(bits, p_dst);
}

inline uint32_t load_le_uint32(const uint8_t *p_src) {
	return uint32_t(p_src[0]) | uint32_t(p_src[1]) << 8 | uint32_t(p_src[2]) << 16 | uint32_t(p_src[3]) << 24;
}

inline float load_le_float(const uint8_t *p_src) {
	const uint32_t bits = load_le_uint32(p_src);
	float value;
	memcpy(&value, &bits, 4);
	return value;
}

inline uint64_t load_le_uint64(const uint8_t *p_src) {
	return uint64_t(load_le_uint32(p_src)) | uint64_t(load_le_uint32(p_src + 4)) << 32;
}

inline double load_le_double(const uint8_t *p_src) {
	const uint64_t bits = load_le_uint64(p_src);
	double value;
	memcpy(&value, &bits, 8);
	return value;
}

// Without a buffer only measures r_len. With one, r_len on entry is the
// buffer's capacity: the value is written only if it fits (its encoding may
// have grown since it was measured), and r_len then receives its length.
Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects = false,
					 int p_depth = 0);
// Decodes one value from p_len bytes; r_len (when given) receives the bytes used.
Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len = nullptr,
					 bool p_allow_objects = false, int p_depth = 0);
