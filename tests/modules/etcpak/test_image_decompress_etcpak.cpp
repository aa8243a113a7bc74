#include "modules/etcpak/image_decompress_etcpak.h"

#include "core/io/image.h"
#include "modules/etcpak/register_types.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_image_decompress_etcpak_local {

using Bytes = std::vector<uint8_t>;

// Differential colour block: red 16 (132), green and blue 0, every pixel +2.
const Bytes COLOUR = {16 << 3, 0, 0, 0x02, 0, 0, 0, 0};
// EAC block: base 128, multiplier 2, table 13, every index 7 (+9): 146 as alpha and as 8-bit red.
const Bytes EAC = {128, 0x2D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// EAC block of constant 64.
const Bytes EAC_64 = {64, 0x0D, 0x92, 0x49, 0x24, 0x92, 0x49, 0x24};

Bytes join(const Bytes &p_a, const Bytes &p_b) {
	Bytes out = p_a;
	out.insert(out.end(), p_b.begin(), p_b.end());
	return out;
}

Ref<Image> make(Image::Format p_format, const Bytes &p_bytes) {
	Vector<uint8_t> data;
	data.resize(int64_t(p_bytes.size()));
	memcpy(data.ptrw(), p_bytes.data(), p_bytes.size());
	return Image::create_from_data(4, 4, false, p_format, data);
}

class ImageDecompressEtcpak : public ::testing::Test {
protected:
	void SetUp() override { initialize_etcpak_module(MODULE_INITIALIZATION_LEVEL_SCENE); }
	void TearDown() override { uninitialize_etcpak_module(MODULE_INITIALIZATION_LEVEL_SCENE); }
};

TEST_F(ImageDecompressEtcpak, EachFormatWritesItsChannels) {
	struct Case {
		const char *name;
		Image::Format source;
		Bytes blocks;
		Bytes pixel;
	};
	const Case cases[] = {
			{"ETC1", Image::FORMAT_ETC, COLOUR, {134, 2, 2, 255}},
			{"ETC2 RGB", Image::FORMAT_ETC2_RGB8, COLOUR, {134, 2, 2, 255}},
			{"R11", Image::FORMAT_ETC2_R11, EAC, {146, 0, 0, 255}},
			{"RG11: red block first", Image::FORMAT_ETC2_RG11, join(EAC, EAC_64), {146, 64, 0, 255}},
			{"RGBA: alpha block first", Image::FORMAT_ETC2_RGBA8, join(EAC, COLOUR), {134, 2, 2, 146}},
			{"red-alpha: alpha moves to green", Image::FORMAT_ETC2_RA_AS_RG, join(EAC, COLOUR), {134, 146, 0, 255}},
	};
	for (const Case &c : cases) {
		Ref<Image> image = make(c.source, c.blocks);
		ASSERT_EQ(image->decompress(), OK) << c.name;
		EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8) << c.name;
		const Vector<uint8_t> data = image->get_data();
		for (int i = 0; i < 16; i++) {
			EXPECT_EQ(Bytes(data.ptr() + i * 4, data.ptr() + i * 4 + 4), c.pixel) << c.name << " pixel " << i;
		}
	}
}

TEST_F(ImageDecompressEtcpak, FormatsWithoutDecoderStayCompressed) {
	for (Image::Format format : {Image::FORMAT_ETC2_RGB8A1, Image::FORMAT_ETC2_R11S, Image::FORMAT_ETC2_RG11S}) {
		Ref<Image> image = Image::create_empty(4, 4, false, format);
		ErrorCapture capture;
		EXPECT_EQ(image->decompress(), ERR_UNAVAILABLE);
		EXPECT_EQ(capture.get_shown_errors(),
				  std::vector<std::string>{"etcpak: Can't decompress image  with an unknown format: " +
										   std::string(Image::get_format_name(format).utf8().get_data()) + "."});
		EXPECT_EQ(image->get_format(), format);
	}
}

} // namespace test_image_decompress_etcpak_local
