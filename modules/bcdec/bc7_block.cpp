#include "modules/bcdec/bc7_block.h"

#include "modules/bcdec/bc_bit_reader.h"
#include "modules/bcdec/bc_partition_tables.h"

#include <cstring>

namespace bc7_block_local {

struct ModeInfo {
	uint8_t subsets, partition_bits, rotation_bits, selection_bits, color_bits, alpha_bits, endpoint_pbits,
			shared_pbits, index_bits, index_bits_2;
};

constexpr ModeInfo MODES[8] = {
		{3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
		{2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
		{1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

constexpr uint8_t WEIGHTS_2[4] = {0, 21, 43, 64};
constexpr uint8_t WEIGHTS_3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr uint8_t WEIGHTS_4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

uint8_t interpolate(int p_e0, int p_e1, int p_index, int p_bits) {
	const uint8_t *weights = p_bits == 2 ? WEIGHTS_2 : (p_bits == 3 ? WEIGHTS_3 : WEIGHTS_4);
	const int w = weights[p_index];
	return uint8_t(((64 - w) * p_e0 + w * p_e1 + 32) >> 6);
}

// A value of p_bits bits widened to 8 by repeating its top bits.
int expand(int p_value, int p_bits) {
	p_value <<= 8 - p_bits;
	return p_value | (p_value >> p_bits);
}

struct Endpoints {
	int value[3][2][4] = {}; // subset, endpoint, channel
};

Endpoints read_endpoints(const ModeInfo &p_mode, BCBitReader &p_bits) {
	Endpoints e;
	const int channels = p_mode.alpha_bits ? 4 : 3;
	for (int c = 0; c < channels; c++) {
		const int bits = c < 3 ? p_mode.color_bits : p_mode.alpha_bits;
		for (int s = 0; s < p_mode.subsets; s++) {
			e.value[s][0][c] = int(p_bits.read(bits));
			e.value[s][1][c] = int(p_bits.read(bits));
		}
	}
	int pbits[3][2] = {};
	for (int s = 0; s < p_mode.subsets; s++) {
		if (p_mode.endpoint_pbits) {
			pbits[s][0] = int(p_bits.read(1));
			pbits[s][1] = int(p_bits.read(1));
		}
	}
	for (int s = 0; s < p_mode.subsets && p_mode.shared_pbits; s++) {
		pbits[s][0] = pbits[s][1] = int(p_bits.read(1));
	}
	const int extra = p_mode.endpoint_pbits || p_mode.shared_pbits ? 1 : 0;
	for (int s = 0; s < p_mode.subsets; s++) {
		for (int i = 0; i < 2; i++) {
			for (int c = 0; c < 4; c++) {
				if (c == 3 && !p_mode.alpha_bits) {
					e.value[s][i][c] = 255;
					continue;
				}
				const int bits = (c < 3 ? p_mode.color_bits : p_mode.alpha_bits) + extra;
				e.value[s][i][c] = expand((e.value[s][i][c] << extra) | (extra ? pbits[s][i] : 0), bits);
			}
		}
	}
	return e;
}

void read_indices(BCBitReader &p_bits, int p_subsets, int p_partition, int p_bits_per_index, uint8_t *r_indices) {
	for (int i = 0; i < 16; i++) {
		const bool anchor = BCPartitionTables::is_anchor(p_subsets, p_partition, i);
		r_indices[i] = uint8_t(p_bits.read(p_bits_per_index - (anchor ? 1 : 0)));
	}
}

void write_transparent(uint8_t *p_dst, int p_pitch) {
	for (int y = 0; y < 4; y++) {
		memset(p_dst + y * p_pitch, 0, 16);
	}
}

} // namespace bc7_block_local

using namespace bc7_block_local;

void BC7Block::decode(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	int mode = 0;
	while (mode < 8 && !(p_block[0] & (1 << mode))) {
		mode++;
	}
	if (mode == 8) {
		write_transparent(p_dst, p_pitch);
		return;
	}
	const ModeInfo &info = bc7_block_local::MODES[mode];
	BCBitReader bits(p_block);
	bits.read(mode + 1);
	const int partition = int(bits.read(info.partition_bits));
	const int rotation = int(bits.read(info.rotation_bits));
	const int selection = int(bits.read(info.selection_bits));
	const Endpoints e = read_endpoints(info, bits);
	uint8_t primary[16], secondary[16] = {};
	read_indices(bits, info.subsets, partition, info.index_bits, primary);
	if (info.index_bits_2) {
		read_indices(bits, 1, 0, info.index_bits_2, secondary);
	}
	for (int i = 0; i < 16; i++) {
		const int s = BCPartitionTables::subset_of(info.subsets, partition, i);
		int color_index = primary[i], color_bits = info.index_bits;
		int alpha_index = primary[i], alpha_bits = info.index_bits;
		if (info.index_bits_2) {
			alpha_index = secondary[i], alpha_bits = info.index_bits_2;
			if (selection) {
				const int t = color_index, tb = color_bits;
				color_index = alpha_index, color_bits = alpha_bits;
				alpha_index = t, alpha_bits = tb;
			}
		}
		uint8_t px[4];
		for (int c = 0; c < 4; c++) {
			const bool alpha = c == 3;
			px[c] = interpolate(e.value[s][0][c], e.value[s][1][c], alpha ? alpha_index : color_index,
								alpha ? alpha_bits : color_bits);
		}
		if (rotation) {
			const uint8_t t = px[3];
			px[3] = px[rotation - 1];
			px[rotation - 1] = t;
		}
		memcpy(p_dst + (i / 4) * p_pitch + (i % 4) * 4, px, 4);
	}
}
