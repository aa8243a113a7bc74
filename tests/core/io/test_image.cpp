#include "core/io/image.h"

#include "core/string/ustring.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_image_local {

uint16_t word_at(const Ref<Image> &p_image, int p_byte) {
	const Vector<uint8_t> bytes = p_image->get_data();
	return uint16_t(bytes[p_byte] | (bytes[p_byte + 1] << 8));
}

TEST(Image, SizeRuleAndMipOffsets) {
	const struct {
		int w, h;
		Image::Format format;
		bool mipmaps;
		int64_t size;
	} cases[] = {
			{1, 1, Image::FORMAT_DXT1, true, 8},		 {5, 3, Image::FORMAT_RGB8, false, 45},
			{16, 16, Image::FORMAT_ASTC_8x8, false, 64}, {16, 16, Image::FORMAT_ASTC_8x8_HDR, false, 64},
			{4, 1, Image::FORMAT_RGBA8, true, 28},		 {6, 6, Image::FORMAT_DXT5, true, 96},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Image::get_image_data_size(c.w, c.h, c.format, c.mipmaps), c.size) << c.w << "x" << c.h;
	}
	Ref<Image> image = Image::create_empty(6, 6, true, Image::FORMAT_DXT5);
	ASSERT_EQ(image->get_data_size(), 96);
	EXPECT_EQ(image->get_mipmap_count(), 2);
	EXPECT_EQ(image->get_mipmap_offset(1), 64);
	EXPECT_EQ(image->get_mipmap_offset(2), 80);
	int64_t ofs, size;
	int w, h;
	image->get_mipmap_offset_size_and_dimensions(2, ofs, size, w, h);
	EXPECT_EQ(size, 16);
	EXPECT_EQ(w, 4);
	EXPECT_EQ(h, 4);
	EXPECT_EQ(Image::create_empty(256, 64, true, Image::FORMAT_L8)->get_mipmap_count(), 8);
	EXPECT_EQ(Image::create_empty(1, 1, true, Image::FORMAT_DXT1)->get_mipmap_count(), 0);

	ErrorCapture capture;
	EXPECT_EQ(image->get_mipmap_offset(3), -1);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_NE(capture.get_errors()[0].error.find("get_mipmap_count() + 1"), std::string::npos);
}

TEST(Image, InitializeRejectsBadSizesBeforeAllocating) {
	const struct {
		int w, h;
		int format;
		const char *message;
	} cases[] = {
			{0, 4, 0, "The Image width specified (0 pixels) must be greater than 0 pixels."},
			{4, -1, 0, "The Image height specified (-1 pixels) must be greater than 0 pixels."},
			{16777217, 1, 0, "The Image width specified (16777217 pixels) cannot be greater than 16777216 pixels."},
			{1, 16777217, 0, "The Image height specified (16777217 pixels) cannot be greater than 16777216 pixels."},
			{65536, 65536, 0, "Too many pixels for Image. Maximum is 16777216x16777216 = 268435456 pixels."},
			{4, 4, 47, "The Image format specified (47) is out of range. See Image's Format enum."},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_RGBA8);
		ErrorCapture capture;
		image->initialize_data(c.w, c.h, false, Image::Format(c.format));
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].message, c.message);
		EXPECT_EQ(image->get_width(), 2);
		EXPECT_EQ(image->get_data_size(), 16);
	}
}

TEST(Image, SetDataChecksTheLength) {
	Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_L8);
	Vector<uint8_t> bytes;
	bytes.resize(21843);
	ErrorCapture capture;
	image->set_data(64, 64, true, Image::FORMAT_RGBA8, bytes);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].message, "Expected Image data size of 64x64x4 (RGBA8 with 6 mipmaps) = 21844 "
											   "bytes, got 21843 bytes instead.");
	EXPECT_EQ(image->get_width(), 2);
	bytes.resize(21844);
	image->set_data(64, 64, true, Image::FORMAT_RGBA8, bytes);
	EXPECT_EQ(image->get_width(), 64);
	EXPECT_TRUE(image->has_mipmaps());
}

TEST(Image, FormatNames) {
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_RGB565), String("RGBA5551"));
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_DXT5_RA_AS_RG), String("FORMAT_DXT5_RA_AS_RG"));
	ErrorCapture capture;
	EXPECT_EQ(Image::get_format_name(Image::FORMAT_MAX), String());
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

TEST(Image, PixelWritesTruncateAndClamp) {
	Ref<Image> image = Image::create_empty(2, 1, false, Image::FORMAT_RGBA4444);
	image->set_pixel(0, 0, Color{0.5f, 0.5f, 0.5f, 0.5f});
	EXPECT_EQ(word_at(image, 0), 0x7777);

	image = Image::create_empty(1, 1, false, Image::FORMAT_RGBA8);
	image->set_pixel(0, 0, Color{2.0f, -1.0f, 0.5f, 1.0f});
	const Vector<uint8_t> rgba = image->get_data();
	EXPECT_EQ(rgba[0], 255);
	EXPECT_EQ(rgba[1], 0);
	EXPECT_EQ(rgba[2], 127);
	EXPECT_EQ(image->get_pixel(0, 0).b, float(127 / 255.0));

	image = Image::create_empty(3, 1, false, Image::FORMAT_RH);
	const struct {
		float value;
		uint16_t half;
	} halves[] = {{1e-5f, 0}, {70000.0f, 0x7C00}, {-70000.0f, 0xFC00}, {1.0f, 0x3C00}, {65504.0f, 0x7BFF}};
	for (const auto &c : halves) {
		image->set_pixel(1, 0, Color{c.value, 0, 0, 1});
		EXPECT_EQ(word_at(image, 2), c.half) << c.value;
	}
	image->set_pixel(0, 0, Color{-2.5f, 0, 0, 1});
	EXPECT_EQ(image->get_pixel(0, 0).r, -2.5f);
}

TEST(Image, PixelRoundTripPerFormat) {
	const Color color{0.25f, 0.5f, 0.75f, 1.0f};
	for (int f = 0; f < Image::FORMAT_MAX; f++) {
		const Image::Format format = Image::Format(f);
		if (Image::is_format_compressed(format) || format == Image::FORMAT_L8 || format == Image::FORMAT_LA8 ||
			format >= Image::FORMAT_R16I) {
			continue;
		}
		Ref<Image> image = Image::create_empty(3, 2, false, format);
		image->set_pixel(2, 1, color);
		const Color back = image->get_pixel(2, 1);
		EXPECT_NEAR(back.r, color.r, 0.07) << f;
		EXPECT_EQ(image->get_pixel(0, 0).r, 0.0f) << f;
	}
	Ref<Image> image = Image::create_empty(1, 1, false, Image::FORMAT_RGBA16I);
	image->set_pixel(0, 0, Color{3.7f, 70000.0f, -4.0f, 12.0f});
	const Color back = image->get_pixel(0, 0);
	EXPECT_EQ(back.r, 3.0f);
	EXPECT_EQ(back.g, 65535.0f);
	EXPECT_EQ(back.b, 0.0f);
	EXPECT_EQ(back.a, 12.0f);
}

TEST(Image, CompressedPixelAccessFails) {
	Ref<Image> image = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	ErrorCapture capture;
	EXPECT_EQ(image->get_pixel(0, 0).a, 1.0f);
	image->set_pixel(0, 0, Color{1, 1, 1, 1});
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[0].message, "Can't get_pixel() on compressed image, sorry.");
	EXPECT_EQ(capture.get_errors()[1].message, "Can't set_pixel() on compressed image, sorry.");
}

} // namespace test_image_local
