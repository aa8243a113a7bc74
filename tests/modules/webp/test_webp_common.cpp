#include "modules/webp/webp_common.h"

#include "core/io/image.h"
#include "modules/webp/register_types.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_webp_common_local {

std::vector<uint8_t> pattern(size_t p_count) {
	std::vector<uint8_t> bytes(p_count);
	for (size_t i = 0; i < p_count; i++) {
		bytes[i] = uint8_t(i * 29 + 3);
	}
	return bytes;
}

// A lossless fixture written with libwebp directly.
std::string reference_webp(int p_width, int p_height, bool p_alpha, const std::vector<uint8_t> &p_pixels) {
	uint8_t *out = nullptr;
	const size_t size = p_alpha ? WebPEncodeLosslessRGBA(p_pixels.data(), p_width, p_height, p_width * 4, &out)
								: WebPEncodeLosslessRGB(p_pixels.data(), p_width, p_height, p_width * 3, &out);
	std::string bytes(reinterpret_cast<const char *>(out), size);
	WebPFree(out);
	return bytes;
}

Vector<uint8_t> vector_of(const std::string &p_bytes) {
	Vector<uint8_t> v;
	v.resize(int64_t(p_bytes.size()));
	if (!p_bytes.empty()) {
		memcpy(v.ptrw(), p_bytes.data(), p_bytes.size());
	}
	return v;
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

class WebPCommonTest : public FileFixtureTest {
protected:
	void SetUp() override {
		FileFixtureTest::SetUp();
		initialize_webp_module(MODULE_INITIALIZATION_LEVEL_SCENE);
	}
	void TearDown() override {
		uninitialize_webp_module(MODULE_INITIALIZATION_LEVEL_SCENE);
		FileFixtureTest::TearDown();
	}
};

TEST_F(WebPCommonTest, LosslessFilesDecodeExactly) {
	const struct {
		bool alpha;
		Image::Format format;
	} cases[] = {{false, Image::FORMAT_RGB8}, {true, Image::FORMAT_RGBA8}};
	for (const auto &c : cases) {
		const std::vector<uint8_t> pixels = pattern(size_t(7 * 5 * (c.alpha ? 4 : 3)));
		write_bytes("pic.webp", reference_webp(7, 5, c.alpha, pixels));
		Ref<Image> image = Image::load_from_file(host("pic.webp"));
		ASSERT_TRUE(image.is_valid());
		EXPECT_EQ(image->get_format(), c.format);
		EXPECT_EQ(bytes_of(image), pixels);
		const Ref<Image> unpacked = Image::webp_unpacker(vector_of(read_bytes("pic.webp")));
		ASSERT_TRUE(unpacked.is_valid());
		EXPECT_EQ(bytes_of(unpacked), pixels);
	}
}

TEST_F(WebPCommonTest, DamagedAndHostileBuffersFail) {
	const std::string good = reference_webp(8, 8, false, pattern(8 * 8 * 3));
	const struct {
		std::string bytes;
	} cases[] = {
			{good.substr(0, good.size() - 10)},
			{good.substr(0, 11)},
			{std::string("RIFF\x10\0\0\0WEBPVP8L", 16) + std::string(8, '\xFF')},
			{"\x89PNG\r\n\x1A\n0000"},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
		ErrorCapture capture;
		EXPECT_NE(image->load_webp_from_buffer(vector_of(c.bytes)), OK);
		EXPECT_EQ(image->get_width(), 1);
		EXPECT_TRUE(Image::webp_unpacker(vector_of(c.bytes)).is_null());
		EXPECT_FALSE(capture.get_errors().empty());
	}
}

TEST_F(WebPCommonTest, PackersKeepAlphaChoiceAndExactPixels) {
	Ref<Image> image = Image::create_empty(4, 4, false, Image::FORMAT_RGBAF);
	image->fill(Color(0.2f, 0.4f, 0.6f, 1.0f));
	Ref<Image> back = Image::webp_unpacker(Image::webp_lossless_packer(image));
	ASSERT_TRUE(back.is_valid());
	EXPECT_EQ(back->get_format(), Image::FORMAT_RGB8);

	// Exact mode keeps the colour under a fully transparent pixel.
	Ref<Image> clear = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	clear->fill(Color(1, 0, 1, 1));
	clear->set_pixel(2, 2, Color(0.2f, 0.6f, 0.4f, 0));
	back = Image::webp_unpacker(Image::webp_lossless_packer(clear));
	ASSERT_TRUE(back.is_valid());
	EXPECT_EQ(bytes_of(back), bytes_of(clear));

	const Vector<uint8_t> lossy = Image::webp_lossy_packer(clear, 1.5f);
	ASSERT_FALSE(lossy.is_empty());
	EXPECT_EQ(Image::webp_unpacker(lossy)->get_format(), Image::FORMAT_RGBA8);
}

TEST_F(WebPCommonTest, SavesCheckQualityAndKeepOldFilesOnFailure) {
	Ref<Image> image = Image::create_empty(5, 5, false, Image::FORMAT_RGB8);
	image->fill(Color(0, 0, 1));
	ASSERT_EQ(image->save_webp(host("a.webp")), OK);
	EXPECT_EQ(image->save_webp(host("b.webp"), false, 1.5f), OK);
	const std::string before = read_bytes("a.webp");
	EXPECT_EQ(vector_of(before), image->save_webp_to_buffer());

	ErrorCapture capture;
	EXPECT_EQ(image->save_webp(host("a.webp"), true, 1.5f), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(image->save_webp_to_buffer(true, -0.1f).is_empty());
	Ref<Image> empty;
	empty.instantiate();
	EXPECT_NE(empty->save_webp(host("a.webp")), OK);
	EXPECT_EQ(read_bytes("a.webp"), before);
	EXPECT_EQ(capture.get_shown_errors()[0], "The WebP lossy quality was set to 1.500000, which is not valid. WebP "
											 "lossy quality must be between 0.0 and 1.0 (inclusive).");
}

} // namespace test_webp_common_local
