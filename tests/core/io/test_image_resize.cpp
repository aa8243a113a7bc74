#include "core/io/image.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_image_resize_local {

Ref<Image> image_of(int p_width, int p_height, Image::Format p_format, const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> data;
	data.resize(int64_t(p_bytes.size()));
	memcpy(data.ptrw(), p_bytes.data(), p_bytes.size());
	return Image::create_from_data(p_width, p_height, false, p_format, data);
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

TEST(ImageResize, ChecksReportAndKeepTheImage) {
	const struct {
		int w, h;
		const char *message;
	} cases[] = {
			{0, 10, "Image width must be greater than 0."},
			{10, -1, "Image height must be greater than 0."},
			{Image::MAX_WIDTH + 1, 1, "Image width cannot be greater than 16777216 pixels."},
			{1, Image::MAX_HEIGHT + 1, "Image height cannot be greater than 16777216 pixels."},
			{65536, 65536, "Too many pixels for image, maximum is 268435456 pixels."},
	};
	Ref<Image> image = image_of(2, 1, Image::FORMAT_L8, {1, 2});
	for (const auto &c : cases) {
		ErrorCapture capture;
		image->resize(c.w, c.h);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].message, c.message);
		EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{1, 2}));
	}

	ErrorCapture capture;
	Ref<Image> empty;
	empty.instantiate();
	empty->resize(4, 4);
	Ref<Image> compressed = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	compressed->resize(8, 8);
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{
												  "Cannot resize image before creating it, use set_data() first.",
												  "Cannot resize in compressed image formats.",
										  }));
	EXPECT_EQ(compressed->get_width(), 4);
}

TEST(ImageResize, ModesPickTheirKernelPerFormat) {
	const struct {
		Image::Format format;
		Image::Interpolation mode;
		std::vector<uint8_t> src;	   // 2x1
		std::vector<uint8_t> expected; // 4x1
	} cases[] = {
			{Image::FORMAT_L8, Image::INTERPOLATE_NEAREST, {0, 255}, {0, 0, 255, 255}},
			{Image::FORMAT_L8, Image::INTERPOLATE_BILINEAR, {0, 255}, {0, 63, 191, 255}},
			{Image::FORMAT_L8, Image::INTERPOLATE_TRILINEAR, {0, 255}, {0, 63, 191, 255}},
			{Image::FORMAT_LA8, Image::INTERPOLATE_CUBIC, {100, 0, 100, 0}, {102, 0, 100, 0, 100, 0, 100, 0}},
			{Image::FORMAT_L8, Image::INTERPOLATE_LANCZOS, {0, 255}, {0, 59, 196, 255}},
			{Image::FORMAT_R16, Image::INTERPOLATE_BILINEAR, {0, 0, 255, 255}, {0, 0, 255, 63, 255, 191, 255, 255}},
	};
	for (const auto &c : cases) {
		Ref<Image> image = image_of(2, 1, c.format, c.src);
		image->resize(4, 1, c.mode);
		EXPECT_EQ(image->get_format(), c.format);
		EXPECT_EQ(bytes_of(image), c.expected) << c.mode;
	}
}

TEST(ImageResize, PackedFormatsPassThroughWiderOnesAndKeepTheirFormat) {
	const struct {
		Image::Format format, wide;
		Color color;
	} cases[] = {
			{Image::FORMAT_RGB565, Image::FORMAT_RGBA8, Color(1, 0.5f, 0, 1)},
			{Image::FORMAT_RGBA4444, Image::FORMAT_RGBA8, Color(0.2f, 0.5f, 0.7f, 0.5f)},
			{Image::FORMAT_RGBE9995, Image::FORMAT_RGBH, Color(2, 1, 0.3f)},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(2, 2, false, c.format);
		image->fill(c.color);
		// A uniform image keeps its value inside the kernel: only the two conversions show.
		Ref<Image> expected = Image::create_from_data(2, 2, false, c.format, image->get_data());
		expected->convert(c.wide);
		expected->convert(c.format);
		image->resize(3, 3, Image::INTERPOLATE_BILINEAR);
		EXPECT_EQ(image->get_format(), c.format);
		EXPECT_EQ(image->get_pixel(2, 2), expected->get_pixel(0, 0)) << c.format;
	}
}

TEST(ImageResize, SameSizeIsANoOpAndMipmapsAreRebuilt) {
	Ref<Image> image = image_of(2, 2, Image::FORMAT_L8, {0, 10, 20, 30});
	image->resize(2, 2, Image::INTERPOLATE_TRILINEAR);
	EXPECT_FALSE(image->has_mipmaps());
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{0, 10, 20, 30}));

	ASSERT_EQ(image->generate_mipmaps(), OK);
	image->resize(4, 4, Image::INTERPOLATE_NEAREST);
	ASSERT_TRUE(image->has_mipmaps());
	EXPECT_EQ(image->get_data_size(), 16 + 4 + 1);
	EXPECT_EQ(image->get_pixel(3, 3).r, 30 / 255.0f);
}

TEST(ImageResize, TrilinearBlendsTheNearestLevels) {
	// 8x8 with a chain; level 1 is 4x4 and level 2 2x2, each filled with its own value.
	Ref<Image> image = Image::create_empty(8, 8, true, Image::FORMAT_L8);
	uint8_t *bytes = image->ptrw();
	const int values[4] = {0, 100, 200, 250};
	for (int level = 0; level <= image->get_mipmap_count(); level++) {
		int64_t ofs, size;
		image->get_mipmap_offset_and_size(level, ofs, size);
		memset(bytes + ofs, values[level], size_t(size));
	}
	// Exactly one half: level 1 alone.
	Ref<Image> half = Image::create_from_data(8, 8, true, Image::FORMAT_L8, image->get_data());
	half->resize(4, 4, Image::INTERPOLATE_TRILINEAR);
	EXPECT_EQ(half->get_pixel(0, 0).r, 100 / 255.0f);

	// 3x3: level log2(8/3) = 1.415, weight 0.585 -> alpha 149 of level 1, 107 of level 2.
	Ref<Image> between = Image::create_from_data(8, 8, true, Image::FORMAT_L8, image->get_data());
	between->resize(3, 3, Image::INTERPOLATE_TRILINEAR);
	EXPECT_EQ(bytes_of(between)[0], (200 * (256 - 149) + 100 * 149) >> 8);
}

TEST(ImageResize, PowerOfTwoGrowsEachEdge) {
	const struct {
		int w, h;
		bool square;
		int new_w, new_h;
	} cases[] = {
			{100, 20, false, 128, 32},
			{100, 20, true, 128, 128},
			{64, 16, false, 64, 16},
			{64, 16, true, 64, 64},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(c.w, c.h, false, Image::FORMAT_RGBA8);
		image->resize_to_po2(c.square);
		EXPECT_EQ(image->get_width(), c.new_w);
		EXPECT_EQ(image->get_height(), c.new_h);
	}
}

} // namespace test_image_resize_local
