#include "modules/bcdec/bc6h_block.h"

#include "modules/bcdec/bc_bit_reader.h"
#include "modules/bcdec/bc_partition_tables.h"

#include <cstring>

namespace bc6h_block_local {

// Endpoint fields: W/X are region 0's two endpoints, Y/Z region 1's.
enum Field : uint8_t {
	RW,
	GW,
	BW,
	RX,
	GX,
	BX,
	RY,
	GY,
	BY,
	RZ,
	GZ,
	BZ
};

// p_count bits placed from bit p_first upwards (downwards when reversed).
struct Segment {
	uint8_t field, first, count;
	bool reversed;
};

struct Mode {
	uint8_t code;
	uint8_t regions, endpoint_bits, delta_r, delta_g, delta_b;
	bool transformed;
	Segment layout[24];
};

#define S(f, first, count)                                                                                             \
	{ f, first, count, false }
#define REV(f, top, count)                                                                                             \
	{ f, top, count, true }
#define W30 S(RW, 0, 10), S(GW, 0, 10), S(BW, 0, 10)

constexpr Mode MODES[14] = {
		{0x00,
		 2,
		 10,
		 5,
		 5,
		 5,
		 true,
		 {S(GY, 4, 1), S(BY, 4, 1), S(BZ, 4, 1), W30, S(RX, 0, 5), S(GZ, 4, 1), S(GY, 0, 4), S(GX, 0, 5), S(BZ, 0, 1),
		  S(GZ, 0, 4), S(BX, 0, 5), S(BZ, 1, 1), S(BY, 0, 4), S(RY, 0, 5), S(BZ, 2, 1), S(RZ, 0, 5), S(BZ, 3, 1)}},
		{0x01, 2, 7, 6, 6, 6, true, {S(GY, 5, 1), S(GZ, 4, 2), S(RW, 0, 7), S(BZ, 0, 2), S(BY, 4, 1), S(GW, 0, 7),
									 S(BY, 5, 1), S(BZ, 2, 1), S(GY, 4, 1), S(BW, 0, 7), S(BZ, 3, 1), S(BZ, 5, 1),
									 S(BZ, 4, 1), S(RX, 0, 6), S(GY, 0, 4), S(GX, 0, 6), S(GZ, 0, 4), S(BX, 0, 6),
									 S(BY, 0, 4), S(RY, 0, 6), S(RZ, 0, 6)}},
		{0x02,
		 2,
		 11,
		 5,
		 4,
		 4,
		 true,
		 {W30, S(RX, 0, 5), S(RW, 10, 1), S(GY, 0, 4), S(GX, 0, 4), S(GW, 10, 1), S(BZ, 0, 1), S(GZ, 0, 4), S(BX, 0, 4),
		  S(BW, 10, 1), S(BZ, 1, 1), S(BY, 0, 4), S(RY, 0, 5), S(BZ, 2, 1), S(RZ, 0, 5), S(BZ, 3, 1)}},
		{0x06,
		 2,
		 11,
		 4,
		 5,
		 4,
		 true,
		 {W30, S(RX, 0, 4), S(RW, 10, 1), S(GZ, 4, 1), S(GY, 0, 4), S(GX, 0, 5), S(GW, 10, 1), S(GZ, 0, 4), S(BX, 0, 4),
		  S(BW, 10, 1), S(BZ, 1, 1), S(BY, 0, 4), S(RY, 0, 4), S(BZ, 0, 1), S(BZ, 2, 1), S(RZ, 0, 4), S(GY, 4, 1),
		  S(BZ, 3, 1)}},
		{0x0A,
		 2,
		 11,
		 4,
		 4,
		 5,
		 true,
		 {W30, S(RX, 0, 4), S(RW, 10, 1), S(BY, 4, 1), S(GY, 0, 4), S(GX, 0, 4), S(GW, 10, 1), S(BZ, 0, 1), S(GZ, 0, 4),
		  S(BX, 0, 5), S(BW, 10, 1), S(BY, 0, 4), S(RY, 0, 4), S(BZ, 1, 2), S(RZ, 0, 4), S(BZ, 4, 1), S(BZ, 3, 1)}},
		{0x0E,
		 2,
		 9,
		 5,
		 5,
		 5,
		 true,
		 {S(RW, 0, 9), S(BY, 4, 1), S(GW, 0, 9), S(GY, 4, 1), S(BW, 0, 9), S(BZ, 4, 1), S(RX, 0, 5), S(GZ, 4, 1),
		  S(GY, 0, 4), S(GX, 0, 5), S(BZ, 0, 1), S(GZ, 0, 4), S(BX, 0, 5), S(BZ, 1, 1), S(BY, 0, 4), S(RY, 0, 5),
		  S(BZ, 2, 1), S(RZ, 0, 5), S(BZ, 3, 1)}},
		{0x12,
		 2,
		 8,
		 6,
		 5,
		 5,
		 true,
		 {S(RW, 0, 8), S(GZ, 4, 1), S(BY, 4, 1), S(GW, 0, 8), S(BZ, 2, 1), S(GY, 4, 1), S(BW, 0, 8), S(BZ, 3, 2),
		  S(RX, 0, 6), S(GY, 0, 4), S(GX, 0, 5), S(BZ, 0, 1), S(GZ, 0, 4), S(BX, 0, 5), S(BZ, 1, 1), S(BY, 0, 4),
		  S(RY, 0, 6), S(RZ, 0, 6)}},
		{0x16, 2, 8, 5, 6, 5, true, {S(RW, 0, 8), S(BZ, 0, 1), S(BY, 4, 1), S(GW, 0, 8), S(GY, 5, 1), S(GY, 4, 1),
									 S(BW, 0, 8), S(GZ, 5, 1), S(BZ, 4, 1), S(RX, 0, 5), S(GZ, 4, 1), S(GY, 0, 4),
									 S(GX, 0, 6), S(GZ, 0, 4), S(BX, 0, 5), S(BZ, 1, 1), S(BY, 0, 4), S(RY, 0, 5),
									 S(BZ, 2, 1), S(RZ, 0, 5), S(BZ, 3, 1)}},
		{0x1A, 2, 8, 5, 5, 6, true, {S(RW, 0, 8), S(BZ, 1, 1), S(BY, 4, 1), S(GW, 0, 8), S(BY, 5, 1), S(GY, 4, 1),
									 S(BW, 0, 8), S(BZ, 5, 1), S(BZ, 4, 1), S(RX, 0, 5), S(GZ, 4, 1), S(GY, 0, 4),
									 S(GX, 0, 5), S(BZ, 0, 1), S(GZ, 0, 4), S(BX, 0, 6), S(BY, 0, 4), S(RY, 0, 5),
									 S(BZ, 2, 1), S(RZ, 0, 5), S(BZ, 3, 1)}},
		{0x1E, 2, 6, 6, 6, 6, false, {S(RW, 0, 6), S(GZ, 4, 1), S(BZ, 0, 2), S(BY, 4, 1), S(GW, 0, 6), S(GY, 5, 1),
									  S(BY, 5, 1), S(BZ, 2, 1), S(GY, 4, 1), S(BW, 0, 6), S(GZ, 5, 1), S(BZ, 3, 1),
									  S(BZ, 5, 1), S(BZ, 4, 1), S(RX, 0, 6), S(GY, 0, 4), S(GX, 0, 6), S(GZ, 0, 4),
									  S(BX, 0, 6), S(BY, 0, 4), S(RY, 0, 6), S(RZ, 0, 6)}},
		{0x03, 1, 10, 10, 10, 10, false, {W30, S(RX, 0, 10), S(GX, 0, 10), S(BX, 0, 10)}},
		{0x07,
		 1,
		 11,
		 9,
		 9,
		 9,
		 true,
		 {W30, S(RX, 0, 9), S(RW, 10, 1), S(GX, 0, 9), S(GW, 10, 1), S(BX, 0, 9), S(BW, 10, 1)}},
		{0x0B,
		 1,
		 12,
		 8,
		 8,
		 8,
		 true,
		 {W30, S(RX, 0, 8), REV(RW, 11, 2), S(GX, 0, 8), REV(GW, 11, 2), S(BX, 0, 8), REV(BW, 11, 2)}},
		{0x0F,
		 1,
		 16,
		 4,
		 4,
		 4,
		 true,
		 {W30, S(RX, 0, 4), REV(RW, 15, 6), S(GX, 0, 4), REV(GW, 15, 6), S(BX, 0, 4), REV(BW, 15, 6)}},
};

#undef W30
#undef REV
#undef S

const Mode *find_mode(int p_code) {
	for (const Mode &mode : MODES) {
		if (mode.code == p_code) {
			return &mode;
		}
	}
	return nullptr;
}

int sign_extend(int p_value, int p_bits) {
	const int shift = 32 - p_bits;
	return int(uint32_t(p_value) << shift) >> shift;
}

int unquantize(int p_value, int p_bits, bool p_signed) {
	if (!p_signed) {
		if (p_bits >= 15 || p_value == 0) {
			return p_value;
		}
		if (p_value == (1 << p_bits) - 1) {
			return 0xFFFF;
		}
		return ((p_value << 16) + 0x8000) >> p_bits;
	}
	if (p_bits >= 16) {
		return p_value;
	}
	const bool negative = p_value < 0;
	const int magnitude = negative ? -p_value : p_value;
	int result;
	if (magnitude == 0) {
		result = 0;
	} else if (magnitude >= (1 << (p_bits - 1)) - 1) {
		result = 0x7FFF;
	} else {
		result = ((magnitude << 15) + 0x4000) >> (p_bits - 1);
	}
	return negative ? -result : result;
}

// The interpolated value scaled to the half-float bit pattern.
uint16_t finish(int p_value, bool p_signed) {
	if (!p_signed) {
		return uint16_t((p_value * 31) >> 6);
	}
	if (p_value < 0) {
		return uint16_t(0x8000 | ((-p_value * 31) >> 5));
	}
	return uint16_t((p_value * 31) >> 5);
}

int read_mode_code(BCBitReader &p_bits) {
	int code = int(p_bits.read(2));
	if (code >= 2) {
		code |= int(p_bits.read(3)) << 2;
	}
	return code;
}

// Reads and reconstructs the endpoints: e[field] in the unquantized range.
void read_endpoints(const Mode &p_mode, bool p_signed, BCBitReader &p_bits, int *r_e) {
	for (const Segment &seg : p_mode.layout) {
		for (int i = 0; i < seg.count; i++) {
			r_e[seg.field] |= int(p_bits.read(1)) << (seg.reversed ? seg.first - i : seg.first + i);
		}
	}
	const int bits = p_mode.endpoint_bits;
	const int delta[3] = {p_mode.delta_r, p_mode.delta_g, p_mode.delta_b};
	const int fields = p_mode.regions * 6;
	for (int f = 0; f < fields; f++) {
		const int channel = f % 3;
		if (f < 3) {
			r_e[f] = p_signed ? sign_extend(r_e[f], bits) : r_e[f];
		} else if (p_mode.transformed) {
			const int sum = (r_e[channel] + sign_extend(r_e[f], delta[channel])) & ((1 << bits) - 1);
			r_e[f] = p_signed ? sign_extend(sum, bits) : sum;
		} else if (p_signed) {
			r_e[f] = sign_extend(r_e[f], bits);
		}
	}
	for (int f = 0; f < fields; f++) {
		r_e[f] = unquantize(r_e[f], bits, p_signed);
	}
}

constexpr int WEIGHTS_3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr int WEIGHTS_4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

} // namespace bc6h_block_local

