#include "modules/bcdec/image_decompress_bcdec.h"

#include "core/io/image.h"
#include "modules/bcdec/register_types.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_image_decompress_bcdec_local {

using Bytes = std::vector<uint8_t>;

// BC1 colour block: red (0xF800) and blue (0x001F) endpoints, pixels 0-3 take indices 0-3.
const Bytes RED_BLUE = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};

Bytes join(std::initializer_list<Bytes> p_parts) {
	Bytes out;
	for (const Bytes &part : p_parts) {
		out.insert(out.end(), part.begin(), part.end());
	}
	return out;
}

Ref<Image> make(int p_w, int p_h, bool p_mipmaps, Image::Format p_format, const Bytes &p_bytes) {
	Vector<uint8_t> data;
	data.resize(int64_t(p_bytes.size()));
	for (size_t i = 0; i < p_bytes.size(); i++) {
		data.set(int64_t(i), p_bytes[i]);
	}
	return Image::create_from_data(p_w, p_h, p_mipmaps, p_format, data);
}

Bytes bytes_of(const Ref<Image> &p_image, int64_t p_from, int64_t p_count) {
	const Vector<uint8_t> data = p_image->get_data();
	return Bytes(data.ptr() + p_from, data.ptr() + p_from + p_count);
}

class ImageDecompressBcdec : public ::testing::Test {
protected:
	void SetUp() override { initialize_bcdec_module(MODULE_INITIALIZATION_LEVEL_SCENE); }
	void TearDown() override { uninitialize_bcdec_module(MODULE_INITIALIZATION_LEVEL_SCENE); }
};

// One 4x4 block of each format through Image::decompress: target format and the first pixels.
TEST_F(ImageDecompressBcdec, EachFormatDecodesToItsTarget) {
	struct Case {
		const char *name;
		Image::Format source;
		Bytes block;
		Image::Format target;
		Bytes first_bytes;
	};
	const Bytes bc4 = {210, 0, 0x02, 0, 0, 0, 0, 0};						   // pixel 0 index 2: 6/7 of 210
	const Bytes bc6h = {0x03, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // mode 11, red base 0x200
	const Case cases[] = {
			{"BC1 four colours",
			 Image::FORMAT_DXT1,
			 RED_BLUE,
			 Image::FORMAT_RGBA8,
			 {255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170, 255}},
			{"BC1 three colours and transparent",
			 Image::FORMAT_DXT1,
			 {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0},
			 Image::FORMAT_RGBA8,
			 {0, 0, 255, 255, 255, 0, 0, 255, 127, 0, 127, 255, 0, 0, 0, 0}},
			{"BC2 explicit alpha",
			 Image::FORMAT_DXT3,
			 join({{0x07, 0, 0, 0, 0, 0, 0, 0}, RED_BLUE}),
			 Image::FORMAT_RGBA8,
			 {255, 0, 0, 119, 0, 0, 255, 0}},
			{"BC3 colour always four-colour",
			 Image::FORMAT_DXT5,
			 join({{255, 0, 0, 0, 0, 0, 0, 0}, {0x1F, 0x00, 0x00, 0xF8, 0x03, 0, 0, 0}}),
			 Image::FORMAT_RGBA8,
			 {170, 0, 85, 255}},
			{"BC4", Image::FORMAT_RGTC_R, bc4, Image::FORMAT_R8, {180, 210}},
			{"BC5",
			 Image::FORMAT_RGTC_RG,
			 join({bc4, {100, 100, 0, 0, 0, 0, 0, 0}}),
			 Image::FORMAT_RG8,
			 {180, 100, 210, 100}},
			{"BC7", Image::FORMAT_BPTC_RGBA, join({{0x40}, Bytes(15, 0)}), Image::FORMAT_RGBA8, {0, 0, 0, 0}},
			{"BC6H signed", Image::FORMAT_BPTC_RGBF, bc6h, Image::FORMAT_RGBH, {0xFF, 0xFB, 0, 0, 0, 0}},
			{"BC6H unsigned", Image::FORMAT_BPTC_RGBFU, bc6h, Image::FORMAT_RGBH, {0x0F, 0x3E, 0, 0, 0, 0}},
	};
	for (const Case &c : cases) {
		Ref<Image> image = make(4, 4, false, c.source, c.block);
		ASSERT_EQ(image->decompress(), OK) << c.name;
		EXPECT_EQ(image->get_format(), c.target) << c.name;
		EXPECT_EQ(bytes_of(image, 0, int64_t(c.first_bytes.size())), c.first_bytes) << c.name;
	}
}

// Levels 4x4, 2x2 and 1x1 each come from one block; the small levels keep its top-left pixels.
TEST_F(ImageDecompressBcdec, MipmapChainKeepsTopLeftPixelsOfSmallLevels) {
	const Bytes level1 = {0x00, 0xF8, 0x1F, 0x00, 0x04, 0x0E, 0x00, 0x00}; // pixels 1, 4, 5: indices 1, 2, 3
	const Bytes level2 = {0x00, 0xF8, 0x1F, 0x00, 0x01, 0x00, 0x00, 0x00};
	Ref<Image> image = make(4, 4, true, Image::FORMAT_DXT1, join({RED_BLUE, level1, level2}));
	ASSERT_EQ(image->decompress(), OK);
	EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);
	EXPECT_TRUE(image->has_mipmaps());
	ASSERT_EQ(image->get_data_size(), 84);
	EXPECT_EQ(bytes_of(image, 64, 16), (Bytes{255, 0, 0, 255, 0, 0, 255, 255, 170, 0, 85, 255, 85, 0, 170, 255}));
	EXPECT_EQ(bytes_of(image, 80, 4), (Bytes{0, 0, 255, 255}));
}

