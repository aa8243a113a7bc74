#include "core/io/image.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_image_codec_local {

Vector<uint8_t> bytes(const char *p_text) {
	Vector<uint8_t> v;
	v.resize(int64_t(strlen(p_text)));
	memcpy(v.ptrw(), p_text, strlen(p_text));
	return v;
}

// Empties every slot these tests touch and restores them afterwards, so the
// codecs other tests register are not disturbed.
class ImageCodecTest : public testing::Test {
	Image::ImageMemLoadFunc png, jpg, webp, tga;
	Image::ScalableImageMemLoadFunc svg;
	Image::SavePNGFunc save_png;
	Image::SavePNGBufferFunc save_png_buffer;
	Image::SaveWebPFunc save_webp;
	Image::ImageDecompressFunc bc, etc2;

protected:
	void SetUp() override {
		png = Image::_png_mem_loader_func, jpg = Image::_jpg_mem_loader_func, webp = Image::_webp_mem_loader_func;
		tga = Image::_tga_mem_loader_func, svg = Image::_svg_scalable_mem_loader_func;
		save_png = Image::save_png_func, save_png_buffer = Image::save_png_buffer_func;
		save_webp = Image::save_webp_func;
		bc = Image::_image_decompress_bc_func, etc2 = Image::_image_decompress_etc2_func;
		Image::_png_mem_loader_func = Image::_jpg_mem_loader_func = Image::_webp_mem_loader_func = nullptr;
		Image::_tga_mem_loader_func = nullptr;
		Image::_svg_scalable_mem_loader_func = nullptr;
		Image::save_png_func = nullptr;
		Image::save_png_buffer_func = nullptr;
		Image::save_webp_func = nullptr;
		Image::_image_decompress_bc_func = Image::_image_decompress_etc2_func = nullptr;
	}
	void TearDown() override {
		Image::_png_mem_loader_func = png, Image::_jpg_mem_loader_func = jpg, Image::_webp_mem_loader_func = webp;
		Image::_tga_mem_loader_func = tga, Image::_svg_scalable_mem_loader_func = svg;
		Image::save_png_func = save_png, Image::save_png_buffer_func = save_png_buffer;
		Image::save_webp_func = save_webp;
		Image::_image_decompress_bc_func = bc, Image::_image_decompress_etc2_func = etc2;
	}
};

// A decoder that only understands the text "ok" (a 1x1 L8 image of value 7).
Ref<Image> text_loader(const uint8_t *p_data, int p_size) {
	if (p_size != 2 || memcmp(p_data, "ok", 2) != 0) {
		return Ref<Image>();
	}
	Ref<Image> image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
	image->set_pixel(0, 0, Color(7 / 255.0f, 0, 0));
	return image;
}

// A decompressor that turns any block image into RGBA8 of the same size.
void to_rgba8(Image *p_image) {
	Ref<Image> out = Image::create_empty(p_image->get_width(), p_image->get_height(), false, Image::FORMAT_RGBA8);
	p_image->copy_internals_from(out);
}

// One that cannot decode anything.
void refuse(Image *) {}

TEST_F(ImageCodecTest, EmptySlotsFailCleanly) {
	Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_RGBA8);
	ErrorCapture capture;
	EXPECT_EQ(image->load_png_from_buffer(bytes("x")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(image->load_tga_from_buffer(Vector<uint8_t>()), ERR_UNAVAILABLE);
	EXPECT_EQ(image->load_svg_from_string(""), ERR_UNAVAILABLE);
	EXPECT_EQ(image->save_png("unused.png"), ERR_UNAVAILABLE);
	EXPECT_TRUE(image->save_png_to_buffer().is_empty());
	EXPECT_EQ(image->save_webp("unused.webp", true, 1.5f), ERR_UNAVAILABLE);
	EXPECT_EQ(image->decompress(), ERR_UNAVAILABLE);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Parameter \"p_loader\" is null.");
	EXPECT_EQ(errors[1].error, "Parameter \"_tga_mem_loader_func\" is null.");
	EXPECT_EQ(errors[1].message, "The TGA module isn't enabled. Recompile the Zorva editor or export template binary "
								 "with the `module_tga_enabled=yes` SCons option.");
	EXPECT_EQ(errors[2].error, "Parameter \"_svg_scalable_mem_loader_func\" is null.");
	EXPECT_EQ(image->get_width(), 2);
}

