#include "core/io/image_resample.h"

#include "core/io/image_half.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_image_resample_local {

using namespace ImageResample;

enum KernelKind {
	KERNEL_NEAREST,
	KERNEL_BILINEAR,
	KERNEL_CUBIC,
	KERNEL_LANCZOS,
};

std::vector<uint8_t> run_u8(KernelKind p_kind, int p_channels, const std::vector<uint8_t> &p_src, Size p_src_size,
							Size p_dst_size) {
	std::vector<uint8_t> dst(size_t(p_dst_size.width) * p_dst_size.height * p_channels, 0xEE);
	switch (p_kind) {
		case KERNEL_NEAREST:
			resample_nearest(p_channels, p_src.data(), dst.data(), p_src_size, p_dst_size);
			break;
		case KERNEL_BILINEAR:
			resample_bilinear(COMPONENT_U8, p_channels, p_src.data(), dst.data(), p_src_size, p_dst_size);
			break;
		case KERNEL_CUBIC:
			resample_cubic(COMPONENT_U8, p_channels, p_src.data(), dst.data(), p_src_size, p_dst_size);
			break;
		case KERNEL_LANCZOS:
			resample_lanczos(COMPONENT_U8, p_channels, p_src.data(), dst.data(), p_src_size, p_dst_size);
			break;
	}
	return dst;
}

template <typename T>
std::vector<T> run_typed(KernelKind p_kind, ComponentType p_type, int p_channels, const std::vector<T> &p_src,
						 Size p_src_size, Size p_dst_size) {
	std::vector<T> dst(size_t(p_dst_size.width) * p_dst_size.height * p_channels);
	const uint8_t *src = reinterpret_cast<const uint8_t *>(p_src.data());
	uint8_t *out = reinterpret_cast<uint8_t *>(dst.data());
	if (p_kind == KERNEL_BILINEAR) {
		resample_bilinear(p_type, p_channels, src, out, p_src_size, p_dst_size);
	} else if (p_kind == KERNEL_CUBIC) {
		resample_cubic(p_type, p_channels, src, out, p_src_size, p_dst_size);
	} else {
		resample_lanczos(p_type, p_channels, src, out, p_src_size, p_dst_size);
	}
	return dst;
}

TEST(ImageResample, EightBitKernelsGiveTheReferenceBytes) {
	const struct {
		KernelKind kind;
		int channels;
		Size src_size, dst_size;
		std::vector<uint8_t> src, expected;
	} cases[] = {
			{KERNEL_NEAREST, 1, {4, 1}, {2, 1}, {10, 11, 12, 13}, {11, 13}},
			{KERNEL_NEAREST, 2, {2, 2}, {3, 1}, {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 7, 8}},
			{KERNEL_BILINEAR, 1, {2, 1}, {4, 1}, {0, 255}, {0, 63, 191, 255}},
			{KERNEL_BILINEAR,
			 3,
			 {1, 2},
			 {1, 4},
			 {0, 255, 8, 255, 0, 16},
			 {0, 255, 8, 63, 191, 10, 191, 63, 14, 255, 0, 16}},
			{KERNEL_BILINEAR, 1, {4, 1}, {2, 1}, {0, 100, 200, 255}, {50, 227}},
			// Unnormalised taps before the first pixel centre brighten the first row and column.
			{KERNEL_CUBIC, 1, {1, 1}, {2, 2}, {200}, {209, 205, 205, 200}},
			{KERNEL_CUBIC, 1, {1, 1}, {2, 2}, {255}, {255, 255, 255, 255}},
			{KERNEL_CUBIC,
			 1,
			 {2, 2},
			 {4, 4},
			 {200, 200, 200, 200},
			 {209, 205, 205, 205, 205, 200, 200, 200, 205, 200, 200, 200, 205, 200, 200, 200}},
			{KERNEL_CUBIC, 1, {4, 1}, {2, 1}, {0, 100, 200, 255}, {44, 234}},
			{KERNEL_CUBIC, 1, {3, 1}, {6, 1}, {0, 255, 0}, {0, 58, 221, 221, 58, 0}},
			{KERNEL_LANCZOS, 1, {4, 1}, {2, 1}, {0, 100, 200, 255}, {57, 225}},
			// 127.5 rounds to the even 128; overshoot clamps.
			{KERNEL_LANCZOS, 1, {2, 1}, {5, 1}, {0, 255}, {0, 22, 128, 233, 255}},
			{KERNEL_LANCZOS, 2, {1, 3}, {1, 1}, {9, 1, 9, 2, 9, 3}, {9, 2}},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(run_u8(c.kind, c.channels, c.src, c.src_size, c.dst_size), c.expected)
				<< c.kind << " " << c.src_size.width << "x" << c.src_size.height;
	}
}

