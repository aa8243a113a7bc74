#include "drivers/png/png_driver_common.h"

#include "core/io/image.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace test_png_driver_common_local {

// Encodes a fixture with libpng directly, so decoding is checked against the
// reference library rather than against our own encoder.
std::vector<uint8_t> reference_png(uint32_t p_width, uint32_t p_height, uint32_t p_format,
								   const std::vector<uint8_t> &p_pixels) {
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = p_width;
	image.height = p_height;
	image.format = p_format;
	png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
	std::vector<uint8_t> out(size);
	EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, p_pixels.data(), 0, nullptr));
	out.resize(size);
	return out;
}

std::vector<uint8_t> pattern(size_t p_count) {
	std::vector<uint8_t> bytes(p_count);
	for (size_t i = 0; i < p_count; i++) {
		bytes[i] = uint8_t(i * 37 + 11);
	}
	return bytes;
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

void put_u32(std::vector<uint8_t> &r_out, uint32_t p_value) {
	for (int shift = 24; shift >= 0; shift -= 8) {
		r_out.push_back(uint8_t(p_value >> shift));
	}
}

// A PNG signature and IHDR chunk announcing the given edges, with no data.
std::vector<uint8_t> header_only_png(uint32_t p_width, uint32_t p_height) {
	std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
	put_u32(out, 13);
	const size_t type_at = out.size();
	out.insert(out.end(), {'I', 'H', 'D', 'R'});
	put_u32(out, p_width);
	put_u32(out, p_height);
	out.insert(out.end(), {8, 6, 0, 0, 0});
	put_u32(out, uint32_t(crc32(0, out.data() + type_at, uInt(out.size() - type_at))));
	return out;
}

TEST(PNGDriverCommon, DecodesEachFormatFromLibpng) {
	const struct {
		uint32_t png_format;
		int channels;
		Image::Format format;
	} cases[] = {
			{PNG_FORMAT_GRAY, 1, Image::FORMAT_L8},
			{PNG_FORMAT_GA, 2, Image::FORMAT_LA8},
			{PNG_FORMAT_RGB, 3, Image::FORMAT_RGB8},
			{PNG_FORMAT_RGBA, 4, Image::FORMAT_RGBA8},
	};
	for (const auto &c : cases) {
		const std::vector<uint8_t> pixels = pattern(size_t(5 * 3 * c.channels));
		const std::vector<uint8_t> file = reference_png(5, 3, c.png_format, pixels);
		Ref<Image> image(memnew(Image));
		ASSERT_EQ(PNGDriverCommon::png_to_image(file.data(), file.size(), false, image), OK);
		EXPECT_EQ(image->get_format(), c.format);
		EXPECT_EQ(image->get_width(), 5);
		EXPECT_EQ(image->get_height(), 3);
		EXPECT_EQ(bytes_of(image), pixels);
	}
}

// A linear 16-bit file decodes to 8-bit sRGB bytes; the checksum pins libpng's reduction.
TEST(PNGDriverCommon, SixteenBitReducesToEightBits) {
	const std::vector<uint8_t> file = reference_png(4, 2, PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_LINEAR, pattern(4 * 2 * 8));
	Ref<Image> image(memnew(Image));
	ASSERT_EQ(PNGDriverCommon::png_to_image(file.data(), file.size(), false, image), OK);
	EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);
	const std::vector<uint8_t> bytes = bytes_of(image);
	ASSERT_EQ(bytes.size(), 32u);
	EXPECT_EQ(crc32(0, bytes.data(), uInt(bytes.size())), 3190165297u);
}

TEST(PNGDriverCommon, EncodeAppendsAndRoundTrips) {
	const std::vector<uint8_t> pixels = pattern(7 * 4 * 4);
	Ref<Image> image = Image::create_from_data(7, 4, false, Image::FORMAT_RGBA8, [&] {
		Vector<uint8_t> v;
		v.resize(int64_t(pixels.size()));
		memcpy(v.ptrw(), pixels.data(), pixels.size());
		return v;
	}());
	Vector<uint8_t> buffer;
	buffer.resize(4);
	memcpy(buffer.ptrw(), "PNG ", 4);
	ASSERT_EQ(PNGDriverCommon::image_to_png(image, buffer), OK);
	EXPECT_EQ(memcmp(buffer.ptr(), "PNG \x89PNG", 8), 0);
	Ref<Image> back(memnew(Image));
	ASSERT_EQ(PNGDriverCommon::png_to_image(buffer.ptr() + 4, size_t(buffer.size() - 4), false, back), OK);
	EXPECT_EQ(bytes_of(back), pixels);
}

TEST(PNGDriverCommon, CorruptInputLeavesTheImageUnchanged) {
	const std::vector<uint8_t> file = reference_png(8, 8, PNG_FORMAT_RGB, pattern(8 * 8 * 3));
	const struct {
		std::vector<uint8_t> bytes;
	} cases[] = {
			{{}},
			{std::vector<uint8_t>(file.begin(), file.begin() + long(file.size() / 2))},
			{header_only_png(20000, 20000)},
			{header_only_png(3, 3)},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_L8);
		ErrorCapture capture;
		EXPECT_EQ(PNGDriverCommon::png_to_image(c.bytes.data(), c.bytes.size(), false, image), ERR_FILE_CORRUPT);
		EXPECT_FALSE(capture.get_errors().empty());
		EXPECT_EQ(image->get_width(), 2);
		EXPECT_EQ(image->get_format(), Image::FORMAT_L8);
	}
}

TEST(PNGDriverCommon, EncodeConvertsOtherFormatsByAlpha) {
	const struct {
		Image::Format format;
		float alpha;
		Image::Format decoded;
	} cases[] = {
			{Image::FORMAT_RGBAF, 1.0f, Image::FORMAT_RGB8},
			{Image::FORMAT_RGBA4444, 1.0f, Image::FORMAT_RGB8},
			{Image::FORMAT_RG8, 1.0f, Image::FORMAT_RGB8},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(3, 2, false, c.format);
		image->set_pixel(1, 1, Color{1.0f, 0.0f, 0.0f, c.alpha});
		Vector<uint8_t> buffer;
		ASSERT_EQ(PNGDriverCommon::image_to_png(image, buffer), OK);
		EXPECT_EQ(image->get_format(), c.format);
		Ref<Image> back(memnew(Image));
		ASSERT_EQ(PNGDriverCommon::png_to_image(buffer.ptr(), size_t(buffer.size()), false, back), OK);
		EXPECT_EQ(back->get_format(), c.decoded) << c.format;
		EXPECT_EQ(back->get_pixel(1, 1).r, 1.0f) << c.format;
	}
	Ref<Image> image = Image::create_empty(2, 1, false, Image::FORMAT_LA8);
	image->set_pixel(0, 0, Color{1, 1, 1, 0.5f});
	image->convert(Image::FORMAT_RGBA8);
	EXPECT_EQ(image->detect_alpha(), Image::ALPHA_BLEND);
}

TEST(PNGDriverCommon, EncodeRefusesCompressedImages) {
	Ref<Image> image = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	Vector<uint8_t> buffer;
	ErrorCapture capture;
	EXPECT_EQ(PNGDriverCommon::image_to_png(image, buffer), FAILED);
	EXPECT_EQ(buffer.size(), 0);
}

} // namespace test_png_driver_common_local
