#include "modules/etcpak/etc_block.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace test_etc_block_local {

using RGB = std::array<int, 3>;

// Decodes one colour block; returns the RGB of pixel (x, y) and checks alpha 255.
std::vector<std::vector<RGB>> decode_rgb(uint64_t p_word) {
	uint8_t block[8];
	for (int i = 0; i < 8; i++) {
		block[i] = uint8_t(p_word >> (56 - 8 * i));
	}
	uint8_t out[64];
	ETCBlock::decode_rgb(block, out, 16);
	std::vector<std::vector<RGB>> px(4, std::vector<RGB>(4));
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++) {
			const uint8_t *p = out + y * 16 + x * 4;
			EXPECT_EQ(p[3], 255);
			px[x][y] = {p[0], p[1], p[2]};
		}
	}
	return px;
}

// Selector of pixel (x, y) into the low 32 bits: high bit at 16 + k, low bit at k, k = 4x + y.
uint64_t selector(int p_x, int p_y, int p_value) {
	const int k = p_x * 4 + p_y;
	return (uint64_t(p_value >> 1) << (16 + k)) | (uint64_t(p_value & 1) << k);
}

TEST(ETCBlock, IndividualModeTwoHalvesWithTheirTables) {
	// Bases 8 (left) and 4 (right) per channel, tables 0 and 7, side by side.
	const uint64_t word = 0x848484ull << 40 | uint64_t(0 << 5 | 7 << 2) << 32 | selector(1, 0, 3) | selector(2, 0, 1) |
						  selector(3, 3, 2);
	const auto px = decode_rgb(word);
	EXPECT_EQ(px[0][0], (RGB{138, 138, 138})); // 136 + 2
	EXPECT_EQ(px[1][0], (RGB{128, 128, 128})); // 136 - 8
	EXPECT_EQ(px[2][0], (RGB{251, 251, 251})); // 68 + 183
	EXPECT_EQ(px[3][3], (RGB{21, 21, 21}));	   // 68 - 47
}

TEST(ETCBlock, DifferentialModeFlippedHalves) {
	// Red 16 with delta -2 (top half 132, bottom half 115), green and blue 0;
	// the flip bit stacks the halves. Every selector 0: +2.
	const uint64_t word = uint64_t(16 << 3 | 6) << 56 | uint64_t(0x03) << 32;
	const auto px = decode_rgb(word);
	EXPECT_EQ(px[3][1], (RGB{134, 2, 2}));
	EXPECT_EQ(px[0][2], (RGB{117, 2, 2}));
}

TEST(ETCBlock, TModePaintsFromTwoColours) {
	// Red 30 plus delta 3 overflows: T mode. C1 = (11, 1, 2) * 17, C2 = (8, 8, 8) * 17, distance 1 (6).
	const uint64_t word = uint64_t(0xF3) << 56 | uint64_t(0x12) << 48 | uint64_t(0x88) << 40 |
						  uint64_t(0x80 | 0x3) << 32 | selector(1, 0, 1) | selector(2, 0, 2) | selector(3, 0, 3);
	const auto px = decode_rgb(word);
	EXPECT_EQ(px[0][0], (RGB{187, 17, 34}));
	EXPECT_EQ(px[1][0], (RGB{142, 142, 142}));
	EXPECT_EQ(px[2][0], (RGB{136, 136, 136}));
	EXPECT_EQ(px[3][0], (RGB{130, 130, 130}));
}

TEST(ETCBlock, HModeOrdersItsColoursForTheDistance) {
	// Green 0 with delta -4 underflows: H mode. C1 = (2, 0, 0) * 17, C2 = (1, 0, 0) * 17;
	// C1 >= C2 adds 1 to the distance index 0: distance 6.
	const uint64_t word = uint64_t(0x10) << 56 | uint64_t(0x04) << 48 | uint64_t(1) << 43 | uint64_t(0x2) << 32 |
						  selector(1, 0, 1) | selector(2, 0, 2) | selector(3, 0, 3);
	const auto px = decode_rgb(word);
	EXPECT_EQ(px[0][0], (RGB{40, 6, 6}));
	EXPECT_EQ(px[1][0], (RGB{28, 0, 0}));
	EXPECT_EQ(px[2][0], (RGB{23, 6, 6}));
	EXPECT_EQ(px[3][0], (RGB{11, 0, 0}));
}

TEST(ETCBlock, PlanarModeIsAGradient) {
	// Blue 0 with delta -4 underflows: planar. Red runs from 0 (origin) to 255 (horizontal).
	const uint64_t word = uint64_t(1) << 42 | uint64_t(0x1F) << 34 | uint64_t(1) << 33 | uint64_t(1) << 32;
	const auto px = decode_rgb(word);
	const int expected[4] = {0, 64, 128, 191};
	for (int x = 0; x < 4; x++) {
		for (int y = 0; y < 4; y++) {
			EXPECT_EQ(px[x][y], (RGB{expected[x], 0, 0})) << x << "," << y;
		}
	}
}

// EAC: base 128, multiplier 2, table 13 {-1, -2, -3, -10, 0, 1, 2, 9}; pixel (0,0)
// index 7, (0,1) index 3, (0,2) index 4.
TEST(ETCBlock, EacBlocksForElevenBitRedAndAlpha) {
	uint8_t block[8] = {128, 0x2D, 0xEE, 0x00, 0, 0, 0, 0};
	uint8_t out[64] = {};
	ETCBlock::decode_r11(block, out, 16, 0);
	EXPECT_EQ(out[0], 146);	 // (1028 + 9 * 16) >> 3
	EXPECT_EQ(out[16], 108); // (1028 - 10 * 16) >> 3
	EXPECT_EQ(out[32], 128);
	ETCBlock::decode_alpha(block, out, 16);
	EXPECT_EQ(out[3], 146); // 128 + 9 * 2
	EXPECT_EQ(out[19], 108);
	// Multiplier 0: the 11-bit value moves by the modifier itself.
	block[1] = 0x0D;
	ETCBlock::decode_r11(block, out, 16, 1);
	EXPECT_EQ(out[1], 129); // (1028 + 9) >> 3
}

} // namespace test_etc_block_local
