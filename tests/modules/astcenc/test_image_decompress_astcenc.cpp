#include "modules/astcenc/image_decompress_astcenc.h"

#include "core/io/image.h"
#include "modules/astcenc/register_types.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_image_decompress_astcenc_local {

using Bytes = std::vector<uint8_t>;

// A constant-colour block: block mode 0x1FC, the HDR bit, no extent, then four 16-bit channels
// (UNORM16 for LDR, half floats for HDR).
Bytes constant_block(bool p_hdr, uint16_t p_r, uint16_t p_g, uint16_t p_b, uint16_t p_a) {
	Bytes block = {0xFC, uint8_t(p_hdr ? 0xFF : 0xFD), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
	for (uint16_t v : {p_r, p_g, p_b, p_a}) {
		block.push_back(uint8_t(v & 0xFF));
		block.push_back(uint8_t(v >> 8));
	}
	return block;
}

Ref<Image> make(int p_w, int p_h, bool p_mipmaps, Image::Format p_format, const Bytes &p_block) {
	const int64_t size = Image::get_image_data_size(p_w, p_h, p_format, p_mipmaps);
	Vector<uint8_t> data;
	data.resize(size);
	for (int64_t ofs = 0; ofs < size; ofs += 16) {
		memcpy(data.ptrw() + ofs, p_block.data(), 16);
	}
	return Image::create_from_data(p_w, p_h, p_mipmaps, p_format, data);
}

class ImageDecompressAstcenc : public ::testing::Test {
protected:
	void SetUp() override { initialize_astcenc_module(MODULE_INITIALIZATION_LEVEL_SCENE); }
	void TearDown() override { uninitialize_astcenc_module(MODULE_INITIALIZATION_LEVEL_SCENE); }
};

TEST_F(ImageDecompressAstcenc, LowDynamicRangeBlocksBecomeRGBA8) {
	for (Image::Format format : {Image::FORMAT_ASTC_4x4, Image::FORMAT_ASTC_8x8}) {
		Ref<Image> image = make(8, 8, true, format, constant_block(false, 0xFFFF, 0, 0xFFFF, 0xFFFF));
		ASSERT_EQ(image->decompress(), OK);
		EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);
		EXPECT_TRUE(image->has_mipmaps());
		const Vector<uint8_t> data = image->get_data();
		for (int64_t i = 0; i < data.size(); i += 4) {
			ASSERT_EQ(Bytes(data.ptr() + i, data.ptr() + i + 4), (Bytes{255, 0, 255, 255})) << i;
		}
	}
}

TEST_F(ImageDecompressAstcenc, HighDynamicRangeBlocksBecomeHalfFloats) {
	for (Image::Format format : {Image::FORMAT_ASTC_4x4_HDR, Image::FORMAT_ASTC_8x8_HDR}) {
		Ref<Image> image = make(8, 8, false, format, constant_block(true, 0x4400, 0x3C00, 0, 0x3C00));
		ASSERT_EQ(image->decompress(), OK);
		EXPECT_EQ(image->get_format(), Image::FORMAT_RGBAH);
		EXPECT_EQ(image->get_pixel(7, 7), Color(4.0f, 1.0f, 0.0f, 1.0f));
	}
}

// 6x6 RGBA8 levels of 36 and 9 pixels put level 2 at byte 180: not 8-byte aligned.
TEST_F(ImageDecompressAstcenc, MisalignedLevelLeavesTheImageCompressed) {
	Ref<Image> image = make(6, 6, true, Image::FORMAT_ASTC_8x8, constant_block(false, 0, 0, 0, 0xFFFF));
	ErrorCapture capture;
	EXPECT_EQ(image->decompress(), ERR_UNAVAILABLE);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Condition \"dst_ofs % 8 != 0\" is true. Returning: false");
	EXPECT_EQ(image->get_format(), Image::FORMAT_ASTC_8x8);

	Ref<Image> single = make(6, 6, false, Image::FORMAT_ASTC_8x8, constant_block(false, 0, 0, 0, 0xFFFF));
	EXPECT_EQ(single->decompress(), OK);
}

TEST_F(ImageDecompressAstcenc, NonASTCFormatIsRefused) {
	Ref<Image> wrong = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	ErrorCapture capture;
	_decompress_astc(wrong.ptr());
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"astcenc: Cannot decompress Image with a non-ASTC format: RGBA8."});
	EXPECT_EQ(wrong->get_format(), Image::FORMAT_RGBA8);
}

} // namespace test_image_decompress_astcenc_local
