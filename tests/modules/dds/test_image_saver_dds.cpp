#include "modules/dds/image_saver_dds.h"

#include "core/string/ustring.h"
#include "modules/dds/texture_loader_dds.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_image_saver_dds_local {

Ref<Image> make(int p_w, int p_h, bool p_mipmaps, Image::Format p_format) {
	const int64_t size = Image::get_image_data_size(p_w, p_h, p_format, p_mipmaps);
	Vector<uint8_t> data;
	data.resize(size);
	for (int64_t i = 0; i < size; i++) {
		data.set(i, uint8_t(i * 7 + 3));
	}
	return Image::create_from_data(p_w, p_h, p_mipmaps, p_format, data);
}

uint32_t word_at(const Vector<uint8_t> &p_bytes, int p_offset) {
	uint32_t v;
	memcpy(&v, p_bytes.ptr() + p_offset, 4);
	return v;
}

Ref<Image> read_back(const Vector<uint8_t> &p_bytes) {
	return load_mem_dds(p_bytes.ptr(), int(p_bytes.size()));
}

// Written and read back: the format each comes back as, with the same bytes.
TEST(ImageSaverDDS, RoundTripsThroughTheReader) {
	struct Case {
		Image::Format written, read;
	};
	const Case cases[] = {
			{Image::FORMAT_L8, Image::FORMAT_R8},
			{Image::FORMAT_RG8, Image::FORMAT_LA8},
			{Image::FORMAT_RGB8, Image::FORMAT_RGB8},
			{Image::FORMAT_RGBA8, Image::FORMAT_RGBA8},
			{Image::FORMAT_RGBA4444, Image::FORMAT_RGBA4444},
			{Image::FORMAT_RGB565, Image::FORMAT_RGB565},
			{Image::FORMAT_R16, Image::FORMAT_R16},
			{Image::FORMAT_RG16, Image::FORMAT_RG16},
			{Image::FORMAT_RGBAH, Image::FORMAT_RGBAH},
			{Image::FORMAT_RGBAF, Image::FORMAT_RGBAF},
			{Image::FORMAT_DXT5, Image::FORMAT_DXT5},
			{Image::FORMAT_RGTC_RG, Image::FORMAT_RGTC_RG},
			{Image::FORMAT_RGBE9995, Image::FORMAT_RGBE9995},
			{Image::FORMAT_BPTC_RGBFU, Image::FORMAT_BPTC_RGBFU},
			{Image::FORMAT_RGBA16I, Image::FORMAT_RGBA16I},
	};
	for (const Case &c : cases) {
		const Ref<Image> image = make(8, 4, true, c.written);
		const Ref<Image> back = read_back(save_dds_buffer(image));
		ASSERT_TRUE(back.is_valid()) << Image::get_format_name(c.written).utf8().get_data();
		EXPECT_EQ(back->get_format(), c.read);
		EXPECT_TRUE(back->has_mipmaps());
		EXPECT_TRUE(back->get_data() == image->get_data()) << Image::get_format_name(c.written).utf8().get_data();
	}
}

TEST(ImageSaverDDS, HeaderWordsFollowTheImage) {
	const Vector<uint8_t> dxt1 = save_dds_buffer(make(1, 1, false, Image::FORMAT_DXT1));
	ASSERT_EQ(dxt1.size(), 128 + 8);
	EXPECT_EQ(word_at(dxt1, 8), 0x8100fu);
	EXPECT_EQ(word_at(dxt1, 20), 8u); // linear size of one block
	EXPECT_EQ(word_at(dxt1, 84), 0x31545844u);

	const Vector<uint8_t> chain = save_dds_buffer(make(64, 32, true, Image::FORMAT_RGBA8));
	EXPECT_EQ(word_at(chain, 8), 0xa100fu);
	EXPECT_EQ(word_at(chain, 28), 7u);
	EXPECT_EQ(word_at(chain, 80), 0x41u);

	const Vector<uint8_t> bc7 = save_dds_buffer(make(4, 4, false, Image::FORMAT_BPTC_RGBA));
	ASSERT_EQ(bc7.size(), 148 + 16);
	EXPECT_EQ(word_at(bc7, 128), 98u);
	EXPECT_EQ(word_at(bc7, 140), 1u); // array size
}

class ImageSaverDDSFile : public TempDirTest {};

// Formats without a layout, and empty images, encode to nothing; the file on disk stays as it was.
TEST_F(ImageSaverDDSFile, FailedEncodingKeepsTheOldFile) {
	const std::string path = path_of("kept.dds").string();
	std::ofstream(path, std::ios::binary) << "old";
	struct Case {
		Ref<Image> image;
		std::string message;
	};
	Ref<Image> empty;
	empty.instantiate();
	const Case cases[] = {
			{make(4, 4, false, Image::FORMAT_ETC),
			 "Can't save an image in the ETC format as DDS: the format has no DDS layout."},
			{empty, "Image data size mismatch for mipmap level 0. Expected size: 1, actual size: 0."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_NE(save_dds_file(String::from_utf8(path.c_str()), c.image), OK);
		EXPECT_EQ(capture.get_shown_errors().front(), c.message);
	}
	std::ifstream in(path, std::ios::binary);
	EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");

	ASSERT_EQ(save_dds_file(String::from_utf8(path.c_str()), make(2, 2, false, Image::FORMAT_RGBA8)), OK);
	std::ifstream written(path, std::ios::binary);
	EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}).size(), 128u + 16u);
}

} // namespace test_image_saver_dds_local
