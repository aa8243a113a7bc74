#pragma once

// Reads the fields of one 128-bit block from its lowest bit upwards, the
// order in which the BC6H and BC7 formats store them.

#include <cstdint>
#include <cstring>

class BCBitReader {
	uint64_t low = 0;
	uint64_t high = 0;

public:
	explicit BCBitReader(const uint8_t *p_block) {
		for (int i = 7; i >= 0; i--) {
			low = (low << 8) | p_block[i];
			high = (high << 8) | p_block[i + 8];
		}
	}

	// The next p_count bits (0 to 32) as a number, first bit lowest.
	uint32_t read(int p_count) {
		if (p_count == 0) {
			return 0;
		}
		const uint32_t value = uint32_t(low & ((uint64_t(1) << p_count) - 1));
		low = (low >> p_count) | (high << (64 - p_count));
		high >>= p_count;
		return value;
	}

	// The next bit placed at p_bit of the result.
	uint32_t read_bit_to(int p_bit) { return read(1) << p_bit; }
};
