// Hashing of values: MurmurHash3 steps from the seed, with floats normalised so
// that -0.0 hashes as +0.0 and every NaN as one quiet NaN.

#include "core/variant/variant.h"

#include "core/templates/hashfuncs.h"

#include <cmath>
#include <cstring>

namespace {

uint32_t hash_murmur3_float(float p_value, uint32_t p_seed) {
	const float normalised = p_value == 0.0f ? 0.0f : p_value;
	uint32_t bits;
	memcpy(&bits, &normalised, sizeof(bits));
	return hash_murmur3_one_32(std::isnan(p_value) ? 0x7FC00000u : bits, p_seed);
}

uint32_t hash_murmur3_double(double p_value, uint32_t p_seed) {
	const double normalised = p_value == 0.0 ? 0.0 : p_value;
	uint64_t bits;
	memcpy(&bits, &normalised, sizeof(bits));
	return hash_murmur3_one_64(std::isnan(p_value) ? 0x7FF8000000000000ull : bits, p_seed);
}

// MurmurHash3 x86 32-bit over a byte buffer: 4-byte blocks, tail, length, finaliser.
uint32_t hash_murmur3_buffer(const void *p_buffer, uint64_t p_length) {
	const uint8_t *bytes = static_cast<const uint8_t *>(p_buffer);
	uint32_t hash = HASH_MURMUR3_SEED;
	const uint64_t blocks = p_length / 4;
	for (uint64_t i = 0; i < blocks; i++) {
		uint32_t block;
		memcpy(&block, bytes + i * 4, sizeof(block));
		hash = hash_murmur3_one_32(block, hash);
	}
	const uint8_t *tail = bytes + blocks * 4;
	uint32_t k = 0;
	switch (p_length & 3) {
		case 3:
			k ^= uint32_t(tail[2]) << 16;
			[[fallthrough]];
		case 2:
			k ^= uint32_t(tail[1]) << 8;
			[[fallthrough]];
		case 1:
			k ^= tail[0];
			k *= 0xCC9E2D51;
			k = hash_rotl32(k, 15);
			k *= 0x1B873593;
			hash ^= k;
			break;
		default:
			break;
	}
	return hash_fmix32(hash ^ uint32_t(p_length));
}

// Empty byte, 32-bit and 64-bit integer arrays hash as two steps of a 64-bit zero.
template <typename T>
uint32_t hash_integers(const Vector<T> &p_array) {
	if (p_array.is_empty()) {
		return hash_murmur3_one_64(0);
	}
	return hash_murmur3_buffer(p_array.ptr(), uint64_t(p_array.size()) * sizeof(T));
}

uint32_t hash_floats(const Vector<float> &p_array) {
	if (p_array.is_empty()) {
		return hash_murmur3_one_32(0);
	}
	uint32_t hash = HASH_MURMUR3_SEED;
	for (const float value : p_array) {
		hash = hash_murmur3_float(value, hash);
	}
	return hash_fmix32(hash);
}

uint32_t hash_doubles(const Vector<double> &p_array) {
	if (p_array.is_empty()) {
		return hash_murmur3_one_64(0);
	}
	uint32_t hash = HASH_MURMUR3_SEED;
	for (const double value : p_array) {
		hash = hash_murmur3_double(value, hash);
	}
	return hash_fmix32(hash);
}

uint32_t hash_strings(const Vector<String> &p_array) {
	if (p_array.is_empty()) {
		return HASH_MURMUR3_SEED;
	}
	uint32_t hash = HASH_MURMUR3_SEED;
	for (const String &value : p_array) {
		hash = hash_murmur3_one_32(value.hash(), hash);
	}
	return hash_fmix32(hash);
}

} // namespace

uint32_t Variant::hash() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return hash_one_uint64(uint64_t(_data._int));
		case FLOAT:
			return hash_murmur3_double(_data._float, HASH_MURMUR3_SEED);
		case STRING:
			return _payload<String>()->hash();
		case STRING_NAME:
			return _payload<StringName>()->hash();
		case NODE_PATH:
			return _payload<NodePath>()->hash();
		case PACKED_BYTE_ARRAY:
			return hash_integers(_packed<uint8_t>());
		case PACKED_INT32_ARRAY:
			return hash_integers(_packed<int32_t>());
		case PACKED_INT64_ARRAY:
			return hash_integers(_packed<int64_t>());
		case PACKED_FLOAT32_ARRAY:
			return hash_floats(_packed<float>());
		case PACKED_FLOAT64_ARRAY:
			return hash_doubles(_packed<double>());
		case PACKED_STRING_ARRAY:
			return hash_strings(_packed<String>());
		default:
			return 0;
	}
}
