#include "core/io/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_image_renormalize_local {

// A 2x2 image of one pixel value; its 1x1 mip level after generating with renormalisation.
std::vector<uint8_t> renormalized_mip(Image::Format p_format, const std::vector<uint8_t> &p_pixel) {
	Vector<uint8_t> data;
	for (int i = 0; i < 4; i++) {
		for (uint8_t b : p_pixel) {
			data.push_back(b);
		}
	}
	Ref<Image> image = Image::create_from_data(2, 2, false, p_format, data);
	EXPECT_EQ(image->generate_mipmaps(true), OK);
	const Vector<uint8_t> out = image->get_data();
	return std::vector<uint8_t>(out.ptr() + 4 * p_pixel.size(), out.ptr() + out.size());
}

std::vector<uint8_t> float_bytes(std::initializer_list<float> p_values) {
	std::vector<uint8_t> out(p_values.size() * 4);
	memcpy(out.data(), p_values.begin(), out.size());
	return out;
}

TEST(ImageRenormalize, MipLevelsKeepUnitNormals) {
	struct Case {
		Image::Format format;
		std::vector<uint8_t> pixel, expected;
	};
	const Case cases[] = {
			{Image::FORMAT_RGB8, {128, 128, 255}, {128, 128, 255}},
			{Image::FORMAT_RGB8, {128, 128, 128}, {201, 201, 201}},
			{Image::FORMAT_RGB8, {0, 0, 0}, {54, 54, 54}},
			{Image::FORMAT_RGBA8, {0, 0, 0, 7}, {54, 54, 54, 7}},
			// A zero vector after decoding stays at the middle.
			{Image::FORMAT_RGBF, float_bytes({0.5f, 0.5f, 0.5f}), float_bytes({0.5f, 0.5f, 0.5f})},
			{Image::FORMAT_RGBF, float_bytes({1.0f, 0.5f, 0.5f}), float_bytes({1.0f, 0.5f, 0.5f})},
			// Formats without three colour channels are only averaged.
			{Image::FORMAT_RG8, {0, 0}, {0, 0}},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(renormalized_mip(c.format, c.pixel), c.expected)
				<< Image::get_format_name(c.format).utf8().get_data();
	}
	// Without the flag the average is kept as it is.
	Vector<uint8_t> data;
	for (int i = 0; i < 12; i++) {
		data.push_back(128);
	}
	Ref<Image> plain = Image::create_from_data(2, 2, false, Image::FORMAT_RGB8, data);
	ASSERT_EQ(plain->generate_mipmaps(), OK);
	EXPECT_EQ(plain->get_data()[12], 128);
}

} // namespace test_image_renormalize_local
