#include "modules/tinyexr/image_saver_tinyexr.h"

#include "core/io/image_half.h"
#include "modules/tinyexr/image_loader_tinyexr.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <tinyexr.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_image_saver_tinyexr_local {

// The channel names and pixel types of a written file, read back by the kit.
struct ParsedEXR {
	std::vector<std::string> names;
	std::vector<int> types;
	int compression = -1;
};

ParsedEXR parse(const Vector<uint8_t> &p_bytes) {
	ParsedEXR parsed;
	EXRVersion version;
	EXRHeader header;
	InitEXRHeader(&header);
	const char *err = nullptr;
	if (ParseEXRVersionFromMemory(&version, p_bytes.ptr(), size_t(p_bytes.size())) != TINYEXR_SUCCESS ||
		ParseEXRHeaderFromMemory(&header, &version, p_bytes.ptr(), size_t(p_bytes.size()), &err) != TINYEXR_SUCCESS) {
		return parsed;
	}
	for (int i = 0; i < header.num_channels; i++) {
		parsed.names.push_back(header.channels[i].name);
		parsed.types.push_back(header.pixel_types[i]);
	}
	parsed.compression = header.compression_type;
	FreeEXRHeader(&header);
	return parsed;
}

Ref<Image> from_floats(Image::Format p_format, const std::vector<float> &p_values, int p_w = 2) {
	Vector<uint8_t> data;
	data.resize(int64_t(p_values.size() * 4));
	memcpy(data.ptrw(), p_values.data(), p_values.size() * 4);
	return Image::create_from_data(p_w, 1, false, p_format, data);
}

Ref<Image> read_back(const Vector<uint8_t> &p_bytes) {
	return _tinyexr_mem_loader_func(p_bytes.ptr(), int(p_bytes.size()));
}

TEST(ImageSaverTinyEXR, BytesBecomeHalfChannelsInReverseOrder) {
	Vector<uint8_t> rgba;
	for (uint8_t v : {255, 0, 51, 102, 0, 255, 255, 255}) {
		rgba.push_back(v);
	}
	const Vector<uint8_t> bytes =
			save_exr_buffer(Image::create_from_data(2, 1, false, Image::FORMAT_RGBA8, rgba), false, false, -1.0f);
	const ParsedEXR parsed = parse(bytes);
	EXPECT_EQ(parsed.names, (std::vector<std::string>{"A", "B", "G", "R"}));
	EXPECT_EQ(parsed.types, (std::vector<int>(4, TINYEXR_PIXELTYPE_HALF)));
	EXPECT_EQ(parsed.compression, TINYEXR_COMPRESSIONTYPE_PIZ);
	const Ref<Image> back = read_back(bytes);
	ASSERT_TRUE(back.is_valid());
	EXPECT_EQ(back->get_format(), Image::FORMAT_RGBAH);
	const Color first = back->get_pixel(0, 0);
	EXPECT_EQ(first.r, 1.0f);
	EXPECT_EQ(first.b, ImageHalf::to_float(ImageHalf::from_float(51 / 255.0f)));
}

TEST(ImageSaverTinyEXR, ClampsApplyOnlyWhenAsked) {
	const Ref<Image> image = from_floats(Image::FORMAT_RGF, {-2.0f, 0.5f, 3.0f, 1.0f});
	const Ref<Image> plain = read_back(save_exr_buffer(image, false, false, -1.0f));
	ASSERT_TRUE(plain.is_valid());
	EXPECT_TRUE(plain->get_data() == image->get_data());
	const Ref<Image> clamped = read_back(save_exr_buffer(image, false, true, 1.0f));
	ASSERT_TRUE(clamped.is_valid());
	EXPECT_EQ(clamped->get_pixel(0, 0), Color(0.0f, 0.5f, 0.0f));
	EXPECT_EQ(clamped->get_pixel(1, 0), Color(1.0f, 1.0f, 0.0f));
}

TEST(ImageSaverTinyEXR, GrayscaleAndUnsupportedFormats) {
	Vector<uint8_t> grey;
	grey.push_back(255);
	grey.push_back(0);
	EXPECT_EQ(parse(save_exr_buffer(Image::create_from_data(2, 1, false, Image::FORMAT_R8, grey), true, false, -1.0f))
					  .names,
			  std::vector<std::string>{"Y"});
	ErrorCapture capture;
	EXPECT_TRUE(save_exr_buffer(Image::create_empty(2, 2, false, Image::FORMAT_RGB8), true, false, -1.0f).is_empty());
	EXPECT_EQ(capture.get_errors().back().error,
			  "Condition \"p_grayscale && channel_count != 1\" is true. Returning: Vector<uint8_t>()");
	for (Image::Format format :
		 {Image::FORMAT_RGBA4444, Image::FORMAT_RGB565, Image::FORMAT_RGBE9995, Image::FORMAT_DXT1}) {
		EXPECT_TRUE(save_exr_buffer(Image::create_empty(4, 4, false, format), false, false, -1.0f).is_empty());
		EXPECT_EQ(capture.get_prints().back().text,
				  "Image format not supported for saving as EXR. Consider saving as PNG.");
	}
}

class ImageSaverTinyEXRFile : public TempDirTest {};

TEST_F(ImageSaverTinyEXRFile, FailedSaveKeepsTheOldFile) {
	const std::string path = path_of("kept.exr").string();
	std::ofstream(path, std::ios::binary) << "old";
	ErrorCapture capture;
	EXPECT_EQ(save_exr(String::from_utf8(path.c_str()), Image::create_empty(2, 2, false, Image::FORMAT_RGB565), false,
					   false, -1.0f),
			  ERR_FILE_CANT_WRITE);
	EXPECT_EQ(capture.get_prints().back().text, "Saving EXR failed.");
	std::ifstream in(path, std::ios::binary);
	EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");

	const Ref<Image> image = from_floats(Image::FORMAT_RF, {1.5f, 2.5f});
	ASSERT_EQ(save_exr(String::from_utf8(path.c_str()), image, false, false, -1.0f), OK);
	std::ifstream written(path, std::ios::binary);
	const std::string bytes(std::istreambuf_iterator<char>(written), {});
	Vector<uint8_t> file;
	for (char c : bytes) {
		file.push_back(uint8_t(c));
	}
	EXPECT_TRUE(read_back(file)->get_data() == image->get_data());
}

} // namespace test_image_saver_tinyexr_local
