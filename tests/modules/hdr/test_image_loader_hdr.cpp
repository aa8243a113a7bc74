#include "modules/hdr/image_loader_hdr.h"

#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_image_loader_hdr_local {

const std::string HEADER = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n";

struct HDRResult {
	Error error;
	Ref<Image> image;
};

HDRResult load(const std::string &p_file, uint32_t p_flags = ImageFormatLoader::FLAG_NONE) {
	std::vector<uint8_t> bytes(p_file.begin(), p_file.end());
	bytes.reserve(1);
	Ref<FileAccessMemory> file;
	file.instantiate();
	file->open_buffer(bytes.data(), bytes.size());
	Ref<ImageLoaderHDR> loader;
	loader.instantiate();
	HDRResult result;
	result.image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
	result.error = loader->load_image(result.image, file, p_flags, 1.0f);
	return result;
}

uint32_t word(const Ref<Image> &p_image, int p_index) {
	uint32_t w;
	memcpy(&w, p_image->get_data().ptr() + p_index * 4, 4);
	return w;
}

TEST(ImageLoaderHDR, RepacksPixelsAndComputesOthers) {
	HDRResult r = load(HEADER + "-Y 1 +X 1\n" + std::string("\x80\x40\x20\x81", 4));
	ASSERT_EQ(r.error, OK);
	EXPECT_EQ(r.image->get_format(), Image::FORMAT_RGBE9995);
	EXPECT_EQ(word(r.image, 0), 0x81010100u);
	EXPECT_EQ(r.image->get_pixel(0, 0), Color(1.0f, 0.5f, 0.25f));

	r = load(HEADER + "-Y 1 +X 2\n" + std::string("\x80\x40\x20\x81\x10\x10\x10\x00", 8), 0);
	ASSERT_EQ(r.error, OK);
	EXPECT_EQ(word(r.image, 1), 0u);

	// Forced linear goes through the computed branch: 256/255 before the sRGB curve.
	r = load(HEADER + "-Y 1 +X 1\n" + std::string("\x80\x40\x20\x81", 4), ImageFormatLoader::FLAG_FORCE_LINEAR);
	ASSERT_EQ(r.error, OK);
	EXPECT_NEAR(r.image->get_pixel(0, 0).r, 1.0116f, 0.01f);
}

TEST(ImageLoaderHDR, RunLengthScanlinesAndFlatNarrowPictures) {
	// Width 8, one run-length scanline: packets 0x85 0x40 + 0x03 1 2 3 in the red plane.
	std::string rle("\x02\x02\x00\x08", 4);
	rle += std::string("\x85\x40\x03\x01\x02\x03", 6);
	rle += std::string("\x88\x00", 2) + std::string("\x88\x00", 2) + std::string("\x88\x81", 2);
	ErrorCapture capture;
	HDRResult r = load("#?RGBE\n# made by hand\nEXPOSURE=1.0\n\n-Y 1 +X 8\n" + rle);
	ASSERT_EQ(r.error, OK);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Ignoring unsupported header information in HDR: EXPOSURE=1.0."});
	EXPECT_EQ(word(r.image, 0), 0x80000080u);
	EXPECT_EQ(word(r.image, 7), 0x80000006u);

	// Seven wide: flat even when the bytes start like a run-length scanline.
	std::string flat("\x02\x02\x00\x07", 4);
	flat += std::string(24, '\0');
	r = load(HEADER + "-Y 1 +X 7\n" + flat);
	ASSERT_EQ(r.error, OK);
	EXPECT_EQ(r.image->get_width(), 7);
}

TEST(ImageLoaderHDR, DamagedAndHostileFilesAreRefused) {
	const struct {
		const char *name;
		std::string file;
		Error error;
	} cases[] = {
			{"magic", "#?PICTURE\n\n-Y 1 +X 1\n0000", ERR_FILE_UNRECOGNIZED},
			{"xyze", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n0000", ERR_FILE_UNRECOGNIZED},
			{"no header end", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", ERR_FILE_UNRECOGNIZED},
			{"bottom-up", HEADER + "+Y 10 +X 10\n", ERR_FILE_CORRUPT},
			{"huge", HEADER + "-Y 100000 +X 100000\n", ERR_FILE_CORRUPT},
			{"negative", HEADER + "-Y -5 +X 4\n", ERR_FILE_CORRUPT},
			{"short pixels", HEADER + "-Y 2 +X 2\n" + std::string(12, '\x40'), ERR_FILE_CORRUPT},
			{"scanline length", HEADER + "-Y 1 +X 8\n" + std::string("\x02\x02\x00\x09", 4), ERR_FILE_CORRUPT},
			{"zero count", HEADER + "-Y 1 +X 8\n" + std::string("\x02\x02\x00\x08\x00", 5), ERR_FILE_CORRUPT},
			{"overrun", HEADER + "-Y 1 +X 8\n" + std::string("\x02\x02\x00\x08\x89\x01", 6), ERR_FILE_CORRUPT},
			{"truncated plane", HEADER + "-Y 1 +X 8\n" + std::string("\x02\x02\x00\x08\x08\x01", 6), ERR_FILE_CORRUPT},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		const HDRResult r = load(c.file);
		EXPECT_EQ(r.error, c.error) << c.name;
		EXPECT_EQ(r.image->get_format(), Image::FORMAT_L8) << c.name;
	}
}

} // namespace test_image_loader_hdr_local
