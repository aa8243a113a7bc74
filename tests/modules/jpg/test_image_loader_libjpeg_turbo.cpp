#include "modules/jpg/image_loader_libjpeg_turbo.h"

#include "core/io/image.h"
#include "modules/jpg/register_types.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_image_loader_libjpeg_turbo_local {

// Encodes a fixture with TurboJPEG directly, so decoding is checked against the library.
std::string reference_jpeg(int p_width, int p_height, int p_pixel_format, int p_subsamp, int p_channels) {
	std::vector<uint8_t> pixels(size_t(p_width * p_height * p_channels));
	for (size_t i = 0; i < pixels.size(); i++) {
		pixels[i] = uint8_t((i / p_channels) * 9 + (i % p_channels) * 60);
	}
	tjhandle tj = tjInitCompress();
	unsigned char *jpeg = nullptr;
	unsigned long size = 0;
	EXPECT_EQ(tjCompress2(tj, pixels.data(), p_width, 0, p_height, p_pixel_format, &jpeg, &size, p_subsamp, 90, 0), 0);
	std::string out(reinterpret_cast<const char *>(jpeg), size);
	tjFree(jpeg);
	tjDestroy(tj);
	return out;
}

uint32_t checksum(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return uint32_t(crc32(0, data.ptr(), uInt(data.size())));
}

Vector<uint8_t> vector_of(const std::string &p_bytes) {
	Vector<uint8_t> v;
	v.resize(int64_t(p_bytes.size()));
	if (!p_bytes.empty()) {
		memcpy(v.ptrw(), p_bytes.data(), p_bytes.size());
	}
	return v;
}

class ImageLoaderJPEGTest : public FileFixtureTest {
protected:
	void SetUp() override {
		FileFixtureTest::SetUp();
		initialize_jpg_module(MODULE_INITIALIZATION_LEVEL_SCENE);
	}
	void TearDown() override {
		uninitialize_jpg_module(MODULE_INITIALIZATION_LEVEL_SCENE);
		FileFixtureTest::TearDown();
	}
};

TEST_F(ImageLoaderJPEGTest, DecodesGreyAndColourToGoldenPixels) {
	const struct {
		const char *name;
		int pixel_format, subsamp, channels;
		Image::Format format;
		uint32_t crc;
	} cases[] = {
			{"grey.jpg", TJPF_GRAY, TJSAMP_GRAY, 1, Image::FORMAT_L8, 1856986015u},
			{"colour.jpeg", TJPF_RGB, TJSAMP_444, 3, Image::FORMAT_RGB8, 423458818u},
			{"bgr.jpg", TJPF_BGRX, TJSAMP_420, 4, Image::FORMAT_RGB8, 529021702u},
	};
	for (const auto &c : cases) {
		const std::string file = reference_jpeg(9, 7, c.pixel_format, c.subsamp, c.channels);
		write_bytes(c.name, file);
		Ref<Image> image = Image::load_from_file(host(c.name));
		ASSERT_TRUE(image.is_valid()) << c.name;
		// The same pixels as TurboJPEG gives when called directly.
		const bool gray = c.format == Image::FORMAT_L8;
		std::vector<uint8_t> direct(size_t(9 * 7 * (gray ? 1 : 3)));
		tjhandle tj = tjInitDecompress();
		ASSERT_EQ(tjDecompress2(tj, reinterpret_cast<const uint8_t *>(file.data()), file.size(), direct.data(), 9, 0, 7,
								gray ? TJPF_GRAY : TJPF_RGB, 0),
				  0);
		tjDestroy(tj);
		EXPECT_EQ(uint32_t(crc32(0, direct.data(), uInt(direct.size()))), c.crc);
		EXPECT_EQ(image->get_format(), c.format);
		EXPECT_EQ(image->get_width(), 9);
		EXPECT_EQ(image->get_height(), 7);
		EXPECT_EQ(checksum(image), c.crc) << c.name;
	}
}

TEST_F(ImageLoaderJPEGTest, DamagedAndHostileFilesFailWithoutChangingTheImage) {
	const std::string good = reference_jpeg(32, 32, TJPF_RGB, TJSAMP_420, 3);
	// A valid header announcing 65535 x 65535 pixels: refused before allocating.
	std::string huge = good;
	const size_t sof = huge.find("\xFF\xC0", 0, 2);
	ASSERT_NE(sof, std::string::npos);
	huge[sof + 5] = '\xFF', huge[sof + 6] = '\xFF', huge[sof + 7] = '\xFF', huge[sof + 8] = '\xFF';
	const struct {
		const char *name;
		std::string bytes;
	} cases[] = {
			{"empty.jpg", ""},
			{"header.jpg", good.substr(0, 20)},
			{"garbage.jpg", std::string(200, 'q')},
			{"huge.jpg", huge},
	};
	for (const auto &c : cases) {
		write_bytes(c.name, c.bytes);
		Ref<Image> image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
		ErrorCapture capture;
		EXPECT_EQ(image->load(host(c.name)), ERR_FILE_CORRUPT) << c.name;
		EXPECT_EQ(image->get_width(), 1);
	}
}

TEST_F(ImageLoaderJPEGTest, EncodesAtWholePercentQuality) {
	Ref<Image> image = Image::create_empty(16, 8, false, Image::FORMAT_RGBA8);
	image->fill(Color(1, 0.5f, 0.25f, 0.5f));
	const Vector<uint8_t> high = image->save_jpg_to_buffer(1.0f);
	const Vector<uint8_t> low = image->save_jpg_to_buffer(0.1f);
	ASSERT_FALSE(high.is_empty());
	ASSERT_FALSE(low.is_empty());
	EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);

	Ref<Image> back;
	back.instantiate();
	ASSERT_EQ(back->load_jpg_from_buffer(high), OK);
	EXPECT_EQ(back->get_format(), Image::FORMAT_RGB8);
	const Color c = back->get_pixel(8, 4);
	EXPECT_NEAR(c.r, 1.0f, 0.02f);
	EXPECT_NEAR(c.g, 0.5f, 0.02f);
	EXPECT_NEAR(c.b, 0.25f, 0.02f);

	for (const float quality : {0.009f, 1.5f}) {
		ErrorCapture capture;
		EXPECT_TRUE(image->save_jpg_to_buffer(quality).is_empty());
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Couldn't set jpg quality"});
	}
}

TEST_F(ImageLoaderJPEGTest, FailedSavesKeepThePreviousFile) {
	Ref<Image> image = Image::create_empty(4, 4, false, Image::FORMAT_L8);
	ASSERT_EQ(image->save_jpg(host("photo.jpg")), OK);
	const std::string before = read_bytes("photo.jpg");
	ASSERT_FALSE(before.empty());

	Ref<Image> empty;
	empty.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(empty->save_jpg(host("photo.jpg")), FAILED);
	EXPECT_EQ(read_bytes("photo.jpg"), before);
	EXPECT_NE(image->save_jpg(host("no/such/folder/photo.jpg")), OK);
}

} // namespace test_image_loader_libjpeg_turbo_local