TEST_F(ImageCodecTest, BufferLoadersAdoptOnlyDecodedImages) {
	Image::_png_mem_loader_func = text_loader;
	Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_RGBA8);
	ErrorCapture capture;
	EXPECT_EQ(image->load_png_from_buffer(Vector<uint8_t>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(image->load_png_from_buffer(bytes("no")), ERR_PARSE_ERROR);
	EXPECT_EQ(image->get_width(), 2);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"buffer_size == 0\" is true. Returning: ERR_INVALID_PARAMETER",
										"Condition \"image.is_null()\" is true. Returning: ERR_PARSE_ERROR"}));
	EXPECT_EQ(image->load_png_from_buffer(bytes("ok")), OK);
	EXPECT_EQ(image->get_format(), Image::FORMAT_L8);
	EXPECT_EQ(image->get_data()[0], 7);

	// The buffer constructor falls through to the next decoder.
	Image::_png_mem_loader_func = nullptr;
	Image::_webp_mem_loader_func = text_loader;
	Image decoded(reinterpret_cast<const uint8_t *>("ok"), 2);
	EXPECT_EQ(decoded.get_width(), 1);
	Image unknown(reinterpret_cast<const uint8_t *>("??"), 2);
	EXPECT_TRUE(unknown.is_empty());
}

TEST_F(ImageCodecTest, DecompressReportsWhatTheHookAchieved) {
	Image::_image_decompress_bc_func = to_rgba8;
	Image::_image_decompress_etc2_func = refuse;
	Ref<Image> dxt = Image::create_empty(8, 4, false, Image::FORMAT_DXT5);
	EXPECT_EQ(dxt->decompress(), OK);
	EXPECT_EQ(dxt->get_format(), Image::FORMAT_RGBA8);
	Ref<Image> etc = Image::create_empty(8, 4, false, Image::FORMAT_ETC2_RGB8A1);
	EXPECT_EQ(etc->decompress(), ERR_UNAVAILABLE);
	EXPECT_TRUE(etc->is_compressed());
	Ref<Image> astc = Image::create_empty(8, 8, false, Image::FORMAT_ASTC_8x8);
	EXPECT_EQ(astc->decompress(), ERR_UNAVAILABLE);

	const struct {
		const char *tag;
		bool answer;
	} cases[] = {{"s3tc", true}, {"etc2", true}, {"bptc", false}, {"S3TC", false}, {"etc", false}};
	for (const auto &c : cases) {
		EXPECT_EQ(Image::has_decompressor_for_tag(c.tag), c.answer) << c.tag;
	}
}

// A compressor slot for tests: records the channels it was given.
Image::UsedChannels compressed_with = Image::USED_CHANNELS_L;
void record_bc(Image *, Image::UsedChannels p_channels) {
	compressed_with = p_channels;
}

Error failing_bptc_gpu(Image *, Image::UsedChannels, bool) {
	return FAILED;
}

TEST_F(ImageCodecTest, CompressionGoesThroughTheSlots) {
	Ref<Image> image = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	image->fill(Color(1, 0, 0, 1));
	Ref<Image> empty;
	empty.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(image->compress(Image::COMPRESS_S3TC), ERR_UNAVAILABLE);
	EXPECT_EQ(empty->compress(Image::COMPRESS_ETC2), ERR_INVALID_DATA);
	EXPECT_EQ(image->compress(Image::COMPRESS_MAX), ERR_INVALID_PARAMETER);
	EXPECT_EQ(image->_compress_from_channels(Image::COMPRESS_MAX, Image::USED_CHANNELS_RGB), ERR_INVALID_PARAMETER);
	const std::vector<CapturedError> errors = capture.get_errors();
	// The empty image is reported by the channel analysis, then by the dispatch.
	ASSERT_EQ(errors.size(), 5u);
	EXPECT_EQ(errors[0].error, "Parameter \"_image_compress_bc_func\" is null.");
	EXPECT_EQ(errors[1].error, "Condition \"data.is_empty()\" is true. Returning: USED_CHANNELS_RGBA");
	EXPECT_EQ(errors[2].error, "Condition \"data.is_empty()\" is true. Returning: ERR_INVALID_DATA");
	EXPECT_EQ(errors[3].message, "Invalid compress mode.");
	EXPECT_EQ(errors[4].error, "Method/function failed. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);

	const Image::ImageCompressChannelsFunc saved_bc = Image::_image_compress_bc_func;
	const Image::ImageCompressBPTCGPUFunc saved_gpu = Image::_image_compress_bptc_gpu_func;
	Image::_image_compress_bc_func = record_bc;
	Image::_image_compress_bptc_gpu_func = failing_bptc_gpu;
	EXPECT_EQ(image->compress(Image::COMPRESS_S3TC, Image::COMPRESS_SOURCE_SRGB), OK);
	EXPECT_EQ(compressed_with, Image::USED_CHANNELS_RGB);
	// A failing GPU compressor falls back to the CPU slot, which is empty here.
	Ref<Image> half = Image::create_empty(4, 4, false, Image::FORMAT_RGBAH);
	ErrorCapture fallback;
	EXPECT_EQ(half->compress(Image::COMPRESS_BPTC), ERR_UNAVAILABLE);
	EXPECT_EQ(fallback.get_errors()[0].error, "Parameter \"_image_compress_bptc_func\" is null.");
	Image::_image_compress_bc_func = saved_bc;
	Image::_image_compress_bptc_gpu_func = saved_gpu;
}

} // namespace test_image_codec_local
