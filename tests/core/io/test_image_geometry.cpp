#include "core/io/image.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_image_geometry_local {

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

// Numbered pixels of p_size bytes each: byte k of pixel i is i * 16 + k.
Ref<Image> numbered(int p_width, int p_height, Image::Format p_format) {
	const int px = Image::get_format_pixel_size(p_format);
	std::vector<uint8_t> bytes(size_t(p_width * p_height * px));
	for (size_t i = 0; i < bytes.size(); i++) {
		bytes[i] = uint8_t((i / px) * 16 + i % px);
	}
	return image_of(p_width, p_height, p_format, bytes);
}

TEST(ImageGeometry, QuarterTurnsPermutePixels) {
	const struct {
		int w, h;
		ClockDirection direction;
		std::vector<uint8_t> expected;
	} cases[] = {
			// [a b c / d e f]
			{3, 2, CLOCKWISE, {'d', 'a', 'e', 'b', 'f', 'c'}},
			{3, 2, COUNTERCLOCKWISE, {'c', 'f', 'b', 'e', 'a', 'd'}},
			{3, 3, CLOCKWISE, {'g', 'd', 'a', 'h', 'e', 'b', 'i', 'f', 'c'}},
			{1, 4, CLOCKWISE, {'d', 'c', 'b', 'a'}},
	};
	for (const auto &c : cases) {
		std::vector<uint8_t> letters;
		for (int i = 0; i < c.w * c.h; i++) {
			letters.push_back(uint8_t('a' + i));
		}
		Ref<Image> image = image_of(c.w, c.h, Image::FORMAT_L8, letters);
		image->rotate_90(c.direction);
		EXPECT_EQ(image->get_width(), c.h);
		EXPECT_EQ(image->get_height(), c.w);
		EXPECT_EQ(bytes_of(image), c.expected) << c.w << "x" << c.h << " " << c.direction;
	}
}

TEST(ImageGeometry, TurnsComposeForEveryPixelSize) {
	for (const Image::Format format : {Image::FORMAT_L8, Image::FORMAT_RGB8, Image::FORMAT_RGBAF}) {
		for (const int w : {4, 5, 7}) {
			Ref<Image> image = numbered(w, 3, format);
			const std::vector<uint8_t> start = bytes_of(image);
			image->rotate_90(CLOCKWISE);
			image->rotate_90(CLOCKWISE);
			Ref<Image> half = numbered(w, 3, format);
			half->rotate_180();
			EXPECT_EQ(bytes_of(image), bytes_of(half));
			image->rotate_90(COUNTERCLOCKWISE);
			image->rotate_90(COUNTERCLOCKWISE);
			EXPECT_EQ(bytes_of(image), start);
		}
	}
}

TEST(ImageGeometry, FlipsMirrorRowsAndColumns) {
	Ref<Image> image = image_of(3, 2, Image::FORMAT_LA8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
	image->flip_x();
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{5, 6, 3, 4, 1, 2, 11, 12, 9, 10, 7, 8}));
	image->flip_y();
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{11, 12, 9, 10, 7, 8, 5, 6, 3, 4, 1, 2}));

	Ref<Image> column = image_of(1, 2, Image::FORMAT_L8, {1, 2});
	column->flip_x();
	EXPECT_EQ(bytes_of(column), (std::vector<uint8_t>{1, 2}));
}

TEST(ImageGeometry, CropCopiesInsideAndZeroesOutside) {
	Ref<Image> image = numbered(4, 4, Image::FORMAT_L8);
	image->crop_from_point(2, 2, 4, 4);
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{160, 176, 0, 0, 224, 240, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
	image->crop(2, 1);
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{160, 176}));
}

TEST(ImageGeometry, ChecksReportBeforeAnyChange) {
	Ref<Image> image = numbered(4, 4, Image::FORMAT_L8);
	const std::vector<uint8_t> start = bytes_of(image);
	const struct {
		int x, y, w, h;
		const char *message;
	} cases[] = {
			{-1, 0, 1, 1, "Start x position cannot be smaller than 0."},
			{0, -1, 1, 1, "Start y position cannot be smaller than 0."},
			{0, 0, 0, 1, "Width of image must be greater than 0."},
			{0, 0, 1, 0, "Height of image must be greater than 0."},
			{0x7FFFFFFF, 0, 1, 1, "End x position cannot be greater than 16777216."},
			{0, 16777216, 1, 1, "End y position cannot be greater than 16777216."},
			{0, 0, 65536, 65536, "Too many pixels for Image. Maximum is 16777216x16777216 = 268435456 pixels."},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		image->crop_from_point(c.x, c.y, c.w, c.h);
		ASSERT_FALSE(capture.get_errors().empty());
		EXPECT_EQ(capture.get_errors()[0].message, c.message);
		EXPECT_EQ(bytes_of(image), start);
	}

	ErrorCapture capture;
	Ref<Image> compressed = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	compressed->crop(2, 2);
	compressed->rotate_90(CLOCKWISE);
	compressed->rotate_180();
	compressed->flip_x();
	compressed->flip_y();
	Ref<Image> empty;
	empty.instantiate();
	empty->rotate_90(CLOCKWISE);
	empty->flip_x();
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Cannot crop in compressed image formats.", "Cannot rotate in compressed image formats.",
					  "Cannot rotate in compressed image formats.", "Cannot flip_x in compressed image formats.",
					  "Cannot flip_y in compressed image formats.",
					  "The Image width specified (0 pixels) must be greater than 0 pixels."}));
}

TEST(ImageGeometry, MipChainsAreRebuiltFromTheNewLevelZero) {
	using Op = void (*)(Image &);
	const Op ops[] = {
			[](Image &p_image) { p_image.rotate_90(CLOCKWISE); },
			[](Image &p_image) { p_image.rotate_180(); },
			[](Image &p_image) { p_image.flip_x(); },
			[](Image &p_image) { p_image.flip_y(); },
			[](Image &p_image) { p_image.crop_from_point(1, 0, 4, 2); },
	};
	for (const Op op : ops) {
		Ref<Image> image = numbered(4, 2, Image::FORMAT_RGBA8);
		ASSERT_EQ(image->generate_mipmaps(), OK);
		op(*image);
		ASSERT_TRUE(image->has_mipmaps());
		Ref<Image> fresh = image->extract_mipmap_image(0);
		ASSERT_EQ(fresh->generate_mipmaps(), OK);
		EXPECT_EQ(bytes_of(image), bytes_of(fresh));
	}
}

} // namespace test_image_geometry_local