// 6x5 needs 2x2 blocks: the right and bottom blocks are clipped into place.
TEST_F(ImageDecompressBcdec, EdgeBlocksAreClippedToTheLevel) {
	Bytes blocks;
	for (int b = 0; b < 4; b++) {
		const uint8_t red = uint8_t(10 * (b + 1));
		blocks = join({blocks, {red, red, 0, 0, 0, 0, 0, 0}, {200, 200, 0, 0, 0, 0, 0, 0}});
	}
	Ref<Image> image = make(6, 5, false, Image::FORMAT_RGTC_RG, blocks);
	ASSERT_EQ(image->decompress(), OK);
	EXPECT_EQ(image->get_format(), Image::FORMAT_RG8);
	ASSERT_EQ(image->get_data_size(), 60);
	const Vector<uint8_t> data = image->get_data();
	for (int y = 0; y < 5; y++) {
		for (int x = 0; x < 6; x++) {
			const int block = x / 4 + 2 * (y / 4);
			EXPECT_EQ(data[(y * 6 + x) * 2], 10 * (block + 1)) << x << "," << y;
			EXPECT_EQ(data[(y * 6 + x) * 2 + 1], 200);
		}
	}
}

TEST_F(ImageDecompressBcdec, RedAlphaBlocksEndWithAlphaInGreen) {
	Ref<Image> image = make(4, 4, false, Image::FORMAT_DXT5_RA_AS_RG,
							join({{77, 77, 0, 0, 0, 0, 0, 0}, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}}));
	ASSERT_EQ(image->decompress(), OK);
	EXPECT_EQ(bytes_of(image, 0, 4), (Bytes{255, 77, 0, 255}));
}

TEST_F(ImageDecompressBcdec, UnknownFormatIsRefusedAndLeftAlone) {
	Ref<Image> image = Image::create_empty(4, 4, false, Image::FORMAT_ETC);
	ErrorCapture capture;
	image_decompress_bcdec(image.ptr());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"bcdec: Can't decompress unknown format: ETC."});
	EXPECT_EQ(image->get_format(), Image::FORMAT_ETC);
}

} // namespace test_image_decompress_bcdec_local
