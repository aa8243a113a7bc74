#pragma once

// Hash functions and the default hasher and comparator of the hash containers.
//
// Key types with a `uint32_t hash() const` member (String, StringName, NodePath
// ...) hash through it, so this header needs none of their declarations.
// The containers replace a hash of 0 (their empty-slot marker) with 1.

#include <cstdint>

static constexpr uint32_t HASH_MURMUR3_SEED = 0x7F07C65;

// djb2 over the unsigned bytes of a zero-terminated text: start 5381, then h * 33 + c.
constexpr uint32_t hash_djb2(const char *p_text) {
	uint32_t hash = 5381;
	for (const char *c = p_text; *c; c++) {
		hash = hash * 33 + static_cast<uint8_t>(*c);
	}
	return hash;
}

constexpr uint32_t hash_rotl32(uint32_t p_value, uint32_t p_shift) {
	return (p_value << p_shift) | (p_value >> (32 - p_shift));
}

// One 32-bit block step of MurmurHash3.
constexpr uint32_t hash_murmur3_one_32(uint32_t p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	p_in *= 0xCC9E2D51;
	p_in = hash_rotl32(p_in, 15);
	p_in *= 0x1B873593;
	p_seed ^= p_in;
	p_seed = hash_rotl32(p_seed, 13);
	return p_seed * 5 + 0xE6546B64;
}

// The low 32 bits, then the high 32 bits, as two block steps.
constexpr uint32_t hash_murmur3_one_64(uint64_t p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	p_seed = hash_murmur3_one_32(static_cast<uint32_t>(p_in & 0xFFFFFFFF), p_seed);
	return hash_murmur3_one_32(static_cast<uint32_t>(p_in >> 32), p_seed);
}

// The MurmurHash3 32-bit finaliser.
constexpr uint32_t hash_fmix32(uint32_t p_hash) {
	p_hash ^= p_hash >> 16;
	p_hash *= 0x85EBCA6B;
	p_hash ^= p_hash >> 13;
	p_hash *= 0xC2B2AE35;
	p_hash ^= p_hash >> 16;
	return p_hash;
}

// Thomas Wang's 64-bit to 32-bit integer hash.
constexpr uint32_t hash_one_uint64(uint64_t p_value) {
	p_value = (p_value << 18) - p_value - 1;
	p_value ^= p_value >> 31;
	p_value *= 21;
	p_value ^= p_value >> 11;
	p_value *= 65;
	p_value ^= p_value >> 22;
	return static_cast<uint32_t>(p_value);
}

struct HashMapHasherDefault {
	template <typename T>
	requires requires(const T &p_key) { p_key.hash(); }
	static uint32_t hash(const T &p_key) { return p_key.hash(); }
	template <typename T>
	static uint32_t hash(const T *p_pointer) {
		return hash_one_uint64(reinterpret_cast<uintptr_t>(p_pointer));
	}

	static uint32_t hash(uint64_t p_value) { return hash_one_uint64(p_value); }
	static uint32_t hash(int64_t p_value) { return hash_one_uint64(static_cast<uint64_t>(p_value)); }
	static uint32_t hash(uint32_t p_value) { return hash_fmix32(p_value); }
	static uint32_t hash(int32_t p_value) { return hash_fmix32(static_cast<uint32_t>(p_value)); }
	static uint32_t hash(uint16_t p_value) { return hash_fmix32(p_value); }
	static uint32_t hash(int16_t p_value) { return hash_fmix32(static_cast<uint32_t>(p_value)); }
	static uint32_t hash(uint8_t p_value) { return hash_fmix32(p_value); }
	static uint32_t hash(int8_t p_value) { return hash_fmix32(static_cast<uint32_t>(p_value)); }
	static uint32_t hash(char p_value) { return hash_fmix32(static_cast<uint32_t>(p_value)); }
	static uint32_t hash(char16_t p_value) { return hash_fmix32(p_value); }
	static uint32_t hash(char32_t p_value) { return hash_fmix32(p_value); }
	static uint32_t hash(bool p_value) { return hash_fmix32(p_value); }
};

template <typename T>
struct HashMapComparatorDefault {
	static bool compare(const T &p_lhs, const T &p_rhs) { return p_lhs == p_rhs; }
};

// Capacities of the prime-sized hash tables, indexed by capacity index.
static constexpr uint32_t HASH_TABLE_SIZE_MAX = 29;
inline constexpr uint32_t hash_table_size_primes[HASH_TABLE_SIZE_MAX] = {
		5,		 13,	   23,		 47,	   97,		  193,		 389,		769,	   1543,	   3079,
		6151,	 12289,	   24593,	 49157,	   98317,	  196613,	 393241,	786433,	   1572869,	   3145739,
		6291469, 12582917, 25165843, 50331653, 100663319, 201326611, 402653189, 805306457, 1610612741,
};

// floor(2^64 / p) + 1 for each prime p: the multiplier of fastmod.
struct HashTablePrimeInverses {
	uint64_t values[HASH_TABLE_SIZE_MAX] = {};

	constexpr HashTablePrimeInverses() {
		for (uint32_t i = 0; i < HASH_TABLE_SIZE_MAX; i++) {
			// No prime divides 2^64, so (2^64 - 1) / p rounds down to floor(2^64 / p).
			values[i] = UINT64_MAX / hash_table_size_primes[i] + 1;
		}
	}
};
inline constexpr HashTablePrimeInverses hash_table_size_primes_inv;

// p_n mod p_d for a 32-bit p_n, without a division: p_c is the inverse of p_d above.
constexpr uint32_t fastmod(uint32_t p_n, uint64_t p_c, uint32_t p_d) {
	const uint64_t lowbits = p_c * p_n;
	return static_cast<uint32_t>((static_cast<unsigned __int128>(lowbits) * p_d) >> 64);
}

// Float hashing: one block step of the value's bits, after mapping -0.0 to +0.0
// and every NaN to the one quiet NaN, so values that compare alike hash alike.
constexpr uint32_t hash_float_murmur3(float p_value, uint32_t p_seed = HASH_MURMUR3_SEED) {
	uint32_t bits = 0;
	if (p_value != p_value) {
		bits = 0x7FC00000;
	} else if (p_value != 0.0f) {
		bits = __builtin_bit_cast(uint32_t, p_value);
	}
	return hash_murmur3_one_32(bits, p_seed);
}

// Two block steps (low word, then high word) of the normalised double's bits.
constexpr uint32_t hash_double_murmur3(double p_value, uint32_t p_seed = HASH_MURMUR3_SEED) {
	uint64_t bits = 0;
	if (p_value != p_value) {
		bits = 0x7FF8000000000000ULL;
	} else if (p_value != 0.0) {
		bits = __builtin_bit_cast(uint64_t, p_value);
	}
	return hash_murmur3_one_64(bits, p_seed);
}

// MurmurHash3 x86 32-bit of a byte buffer: little-endian 4-byte blocks, the
// tail, the length and the finaliser.
inline uint32_t hash_buffer_murmur3(const void *p_data, int p_length, uint32_t p_seed = HASH_MURMUR3_SEED) {
	const uint8_t *bytes = static_cast<const uint8_t *>(p_data);
	const int blocks = p_length / 4;
	uint32_t hash = p_seed;
	for (int i = 0; i < blocks; i++) {
		const uint8_t *block = bytes + i * 4;
		hash = hash_murmur3_one_32(uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 |
										   uint32_t(block[3]) << 24,
								   hash);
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
	}
	return hash_fmix32(hash ^ uint32_t(p_length));
}
