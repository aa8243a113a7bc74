#include "core/io/image.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_image_convert_local {

Ref<Image> one_pixel(Image::Format p_format, const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> data;
	data.resize(int64_t(p_bytes.size()));
	memcpy(data.ptrw(), p_bytes.data(), p_bytes.size());
	return Image::create_from_data(1, 1, false, p_format, data);
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

TEST(ImageConvert, FormatPairs) {
	const struct {
		Image::Format from;
		std::vector<uint8_t> source;
		Image::Format to;
		std::vector<uint8_t> expected;
	} cases[] = {
			{Image::FORMAT_LA8, {100, 7}, Image::FORMAT_RG8, {100, 100}},
			{Image::FORMAT_RGB8, {0, 0, 255}, Image::FORMAT_L8, {18}},
			{Image::FORMAT_RGB8, {255, 255, 255}, Image::FORMAT_L8, {255}},
			{Image::FORMAT_R8, {200}, Image::FORMAT_L8, {43}},
			{Image::FORMAT_RGBA8, {1, 2, 3, 4}, Image::FORMAT_LA8, {2, 4}},
			{Image::FORMAT_R8, {9}, Image::FORMAT_RGBA8, {9, 0, 0, 255}},
			{Image::FORMAT_RGBF, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}, Image::FORMAT_L8, {255}},
			{Image::FORMAT_RG16, {1, 2, 3, 4}, Image::FORMAT_RGBA16, {1, 2, 3, 4, 0, 0, 0xFF, 0xFF}},
			{Image::FORMAT_RG16, {1, 2, 3, 4}, Image::FORMAT_R16, {1, 2}},
			{Image::FORMAT_R16I, {7, 0}, Image::FORMAT_RGBA16I, {7, 0, 0, 0, 0, 0, 1, 0}},
			{Image::FORMAT_RGBAH, {1, 0, 2, 0, 3, 0, 4, 0}, Image::FORMAT_RGH, {1, 0, 2, 0}},
			{Image::FORMAT_RH, {0, 0x3C}, Image::FORMAT_RGBAH, {0, 0x3C, 0, 0, 0, 0, 0, 0x3C}},
			{Image::FORMAT_RF,
			 {0, 0, 0x80, 0x3F},
			 Image::FORMAT_RGBAF,
			 {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
			{Image::FORMAT_RGB565, {0xFF, 0xFF}, Image::FORMAT_RGBA8, {255, 255, 255, 255}},
			{Image::FORMAT_R16, {0xFF, 0xFF}, Image::FORMAT_R16I, {1, 0}},
			{Image::FORMAT_RGBA8, {128, 0, 255, 255}, Image::FORMAT_RGBAH, {0x04, 0x38, 0, 0, 0, 0x3C, 0, 0x3C}},
	};
	for (const auto &c : cases) {
		Ref<Image> image = one_pixel(c.from, c.source);
		image->convert(c.to);
		EXPECT_EQ(image->get_format(), c.to) << c.from << "->" << c.to;
		EXPECT_EQ(bytes_of(image), c.expected) << c.from << "->" << c.to;
	}
}

TEST(ImageConvert, HalfRoundTripTruncates) {
	Ref<Image> image = one_pixel(Image::FORMAT_RGBA8, {0, 77, 255, 1});
	image->convert(Image::FORMAT_RGBAH);
	image->convert(Image::FORMAT_RGBA8);
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{0, 76, 255, 0}));
}

TEST(ImageConvert, ConvertsEveryMipLevel) {
	Ref<Image> image = Image::create_empty(4, 2, true, Image::FORMAT_RGBA8);
	const int64_t last = image->get_mipmap_offset(image->get_mipmap_count());
	image->set_pixel(0, 0, Color{1, 0, 0, 1});
	Vector<uint8_t> data = image->get_data();
	data.ptrw()[last] = 200;
	image->set_data(4, 2, true, Image::FORMAT_RGBA8, data);
	image->convert(Image::FORMAT_RGB8);
	EXPECT_TRUE(image->has_mipmaps());
	EXPECT_EQ(image->get_data_size(), 4 * 2 * 3 + 2 * 3 + 3);
	EXPECT_EQ(image->get_data()[image->get_mipmap_offset(image->get_mipmap_count())], 200);
	EXPECT_EQ(image->get_data()[0], 255);
}

TEST(ImageConvert, RefusesCompressedAndBadFormats) {
	Ref<Image> image = one_pixel(Image::FORMAT_RGBA8, {1, 2, 3, 4});
	ErrorCapture capture;
	image->convert(Image::FORMAT_DXT1);
	image->convert(Image::Format(47));
	image->convert(Image::FORMAT_RGBA8);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].message,
			  "Cannot convert to (or from) compressed formats. Use compress() and decompress() instead.");
	EXPECT_EQ(capture.get_errors()[1].message,
			  "The Image format specified (47) is out of range. See Image's Format enum.");
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{1, 2, 3, 4}));
}

} // namespace test_image_convert_local