int BC6HBlock::layout_bits(int p_mode_code) {
	const bc6h_block_local::Mode *mode = bc6h_block_local::find_mode(p_mode_code);
	if (!mode) {
		return -1;
	}
	int total = 0;
	for (const bc6h_block_local::Segment &seg : mode->layout) {
		total += seg.count;
	}
	return total;
}

void BC6HBlock::decode(const uint8_t *p_block, uint8_t *p_dst, int p_pitch, bool p_signed) {
	BCBitReader bits(p_block);
	const bc6h_block_local::Mode *mode = bc6h_block_local::find_mode(bc6h_block_local::read_mode_code(bits));
	if (!mode) {
		for (int y = 0; y < 4; y++) {
			memset(p_dst + y * p_pitch, 0, 4 * 6);
		}
		return;
	}
	int e[12] = {};
	bc6h_block_local::read_endpoints(*mode, p_signed, bits, e);
	const int partition = mode->regions == 2 ? int(bits.read(5)) : 0;
	const int index_bits = mode->regions == 2 ? 3 : 4;
	const int *weights = mode->regions == 2 ? bc6h_block_local::WEIGHTS_3 : bc6h_block_local::WEIGHTS_4;
	for (int i = 0; i < 16; i++) {
		const bool anchor = BCPartitionTables::is_anchor(mode->regions, partition, i);
		const int w = weights[bits.read(index_bits - (anchor ? 1 : 0))];
		const int region = BCPartitionTables::subset_of(mode->regions, partition, i);
		uint16_t px[3];
		for (int c = 0; c < 3; c++) {
			const int a = e[region * 6 + c], b = e[region * 6 + 3 + c];
			px[c] = bc6h_block_local::finish((a * (64 - w) + b * w + 32) >> 6, p_signed);
		}
		memcpy(p_dst + (i / 4) * p_pitch + (i % 4) * 6, px, 6);
	}
}
