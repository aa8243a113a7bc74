#include "drivers/png/image_loader_png.h"

#include "core/io/image.h"
#include "drivers/register_driver_types.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_image_loader_png_local {

std::string reference_png(uint32_t p_width, uint32_t p_height, uint32_t p_format,
						  const std::vector<uint8_t> &p_pixels) {
	png_image image;
	memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	image.width = p_width;
	image.height = p_height;
	image.format = p_format;
	png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
	std::string out(size, '\0');
	EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, p_pixels.data(), 0, nullptr));
	out.resize(size);
	return out;
}

std::vector<uint8_t> pattern(size_t p_count) {
	std::vector<uint8_t> bytes(p_count);
	for (size_t i = 0; i < p_count; i++) {
		bytes[i] = uint8_t(i * 53 + 7);
	}
	return bytes;
}

uint32_t checksum(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return uint32_t(crc32(0, data.ptr(), uInt(data.size())));
}

Vector<uint8_t> vector_of(const std::string &p_bytes) {
	Vector<uint8_t> v;
	v.resize(int64_t(p_bytes.size()));
	memcpy(v.ptrw(), p_bytes.data(), p_bytes.size());
	return v;
}

// The core drivers registered for one test, as start-up does.
class ImageLoaderPNGTest : public FileFixtureTest {
protected:
	void SetUp() override {
		FileFixtureTest::SetUp();
		register_core_driver_types();
	}
	void TearDown() override {
		unregister_core_driver_types();
		FileFixtureTest::TearDown();
	}
};

TEST_F(ImageLoaderPNGTest, FilesLoadThroughTheRegistry) {
	const std::vector<uint8_t> pixels = pattern(6 * 5 * 4);
	write_bytes("icon.PNG", reference_png(6, 5, PNG_FORMAT_RGBA, pixels));
	Ref<Image> image;
	image.instantiate();
	ASSERT_EQ(image->load(host("icon.PNG")), OK);
	EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);
	EXPECT_EQ(image->get_width(), 6);
	EXPECT_EQ(checksum(image), uint32_t(crc32(0, pixels.data(), uInt(pixels.size()))));

	Ref<Image> loaded = Image::load_from_file(host("icon.PNG"));
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_data(), image->get_data());
}

TEST_F(ImageLoaderPNGTest, DamagedFilesFailAndKeepTheImage) {
	const std::string good = reference_png(16, 16, PNG_FORMAT_RGB, pattern(16 * 16 * 3));
	const struct {
		const char *name;
		std::string bytes;
		Error error;
	} cases[] = {
			{"empty.png", "", ERR_FILE_CORRUPT},
			{"truncated.png", good.substr(0, good.size() / 2), ERR_FILE_CORRUPT},
			{"garbage.png", std::string(64, 'x'), ERR_FILE_CORRUPT},
			{"other.bmp", good, ERR_FILE_UNRECOGNIZED},
	};
	for (const auto &c : cases) {
		write_bytes(c.name, c.bytes);
		Ref<Image> image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
		ErrorCapture capture;
		EXPECT_EQ(image->load(host(c.name)), c.error) << c.name;
		EXPECT_EQ(image->get_width(), 1);
		EXPECT_EQ(image->get_format(), Image::FORMAT_L8);
	}
	ErrorCapture capture;
	EXPECT_TRUE(Image::load_from_file(host("missing.png")).is_null());
	EXPECT_EQ(capture.get_shown_errors().back(), "Failed to load image. Error 7");
}

TEST_F(ImageLoaderPNGTest, MemoryHooksAndPackForm) {
	const std::vector<uint8_t> pixels = pattern(3 * 2);
	const std::string png = reference_png(3, 2, PNG_FORMAT_GRAY, pixels);
	Ref<Image> image;
	image.instantiate();
	ASSERT_EQ(image->load_png_from_buffer(vector_of(png)), OK);
	EXPECT_EQ(image->get_format(), Image::FORMAT_L8);

	// The buffer constructor tries PNG first.
	Image from_bytes(reinterpret_cast<const uint8_t *>(png.data()), int(png.size()));
	EXPECT_EQ(from_bytes.get_data(), image->get_data());

	const Vector<uint8_t> packed = Image::png_packer(image);
	ASSERT_GT(packed.size(), 8);
	EXPECT_EQ(memcmp(packed.ptr(), "PNG \x89PNG", 8), 0);
	const Ref<Image> unpacked = Image::png_unpacker(packed);
	ASSERT_TRUE(unpacked.is_valid());
	EXPECT_EQ(unpacked->get_data(), image->get_data());

	ErrorCapture capture;
	EXPECT_TRUE(Image::png_unpacker(vector_of("PNG ")).is_null());
	EXPECT_TRUE(Image::png_unpacker(vector_of("PNGx" + png)).is_null());
	EXPECT_TRUE(Image::png_unpacker(vector_of("PN")).is_null());
	EXPECT_EQ(image->load_png_from_buffer(Vector<uint8_t>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(image->load_png_from_buffer(vector_of("not a png")), ERR_PARSE_ERROR);
	EXPECT_EQ(image->get_width(), 3);
	const std::vector<std::string> errors = capture.get_shown_errors();
	EXPECT_NE(std::find(errors.begin(), errors.end(),
						"Condition \"p_png[0] != 'P' || p_png[1] != 'N' || p_png[2] != 'G' || p_png[3] != ' '\" is "
						"true. Returning: Ref<Image>()"),
			  errors.end());
	EXPECT_NE(std::find(errors.begin(), errors.end(), "Condition \"p_size < 4\" is true. Returning: Ref<Image>()"),
			  errors.end());
}

TEST_F(ImageLoaderPNGTest, SavingWritesWholeFilesOnly) {
	Ref<Image> image = Image::create_empty(4, 3, false, Image::FORMAT_RGBAF);
	image->fill(Color(0, 1, 0, 1));
	ASSERT_EQ(image->save_png(host("out.png")), OK);
	EXPECT_EQ(image->get_format(), Image::FORMAT_RGBAF);
	Ref<Image> back = Image::load_from_file(host("out.png"));
	ASSERT_TRUE(back.is_valid());
	EXPECT_EQ(back->get_format(), Image::FORMAT_RGB8);
	EXPECT_EQ(back->get_pixel(3, 2), Color(0, 1, 0, 1));
	EXPECT_EQ(image->save_png_to_buffer(), vector_of(read_bytes("out.png")));

	// An image that cannot be encoded leaves the previous file as it was.
	const std::string before = read_bytes("out.png");
	Ref<Image> compressed = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	ErrorCapture capture;
	EXPECT_NE(compressed->save_png(host("out.png")), OK);
	EXPECT_EQ(read_bytes("out.png"), before);
	EXPECT_TRUE(compressed->save_png_to_buffer().is_empty());
}

} // namespace test_image_loader_png_local
