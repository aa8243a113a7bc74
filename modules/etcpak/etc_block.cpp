#include "modules/etcpak/etc_block.h"

namespace etc_block_local {

constexpr int MODIFIERS[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int DISTANCES[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int EAC_MODIFIERS[16][8] = {
		{-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
		{-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},	 {-3, -7, -9, -11, 2, 6, 8, 10},
		{-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},	 {-2, -6, -8, -10, 1, 5, 7, 9},
		{-2, -5, -8, -10, 1, 4, 7, 9},	{-2, -4, -8, -10, 1, 3, 7, 9},	 {-2, -5, -7, -10, 1, 4, 6, 9},
		{-3, -4, -7, -10, 2, 3, 6, 9},	{-1, -2, -3, -10, 0, 1, 2, 9},	 {-4, -6, -8, -9, 3, 5, 7, 8},
		{-3, -5, -7, -9, 2, 4, 6, 8},
};

uint64_t read_be64(const uint8_t *p_block) {
	uint64_t v = 0;
	for (int i = 0; i < 8; i++) {
		v = (v << 8) | p_block[i];
	}
	return v;
}

int bits(uint64_t p_word, int p_low, int p_count) {
	return int((p_word >> p_low) & ((uint64_t(1) << p_count) - 1));
}

uint8_t clamp8(int p_value) {
	return uint8_t(p_value < 0 ? 0 : (p_value > 255 ? 255 : p_value));
}

int extend4(int p_v) {
	return p_v * 17;
}
int extend5(int p_v) {
	return (p_v << 3) | (p_v >> 2);
}
int extend6(int p_v) {
	return (p_v << 2) | (p_v >> 4);
}
int extend7(int p_v) {
	return (p_v << 1) | (p_v >> 6);
}

// The 2-bit selector of pixel (x, y): its high bit in word bits 16-31, low bit in 0-15.
int selector(uint64_t p_word, int p_x, int p_y) {
	const int k = p_x * 4 + p_y;
	return (bits(p_word, 16 + k, 1) << 1) | bits(p_word, k, 1);
}

void put_rgb(uint8_t *p_dst, int p_pitch, int p_x, int p_y, int p_r, int p_g, int p_b) {
	uint8_t *px = p_dst + p_y * p_pitch + p_x * 4;
	px[0] = clamp8(p_r), px[1] = clamp8(p_g), px[2] = clamp8(p_b), px[3] = 255;
}

// Individual and differential modes: two half blocks, each a base colour and a modifier table.
void decode_halves(uint64_t p_word, const int p_base[2][3], uint8_t *p_dst, int p_pitch) {
	const int table[2] = {bits(p_word, 37, 3), bits(p_word, 34, 3)};
	const bool flip = bits(p_word, 32, 1);
	for (int x = 0; x < 4; x++) {
		for (int y = 0; y < 4; y++) {
			const int half = flip ? (y >= 2) : (x >= 2);
			const int s = selector(p_word, x, y);
			const int magnitude = MODIFIERS[table[half]][s & 1];
			const int m = s & 2 ? -magnitude : magnitude;
			put_rgb(p_dst, p_pitch, x, y, p_base[half][0] + m, p_base[half][1] + m, p_base[half][2] + m);
		}
	}
}

// T and H modes: four paint colours chosen per pixel by its selector.
void decode_paint(uint64_t p_word, const int p_paint[4][3], uint8_t *p_dst, int p_pitch) {
	for (int x = 0; x < 4; x++) {
		for (int y = 0; y < 4; y++) {
			const int *c = p_paint[selector(p_word, x, y)];
			put_rgb(p_dst, p_pitch, x, y, c[0], c[1], c[2]);
		}
	}
}

void decode_t(uint64_t p_word, uint8_t *p_dst, int p_pitch) {
	const int c1[3] = {extend4((bits(p_word, 59, 2) << 2) | bits(p_word, 56, 2)), extend4(bits(p_word, 52, 4)),
					   extend4(bits(p_word, 48, 4))};
	const int c2[3] = {extend4(bits(p_word, 44, 4)), extend4(bits(p_word, 40, 4)), extend4(bits(p_word, 36, 4))};
	const int d = DISTANCES[(bits(p_word, 34, 2) << 1) | bits(p_word, 32, 1)];
	const int paint[4][3] = {{c1[0], c1[1], c1[2]},
							 {c2[0] + d, c2[1] + d, c2[2] + d},
							 {c2[0], c2[1], c2[2]},
							 {c2[0] - d, c2[1] - d, c2[2] - d}};
	decode_paint(p_word, paint, p_dst, p_pitch);
}

void decode_h(uint64_t p_word, uint8_t *p_dst, int p_pitch) {
	const int r1 = bits(p_word, 59, 4), g1 = (bits(p_word, 56, 3) << 1) | bits(p_word, 52, 1);
	const int b1 = (bits(p_word, 51, 1) << 3) | bits(p_word, 47, 3);
	const int r2 = bits(p_word, 43, 4), g2 = bits(p_word, 39, 4), b2 = bits(p_word, 35, 4);
	const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
	const int d = DISTANCES[(bits(p_word, 34, 1) << 2) | (bits(p_word, 32, 1) << 1) | order];
	const int c1[3] = {extend4(r1), extend4(g1), extend4(b1)}, c2[3] = {extend4(r2), extend4(g2), extend4(b2)};
	const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
							 {c1[0] - d, c1[1] - d, c1[2] - d},
							 {c2[0] + d, c2[1] + d, c2[2] + d},
							 {c2[0] - d, c2[1] - d, c2[2] - d}};
	decode_paint(p_word, paint, p_dst, p_pitch);
}

void decode_planar(uint64_t p_word, uint8_t *p_dst, int p_pitch) {
	const int o[3] = {extend6(bits(p_word, 57, 6)), extend7((bits(p_word, 56, 1) << 6) | bits(p_word, 49, 6)),
					  extend6((bits(p_word, 48, 1) << 5) | (bits(p_word, 43, 2) << 3) | bits(p_word, 39, 3))};
	const int h[3] = {extend6((bits(p_word, 34, 5) << 1) | bits(p_word, 32, 1)), extend7(bits(p_word, 25, 7)),
					  extend6(bits(p_word, 19, 6))};
	const int v[3] = {extend6(bits(p_word, 13, 6)), extend7(bits(p_word, 6, 7)), extend6(bits(p_word, 0, 6))};
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++) {
			int c[3];
			for (int i = 0; i < 3; i++) {
				c[i] = (x * (h[i] - o[i]) + y * (v[i] - o[i]) + 4 * o[i] + 2) >> 2;
			}
			put_rgb(p_dst, p_pitch, x, y, c[0], c[1], c[2]);
		}
	}
}

// The 3-bit modifier index of pixel (x, y) in an EAC block, first pixel in the top bits.
int eac_index(uint64_t p_word, int p_x, int p_y) {
	return bits(p_word, 45 - 3 * (p_x * 4 + p_y), 3);
}

} // namespace etc_block_local

