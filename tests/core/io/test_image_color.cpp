#include "core/io/image.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_image_color_local {

Ref<Image> rgba8(int p_width, int p_height, const std::vector<uint8_t> &p_bytes) {
	Vector<uint8_t> data;
	data.resize(int64_t(p_bytes.size()));
	memcpy(data.ptrw(), p_bytes.data(), p_bytes.size());
	return Image::create_from_data(p_width, p_height, false, Image::FORMAT_RGBA8, data);
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

TEST(ImageColor, ByteOperationsOnRGBA8) {
	using Op = void (*)(Image &);
	const struct {
		const char *name;
		Op op;
		std::vector<uint8_t> before, after;
	} cases[] = {
			{"srgb_to_linear", [](Image &p) { p.srgb_to_linear(); }, {13, 128, 12, 7}, {1, 55, 0, 7}},
			{"linear_to_srgb", [](Image &p) { p.linear_to_srgb(); }, {1, 2, 255, 1}, {12, 21, 255, 1}},
			{"premultiply", [](Image &p) { p.premultiply_alpha(); }, {255, 128, 1, 128}, {128, 64, 1, 128}},
			{"premultiply clear", [](Image &p) { p.premultiply_alpha(); }, {255, 128, 1, 0}, {0, 0, 0, 0}},
			{"premultiply opaque", [](Image &p) { p.premultiply_alpha(); }, {255, 128, 1, 255}, {255, 128, 1, 255}},
			{"ra to rg", [](Image &p) { p.convert_ra_rgba8_to_rg(); }, {10, 20, 30, 40}, {10, 40, 0, 255}},
			{"bcs identity", [](Image &p) { p.adjust_bcs(1, 1, 1); }, {0, 255, 0, 40}, {0, 255, 0, 40}},
			{"bcs grey", [](Image &p) { p.adjust_bcs(1, 1, 0); }, {255, 0, 0, 255}, {85, 85, 85, 255}},
			{"fix edges alone", [](Image &p) { p.fix_alpha_edges(); }, {1, 2, 3, 0}, {1, 2, 3, 0}},
	};
	for (const auto &c : cases) {
		Ref<Image> image = rgba8(1, 1, c.before);
		c.op(*image);
		EXPECT_EQ(bytes_of(image), c.after) << c.name;
	}
}

TEST(ImageColor, FixAlphaEdgesTakesTheFirstNearestVisiblePixel) {
	// 2x2: above (0,0) and left (0,1) both at distance 1 from the clear (1,1); above wins.
	Ref<Image> image = rgba8(2, 2, {0, 0, 0, 0, 9, 9, 9, 255, 5, 5, 5, 255, 0, 0, 0, 10});
	image->fix_alpha_edges();
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{9, 9, 9, 0, 9, 9, 9, 255, 5, 5, 5, 255, 9, 9, 9, 10}));
}

TEST(ImageColor, NormalMapsAndChannelAnalysis) {
	Ref<Image> bump = Image::create_empty(3, 3, false, Image::FORMAT_L8);
	bump->fill(Color(0.5f, 0.5f, 0.5f));
	bump->bump_map_to_normal_map();
	EXPECT_EQ(bump->get_format(), Image::FORMAT_RGBA8);
	std::vector<uint8_t> flat;
	for (int i = 0; i < 9; i++) {
		flat.insert(flat.end(), {127, 127, 255, 255});
	}
	EXPECT_EQ(bytes_of(bump), flat);

	Ref<Image> normal = rgba8(1, 1, {10, 20, 30, 40});
	normal->normal_map_to_xy();
	EXPECT_EQ(normal->get_format(), Image::FORMAT_LA8);
	EXPECT_EQ(bytes_of(normal), (std::vector<uint8_t>{20, 10}));

	const struct {
		Image::Format format;
		Color color;
		Image::CompressSource source;
		Image::UsedChannels used;
	} cases[] = {
			{Image::FORMAT_RGBA8, Color(0.5f, 0.5f, 0.5f, 0.5f), Image::COMPRESS_SOURCE_GENERIC,
			 Image::USED_CHANNELS_LA},
			{Image::FORMAT_RGB8, Color(1, 0, 0), Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_R},
			{Image::FORMAT_RGB8, Color(1, 0, 0), Image::COMPRESS_SOURCE_SRGB, Image::USED_CHANNELS_RGB},
			{Image::FORMAT_RGB8, Color(0, 1, 0), Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_RG},
			{Image::FORMAT_RGBAF, Color(0.1f, 0.2f, 0.3f, 1), Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_RGB},
			{Image::FORMAT_R8, Color(1, 0, 0), Image::COMPRESS_SOURCE_SRGB, Image::USED_CHANNELS_R},
			{Image::FORMAT_RGB8, Color(1, 0, 0), Image::COMPRESS_SOURCE_NORMAL, Image::USED_CHANNELS_RG},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(2, 2, false, c.format);
		image->fill(c.color);
		EXPECT_EQ(image->detect_used_channels(c.source), c.used) << c.format;
	}
}

TEST(ImageColor, WrongFormatsReportAndKeepTheImage) {
	Ref<Image> rgbaf = Image::create_empty(1, 1, false, Image::FORMAT_RGBAF);
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	ErrorCapture capture;
	rgbaf->srgb_to_linear();
	EXPECT_TRUE(rgbaf->rgbe_to_srgb().is_null());
	rgbaf->convert_ra_rgba8_to_rg();
	dxt->adjust_bcs(1, 1, 1);
	EXPECT_EQ(dxt->detect_used_channels(), Image::USED_CHANNELS_RGBA);
	EXPECT_EQ(dxt->get_pixel(0, 0), Color(0, 0, 0, 1));
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"format != FORMAT_RGB8 && format != FORMAT_RGBA8\" is true.",
										"Condition \"format != FORMAT_RGBE9995\" is true. Returning: Ref<Image>()",
										"Condition \"format != FORMAT_RGBA8\" is true.",
										"Cannot adjust_bcs in compressed image formats.",
										"Condition \"is_compressed()\" is true. Returning: USED_CHANNELS_RGBA",
										"Can't get_pixel() on compressed image, sorry."}));

	Ref<Image> rgbe = Image::create_empty(4, 4, true, Image::FORMAT_RGBE9995);
	rgbe->fill(Color(1, 0.5f, 0));
	const Ref<Image> srgb = rgbe->rgbe_to_srgb();
	ASSERT_TRUE(srgb.is_valid());
	EXPECT_TRUE(srgb->has_mipmaps());
	EXPECT_EQ(srgb->get_data()[1], 187); // 1.055 * 0.5^(1/2.4) - 0.055 = 0.7354 -> 187
}

} // namespace test_image_color_local