TEST(ImageResample, UniformImagesKeepTheirValueUnderLanczos) {
	const Size sizes[] = {{1, 1}, {3, 7}, {16, 16}, {37, 5}};
	for (const Size &src_size : sizes) {
		for (const Size &dst_size : sizes) {
			const std::vector<uint8_t> src(size_t(src_size.width) * src_size.height * 3, 173);
			EXPECT_EQ(run_u8(KERNEL_LANCZOS, 3, src, src_size, dst_size),
					  std::vector<uint8_t>(size_t(dst_size.width) * dst_size.height * 3, 173));
			const std::vector<uint16_t> src16(size_t(src_size.width) * src_size.height, 54321);
			EXPECT_EQ(run_typed(KERNEL_LANCZOS, COMPONENT_U16, 1, src16, src_size, dst_size),
					  std::vector<uint16_t>(size_t(dst_size.width) * dst_size.height, 54321));
		}
	}
}

TEST(ImageResample, WiderTypesFollowTheirWriteRules) {
	// Sixteen-bit bilinear truncates; cubic rounds and clamps.
	EXPECT_EQ(run_typed<uint16_t>(KERNEL_BILINEAR, COMPONENT_U16, 4, {1, 1, 1, 1, 2, 2, 2, 2}, {2, 1}, {1, 1}),
			  (std::vector<uint16_t>{1, 1, 1, 1}));
	EXPECT_EQ(run_typed<uint16_t>(KERNEL_BILINEAR, COMPONENT_U16, 1, {0, 65535}, {2, 1}, {4, 1}),
			  (std::vector<uint16_t>{0, 16383, 49151, 65535}));
	EXPECT_EQ(run_typed<uint16_t>(KERNEL_CUBIC, COMPONENT_U16, 1, {0, 65535, 0}, {3, 1}, {6, 1}),
			  (std::vector<uint16_t>{0, 14848, 56831, 56831, 14848, 0}));

	// Floats are neither rounded nor clamped.
	const std::vector<float> lanczos =
			run_typed<float>(KERNEL_LANCZOS, COMPONENT_FLOAT, 1, {0.0f, 1.0f}, {2, 1}, {5, 1});
	EXPECT_NEAR(lanczos[0], -51.70014f / 255.0f, 1e-6f);
	EXPECT_EQ(lanczos[2], 0.5f);
	const std::vector<float> cubic =
			run_typed<float>(KERNEL_CUBIC, COMPONENT_FLOAT, 1, {0.0f, 1.0f, 0.0f}, {3, 1}, {6, 1});
	EXPECT_EQ(cubic[0], -0.0703125f);

	// Halves: computed like floats, written with the truncating conversion.
	const uint16_t one = ImageHalf::from_float(1.0f);
	const uint16_t tiny = ImageHalf::from_float(-0.00005f);
	EXPECT_EQ(tiny, 0);
	const std::vector<uint16_t> half =
			run_typed<uint16_t>(KERNEL_CUBIC, COMPONENT_HALF, 1, {0, one, 0}, {3, 1}, {6, 1});
	for (size_t i = 0; i < half.size(); i++) {
		EXPECT_EQ(ImageHalf::to_float(half[i]), ImageHalf::to_float(ImageHalf::from_float(cubic[i]))) << i;
	}
	const uint16_t big = ImageHalf::from_float(60000.0f);
	const std::vector<uint16_t> inf =
			run_typed<uint16_t>(KERNEL_CUBIC, COMPONENT_HALF, 1, {0, big, big, 0}, {4, 1}, {8, 1});
	EXPECT_EQ(inf[3], 0x7C00); // overshoot past 65536 becomes infinity
}

TEST(ImageResample, TwoByTwoReductionRoundsHalfUpAndDropsOddEdges) {
	const struct {
		uint32_t w, h;
		std::vector<uint8_t> src, expected;
	} cases[] = {
			{2, 2, {0, 7, 0, 7, 0, 7, 2, 7}, {1, 7}},
			{2, 2, {0, 0, 0, 0, 1, 0, 1, 0}, {1, 0}},
			{2, 2, {0, 0, 0, 0, 0, 0, 1, 0}, {0, 0}},
			{1, 1, {5, 6}, {5, 6}},
			{3, 1, {10, 0, 20, 0, 250, 250}, {15, 0}},
			{1, 4, {10, 1, 20, 1, 30, 3, 40, 3}, {15, 1, 35, 3}},
			{5, 5, {}, {}},
	};
	for (auto c : cases) {
		if (c.src.empty()) {
			// 5x5: the last row and column hold 255 and must not be read.
			c.src.assign(50, 255);
			for (int y = 0; y < 4; y++) {
				for (int x = 0; x < 4; x++) {
					c.src[size_t(y * 5 + x) * 2] = uint8_t(x + y * 4);
					c.src[size_t(y * 5 + x) * 2 + 1] = 0;
				}
			}
			c.expected = {3, 0, 5, 0, 11, 0, 13, 0};
		}
		std::vector<uint8_t> dst(c.expected.size(), 0xEE);
		reduce_box_2x2(c.src.data(), dst.data(), c.w, c.h);
		EXPECT_EQ(dst, c.expected) << c.w << "x" << c.h;
	}
}

} // namespace test_image_resample_local
