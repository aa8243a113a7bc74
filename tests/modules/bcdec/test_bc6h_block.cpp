#include "modules/bcdec/bc6h_block.h"

#include "tests/modules/bcdec/bc_block_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace test_bc6h_block_local {

using HalfPixel = std::array<uint16_t, 3>;

std::vector<HalfPixel> decode(const std::vector<uint8_t> &p_block, bool p_signed) {
	std::vector<uint16_t> out(48);
	BC6HBlock::decode(p_block.data(), reinterpret_cast<uint8_t *>(out.data()), 24, p_signed);
	std::vector<HalfPixel> pixels(16);
	for (int i = 0; i < 16; i++) {
		pixels[i] = {out[i * 3], out[i * 3 + 1], out[i * 3 + 2]};
	}
	return pixels;
}

// Every mode's endpoint layout fills the block exactly: two-region modes leave
// 5 partition bits and 46 index bits, one-region modes 63 index bits.
TEST(BC6HBlock, ModeLayoutsFillTheBlock) {
	struct Case {
		int code, mode_bits, index_bits;
	};
	const Case cases[] = {{0x00, 2, 51}, {0x01, 2, 51}, {0x02, 5, 51}, {0x06, 5, 51}, {0x0A, 5, 51},
						  {0x0E, 5, 51}, {0x12, 5, 51}, {0x16, 5, 51}, {0x1A, 5, 51}, {0x1E, 5, 51},
						  {0x03, 5, 63}, {0x07, 5, 63}, {0x0B, 5, 63}, {0x0F, 5, 63}};
	for (const Case &c : cases) {
		EXPECT_EQ(c.mode_bits + BC6HBlock::layout_bits(c.code) + c.index_bits, 128) << c.code;
	}
	EXPECT_EQ(BC6HBlock::layout_bits(0x13), -1);
}

// Mode 11 (one region, plain 10-bit endpoints) from 0 to 1023 per channel:
// unsigned ends at the largest finite half, signed reads 0x200 as -512.
TEST(BC6HBlock, UnquantizesSignedAndUnsignedEndpoints) {
	BCBlockWriter w;
	w.put(0x03, 5).put(0, 30).put(1023, 10).put(1023, 10).put(1023, 10);
	w.put(0, 3).put(15, 4).put(8, 4).put(0, 52);
	const std::vector<HalfPixel> u = decode(w.block(), false);
	EXPECT_EQ(u[0], (HalfPixel{0, 0, 0}));
	EXPECT_EQ(u[1], (HalfPixel{0x7BFF, 0x7BFF, 0x7BFF}));
	EXPECT_EQ(u[2], (HalfPixel{0x41DF, 0x41DF, 0x41DF}));

	BCBlockWriter s;
	s.put(0x03, 5).put(0x200, 10).put(0, 20).put(0, 30).put(0, 63);
	const std::vector<HalfPixel> sp = decode(s.block(), true);
	EXPECT_EQ(sp[0], (HalfPixel{0xFBFF, 0, 0}));
	EXPECT_EQ(decode(s.block(), false)[0][0], 0x3E0F);
}

// Mode 12: 11-bit base (bit 10 stored after the delta) plus a 9-bit signed
// delta; base 1024 and delta -1 give endpoints 1024 and 1023.
TEST(BC6HBlock, TransformedEndpointsAddTheirDeltas) {
	BCBlockWriter w;
	w.put(0x07, 5).put(0, 10).put(0, 10).put(0, 10);
	w.put(0x1FF, 9).put(1, 1).put(0, 9).put(0, 1).put(0, 9).put(0, 1);
	w.put(0, 3).put(15, 4).put(0, 56);
	ASSERT_EQ(w.bits_written(), 128);
	const std::vector<HalfPixel> px = decode(w.block(), false);
	EXPECT_EQ(px[0][0], 0x3E07);
	EXPECT_EQ(px[1][0], 0x3DF8);
	EXPECT_EQ(px[0][1], 0);
}

// Mode 1 with partition 13 (bottom half region 1): region 1's red endpoints
// are deltas 15 and 15 on the base 0; region 0 stays at the base.
TEST(BC6HBlock, TwoRegionsSplitByThePartition) {
	BCBlockWriter w;
	w.put(0x00, 2).put(0, 3).put(0, 30); // gy4 by4 bz4, base endpoints
	w.put(0, 5).put(0, 1).put(0, 4).put(0, 5).put(0, 1).put(0, 4).put(0, 5).put(0, 1).put(0, 4);
	w.put(15, 5).put(0, 1).put(15, 5).put(0, 1); // ry, bz2, rz, bz3
	w.put(13, 5).put(0, 46);
	ASSERT_EQ(w.bits_written(), 128);
	const std::vector<HalfPixel> px = decode(w.block(), false);
	EXPECT_EQ(px[0], (HalfPixel{0, 0, 0}));
	EXPECT_EQ(px[7], (HalfPixel{0, 0, 0}));
	// 15 of 10 bits: ((15 << 16) + 0x8000) >> 10 = 992, then * 31 >> 6.
	EXPECT_EQ(px[8], (HalfPixel{480, 0, 0}));
	EXPECT_EQ(px[15], (HalfPixel{480, 0, 0}));
}

TEST(BC6HBlock, ReservedModeDecodesToZero) {
	BCBlockWriter w;
	w.put(0x13, 5).put(0xFFFFFFFF, 32).put(0xFFFFFFFF, 32);
	for (const HalfPixel &p : decode(w.block(), false)) {
		EXPECT_EQ(p, (HalfPixel{0, 0, 0}));
	}
}

} // namespace test_bc6h_block_local
