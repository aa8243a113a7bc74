#include "modules/bcdec/bc7_block.h"

#include "tests/modules/bcdec/bc_block_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace test_bc7_block_local {

using Pixel = std::array<uint8_t, 4>;

std::vector<Pixel> decode(const std::vector<uint8_t> &p_block) {
	std::vector<uint8_t> out(64);
	BC7Block::decode(p_block.data(), out.data(), 16);
	std::vector<Pixel> pixels(16);
	for (int i = 0; i < 16; i++) {
		pixels[i] = {out[i * 4], out[i * 4 + 1], out[i * 4 + 2], out[i * 4 + 3]};
	}
	return pixels;
}

// Mode 6: one subset, 7-bit endpoints with a p-bit each, 4-bit indices.
// Red runs from 255 (127 and p-bit 1) to 0; alpha from 0 to 255.
TEST(BC7Block, SingleSubsetInterpolatesWithFourBitWeights) {
	BCBlockWriter w;
	w.put(1 << 6, 7).put(127, 7).put(0, 7).put(0, 14).put(0, 14).put(0, 7).put(127, 7).put(1, 1).put(1, 1);
	w.put(0, 3); // pixel 0, the anchor, index 0
	w.put(15, 4).put(8, 4);
	for (int i = 3; i < 16; i++) {
		w.put(5, 4);
	}
	ASSERT_EQ(w.bits_written(), 128);
	const std::vector<Pixel> px = decode(w.block());
	EXPECT_EQ(px[0], (Pixel{255, 1, 1, 1}));
	EXPECT_EQ(px[1], (Pixel{1, 1, 1, 255}));
	// Weight 34 of 64: (30 * 255 + 34 * 1 + 32) >> 6.
	EXPECT_EQ(px[2], (Pixel{120, 1, 1, 136}));
	// Weight 21: (43 * 255 + 21 * 1 + 32) >> 6.
	EXPECT_EQ(px[3], (Pixel{172, 1, 1, 84}));
}

// Mode 1, partition 0: the two right columns form subset 1, whose anchor is
// pixel 15 (a 2-bit index); the shared p-bit of each subset widens its endpoints.
TEST(BC7Block, TwoSubsetsFollowThePartitionAndItsAnchor) {
	BCBlockWriter w;
	w.put(1 << 1, 2).put(0, 6);
	w.put(63, 6).put(63, 6).put(0, 6).put(0, 6); // red: subset 0 both 63, subset 1 both 0
	w.put(0, 24);								 // green
	w.put(0, 6).put(0, 6).put(0, 6).put(63, 6);	 // blue: subset 1 runs 0 to 63
	w.put(1, 1).put(0, 1);						 // shared p-bits
	for (int i = 0; i < 16; i++) {
		const bool anchor = i == 0 || i == 15;
		w.put(i == 15 ? 3 : (i == 14 ? 7 : 0), anchor ? 2 : 3);
	}
	ASSERT_EQ(w.bits_written(), 128);
	const std::vector<Pixel> px = decode(w.block());
	for (int i : {0, 1, 4, 5, 8, 9, 12, 13}) {
		EXPECT_EQ(px[i], (Pixel{255, 2, 2, 255})) << i;
	}
	EXPECT_EQ(px[2], (Pixel{0, 0, 0, 255}));
	EXPECT_EQ(px[14], (Pixel{0, 0, 253, 255}));
	// Index 3 of 3 bits weighs 27: (27 * 253 + 32) >> 6.
	EXPECT_EQ(px[15], (Pixel{0, 0, 107, 255}));
}

// Mode 0, partition 0: three subsets with anchors 0, 3 and 15, 4-bit endpoints
// and a p-bit per endpoint.
TEST(BC7Block, ThreeSubsetsTakeTheirOwnColours) {
	BCBlockWriter w;
	w.put(1, 1).put(0, 4);
	w.put(15, 4).put(15, 4).put(0, 16);			 // red: subset 0
	w.put(0, 8).put(15, 4).put(15, 4).put(0, 8); // green: subset 1
	w.put(0, 16).put(15, 4).put(15, 4);			 // blue: subset 2
	w.put(0x3F, 6);								 // every p-bit 1
	for (int i = 0; i < 16; i++) {
		w.put(0, i == 0 || i == 3 || i == 15 ? 2 : 3);
	}
	ASSERT_EQ(w.bits_written(), 128);
	const std::vector<Pixel> px = decode(w.block());
	const Pixel red{255, 8, 8, 255}, green{8, 255, 8, 255}, blue{8, 8, 255, 255};
	const std::vector<Pixel> expected = {red, red,	green, green, red,	red,  green, green,
										 red, blue, blue,  green, blue, blue, blue,	 blue};
	EXPECT_EQ(px, expected);
}

// Mode 5 with rotation 1: alpha and red trade places; mode 4's selection bit
// gives colour the 3-bit indices.
TEST(BC7Block, RotationAndIndexSelection) {
	BCBlockWriter w;
	w.put(1 << 5, 6).put(1, 2);
	w.put(127, 7).put(127, 7).put(0, 28).put(64, 8).put(64, 8).put(0, 62);
	ASSERT_EQ(w.bits_written(), 128);
	EXPECT_EQ(decode(w.block())[7], (Pixel{64, 0, 0, 255}));

	BCBlockWriter m4;
	m4.put(1 << 4, 5).put(0, 2).put(1, 1);
	m4.put(0, 5).put(31, 5).put(0, 20).put(0, 6).put(63, 6);
	m4.put(0, 31);			 // 2-bit indices, now alpha's
	m4.put(3, 2).put(0, 45); // 3-bit indices, now colour's: pixel 0 index 3
	ASSERT_EQ(m4.bits_written(), 128);
	// Colour weight 27 of 64: (27 * 255 + 32) >> 6; alpha stays at its first endpoint.
	EXPECT_EQ(decode(m4.block())[0], (Pixel{108, 0, 0, 0}));
}

TEST(BC7Block, ReservedModeIsTransparentBlack) {
	std::vector<uint8_t> block(16, 0xFF);
	block[0] = 0;
	for (const Pixel &p : decode(block)) {
		EXPECT_EQ(p, (Pixel{0, 0, 0, 0}));
	}
}

} // namespace test_bc7_block_local
