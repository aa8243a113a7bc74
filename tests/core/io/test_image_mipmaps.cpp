#include "core/io/image.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_image_mipmaps_local {

Ref<Image> l8_image(int p_width, int p_height, const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> data;
	data.resize(int64_t(p_bytes.size()));
	memcpy(data.ptrw(), p_bytes.data(), p_bytes.size());
	return Image::create_from_data(p_width, p_height, false, Image::FORMAT_L8, data);
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

TEST(ImageMipmaps, AveragesRoundHalfUpAndSkipTheOddColumn) {
	const struct {
		int w, h;
		std::vector<uint8_t> level0;
		std::vector<uint8_t> chain;
	} cases[] = {
			{2, 2, {0, 0, 0, 1}, {0}},
			{2, 2, {0, 1, 1, 1}, {1}},
			{2, 2, {1, 1, 2, 2}, {2}},
			{1, 4, {10, 20, 30, 40}, {15, 35, 25}},
			{5, 3, {8, 4, 0, 0, 255, 4, 0, 0, 0, 255, 99, 99, 99, 99, 255}, {4, 0, 2}},
	};
	for (const auto &c : cases) {
		Ref<Image> image = l8_image(c.w, c.h, c.level0);
		ASSERT_EQ(image->generate_mipmaps(), OK);
		EXPECT_TRUE(image->has_mipmaps());
		const std::vector<uint8_t> bytes = bytes_of(image);
		EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(c.level0.size()), bytes.end()), c.chain)
				<< c.w << "x" << c.h;
	}
}

TEST(ImageMipmaps, ReducesEveryComponentKind) {
	Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_RGBAF);
	image->set_pixel(0, 0, Color{1, 0, 0, 1});
	image->set_pixel(1, 1, Color{0, 1, 0, 1});
	ASSERT_EQ(image->generate_mipmaps(), OK);
	image->shrink_x2();
	const Color c = image->get_pixel(0, 0);
	EXPECT_EQ(c.r, 0.25f);
	EXPECT_EQ(c.g, 0.25f);
	EXPECT_EQ(c.a, 0.5f);

	for (const Image::Format format : {Image::FORMAT_RGBAH, Image::FORMAT_RGBA16, Image::FORMAT_RGBA4444}) {
		image = Image::create_empty(2, 2, false, format);
		image->set_pixel(0, 0, Color{1, 1, 1, 1});
		image->set_pixel(1, 0, Color{1, 1, 1, 1});
		image->shrink_x2();
		EXPECT_EQ(image->get_width(), 1) << format;
		EXPECT_NEAR(image->get_pixel(0, 0).r, 0.5, 0.04) << format;
	}
}

TEST(ImageMipmaps, ClearAndShrink) {
	Ref<Image> image = Image::create_empty(8, 8, false, Image::FORMAT_RGBA8);
	image->set_pixel(3, 5, Color{1, 1, 1, 1});
	ASSERT_EQ(image->generate_mipmaps(), OK);
	const std::vector<uint8_t> old = bytes_of(image);
	image->shrink_x2();
	EXPECT_EQ(image->get_width(), 4);
	EXPECT_TRUE(image->has_mipmaps());
	EXPECT_EQ(bytes_of(image), std::vector<uint8_t>(old.begin() + 8 * 8 * 4, old.end()));
	image->clear_mipmaps();
	EXPECT_FALSE(image->has_mipmaps());
	EXPECT_EQ(image->get_data_size(), 4 * 4 * 4);

	image = l8_image(4, 1, {1, 2, 3, 4});
	ErrorCapture capture;
	image->shrink_x2();
	EXPECT_EQ(image->get_width(), 4);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_NE(capture.get_errors()[0].error.find("data.is_empty() || new_data.is_empty()"), std::string::npos);

	image = l8_image(1, 1, {7});
	image->generate_mipmaps();
	image->shrink_x2();
	EXPECT_EQ(bytes_of(image), std::vector<uint8_t>{7});
}

TEST(ImageMipmaps, RefusesCompressedAndEmptyImages) {
	ErrorCapture capture;
	Ref<Image> empty(memnew(Image));
	EXPECT_EQ(empty->generate_mipmaps(), ERR_UNCONFIGURED);
	EXPECT_EQ(Image::create_empty(4, 4, false, Image::FORMAT_DXT1)->generate_mipmaps(), ERR_UNAVAILABLE);
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].message, "Cannot generate mipmaps with width or height equal to 0.");
	EXPECT_EQ(capture.get_errors()[1].message, "Cannot generate mipmaps from compressed image formats.");
}

} // namespace test_image_mipmaps_local