using namespace etc_block_local;

void ETCBlock::decode_rgb(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	const uint64_t word = read_be64(p_block);
	int base[2][3];
	if (!bits(word, 33, 1)) {
		for (int c = 0; c < 3; c++) {
			base[0][c] = extend4(bits(word, 60 - 8 * c, 4));
			base[1][c] = extend4(bits(word, 56 - 8 * c, 4));
		}
		decode_halves(word, base, p_dst, p_pitch);
		return;
	}
	int second[3];
	for (int c = 0; c < 3; c++) {
		const int first = bits(word, 59 - 8 * c, 5);
		const int delta = bits(word, 56 - 8 * c, 3);
		second[c] = first + (delta >= 4 ? delta - 8 : delta);
		base[0][c] = extend5(first);
		base[1][c] = extend5(second[c] & 31);
	}
	if (second[0] < 0 || second[0] > 31) {
		decode_t(word, p_dst, p_pitch);
	} else if (second[1] < 0 || second[1] > 31) {
		decode_h(word, p_dst, p_pitch);
	} else if (second[2] < 0 || second[2] > 31) {
		decode_planar(word, p_dst, p_pitch);
	} else {
		decode_halves(word, base, p_dst, p_pitch);
	}
}

void ETCBlock::decode_r11(const uint8_t *p_block, uint8_t *p_dst, int p_pitch, int p_channel) {
	const uint64_t word = read_be64(p_block);
	const int base = bits(word, 56, 8), multiplier = bits(word, 52, 4);
	const int *table = EAC_MODIFIERS[bits(word, 48, 4)];
	for (int x = 0; x < 4; x++) {
		for (int y = 0; y < 4; y++) {
			const int m = table[eac_index(word, x, y)];
			int v = base * 8 + 4 + (multiplier ? m * multiplier * 8 : m);
			v = v < 0 ? 0 : (v > 2047 ? 2047 : v);
			p_dst[y * p_pitch + x * 4 + p_channel] = uint8_t(v >> 3);
		}
	}
}

void ETCBlock::decode_alpha(const uint8_t *p_block, uint8_t *p_dst, int p_pitch) {
	const uint64_t word = read_be64(p_block);
	const int base = bits(word, 56, 8), multiplier = bits(word, 52, 4);
	const int *table = EAC_MODIFIERS[bits(word, 48, 4)];
	for (int x = 0; x < 4; x++) {
		for (int y = 0; y < 4; y++) {
			p_dst[y * p_pitch + x * 4 + 3] = clamp8(base + table[eac_index(word, x, y)] * multiplier);
		}
	}
}
