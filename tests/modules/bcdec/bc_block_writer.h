#pragma once

// Builds 128-bit BC6H/BC7 blocks field by field, lowest bit first, so tests
// can state a block by its mode, endpoints and indices.

#include <cstdint>
#include <vector>

class BCBlockWriter {
	uint8_t bytes[16] = {};
	int position = 0;

public:
	BCBlockWriter &put(uint32_t p_value, int p_bits) {
		for (int i = 0; i < p_bits; i++, position++) {
			// Fields wider than 32 bits are zero padding above the value's own bits.
			if (i < 32 && ((p_value >> i) & 1)) {
				bytes[position / 8] |= uint8_t(1 << (position % 8));
			}
		}
		return *this;
	}
	int bits_written() const { return position; }
	std::vector<uint8_t> block() const { return std::vector<uint8_t>(bytes, bytes + 16); }
};
