#include "modules/bmp/image_loader_bmp.h"

#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "modules/bmp/register_types.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace test_image_loader_bmp_local {

void put16(std::vector<uint8_t> &r_out, uint32_t p_value) {
	r_out.push_back(uint8_t(p_value));
	r_out.push_back(uint8_t(p_value >> 8));
}

void put32(std::vector<uint8_t> &r_out, uint32_t p_value) {
	put16(r_out, p_value & 0xFFFF);
	put16(r_out, p_value >> 16);
}

struct BMPSpec {
	uint32_t width, height;
	uint16_t bits;
	uint32_t compression = 0;
	uint32_t header_size = 40;
	std::vector<uint32_t> masks;  // written after the 40 header bytes
	std::vector<uint8_t> palette; // b, g, r, reserved entries
	std::vector<uint8_t> rows;	  // bottom row first, padded
	uint16_t planes = 1;
	int32_t file_size_delta = 0;
};

// Writes a bitmap file from its parts.
std::vector<uint8_t> bmp_file(const BMPSpec &p_spec) {
	std::vector<uint8_t> out = {'B', 'M'};
	// Masks follow a 40-byte header and lie inside larger ones.
	const uint32_t extra = p_spec.header_size == 40 ? uint32_t(p_spec.masks.size() * 4) : 0;
	const uint32_t offset = 14 + p_spec.header_size + extra + uint32_t(p_spec.palette.size());
	put32(out, uint32_t(int64_t(offset + p_spec.rows.size()) + p_spec.file_size_delta));
	put32(out, 0);
	put32(out, offset);
	put32(out, p_spec.header_size);
	put32(out, p_spec.width);
	put32(out, p_spec.height);
	put16(out, p_spec.planes);
	put16(out, p_spec.bits);
	put32(out, p_spec.compression);
	for (int i = 0; i < 5; i++) {
		put32(out, 0);
	}
	for (const uint32_t mask : p_spec.masks) {
		put32(out, mask);
	}
	out.resize(14 + p_spec.header_size + extra, 0);
	out.insert(out.end(), p_spec.palette.begin(), p_spec.palette.end());
	out.insert(out.end(), p_spec.rows.begin(), p_spec.rows.end());
	return out;
}

Ref<Image> decode(const std::vector<uint8_t> &p_file) {
	return _bmp_mem_loader_func(p_file.data(), int(p_file.size()));
}

std::vector<uint8_t> bytes_of(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

std::vector<uint8_t> grey_palette(int p_entries) {
	std::vector<uint8_t> palette;
	for (int i = 0; i < p_entries; i++) {
		const uint8_t v = uint8_t(i * 255 / (p_entries - 1));
		palette.insert(palette.end(), {v, uint8_t(v / 2), uint8_t(255 - v), 0});
	}
	return palette;
}

TEST(ImageLoaderBMP, DecodesEveryBitDepthTopDown) {
	const struct {
		const char *name;
		BMPSpec spec;
		std::vector<uint8_t> rgba; // top row first
	} cases[] = {
			{"24-bit with row padding",
			 {2, 2, 24, 0, 40, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
			 {9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}},
			{"32-bit keeps alpha", {1, 1, 32, 0, 40, {}, {}, {1, 2, 3, 4}}, {3, 2, 1, 4}},
			{"1-bit leftmost pixel in bit 7",
			 {3, 2, 1, 0, 40, {}, grey_palette(2), {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
			 {255, 0, 0, 255, 0, 127, 255, 255, 255, 0, 0, 255, 0, 127, 255, 255, 255, 0, 0, 255, 0, 127, 255, 255}},
			{"16-bit without masks: top bit is alpha",
			 {2, 1, 16, 0, 40, {}, {}, {0xFF, 0x7F, 0x00, 0x80, 0, 0}},
			 {255, 255, 255, 0, 0, 0, 0, 255}},
			{"16-bit 5-6-5 masks",
			 {2, 1, 16, 3, 40, {0xF800, 0x07E0, 0x001F}, {}, {0x1F, 0x00, 0x20, 0x00}},
			 {0, 0, 255, 255, 0, 4, 0, 255}},
			{"16-bit masks with an empty alpha mask",
			 {1, 1, 16, 3, 108, {0xF800, 0x07E0, 0x001F, 0}, {}, {0x00, 0xF8, 0, 0}},
			 {255, 0, 0, 255}},
			{"8-bit table after a 124-byte header",
			 {1, 1, 8, 0, 124, {}, grey_palette(256), {255, 0, 0, 0}},
			 {0, 127, 255, 255}},
	};
	for (const auto &c : cases) {
		const Ref<Image> image = decode(bmp_file(c.spec));
		ASSERT_TRUE(image.is_valid()) << c.name;
		EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);
		EXPECT_EQ(image->get_width(), int(c.spec.width));
		EXPECT_EQ(bytes_of(image), c.rgba) << c.name;
	}
}

TEST(ImageLoaderBMP, DamagedAndHostileFilesAreRefused) {
	const BMPSpec good = {4, 4, 24, 0, 40, {}, {}, std::vector<uint8_t>(48, 9)};
	BMPSpec rle = good, planes = good, small_header = good, top_down = good, huge = good, short_size = good;
	rle.compression = 1;
	planes.planes = 2;
	small_header.header_size = 12;
	top_down.height = uint32_t(-4);
	huge.width = 0x7FFFFFFF;
	short_size.file_size_delta = -int32_t(good.rows.size()) - 1;
	std::vector<uint8_t> truncated = bmp_file(good);
	truncated.resize(truncated.size() - 20);
	BMPSpec long_claim = good;
	long_claim.file_size_delta = 1 << 30; // claims a gigabyte more than the file holds
	const struct {
		const char *name;
		std::vector<uint8_t> file;
		Error error;
		const char *message;
	} cases[] = {
			{"not a bitmap", std::vector<uint8_t>(60, 'x'), ERR_INVALID_DATA, nullptr},
			{"run-length", bmp_file(rle), ERR_UNAVAILABLE, "RLE compressed BMP files are not yet supported: "},
			{"planes", bmp_file(planes), ERR_FILE_CORRUPT,
			 "Couldn't parse the BMP planes. The file is likely corrupt: "},
			{"header", bmp_file(small_header), ERR_FILE_CORRUPT,
			 "Couldn't parse the BMP info header. The file is likely corrupt: "},
			{"top-down", bmp_file(top_down), ERR_FILE_CORRUPT, nullptr},
			{"huge", bmp_file(huge), ERR_FILE_CORRUPT, nullptr},
			{"size below offset", bmp_file(short_size), ERR_FILE_CORRUPT, nullptr},
			{"truncated rows", truncated, ERR_FILE_CORRUPT, nullptr},
			{"claims more than it holds",
			 [&] {
				 std::vector<uint8_t> f = bmp_file(long_claim);
				 f.resize(f.size() - 1);
				 return f;
			 }(),
			 ERR_FILE_CORRUPT, nullptr},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
		Ref<ImageLoaderBMP> loader;
		loader.instantiate();
		Ref<FileAccessMemory> file;
		file.instantiate();
		std::vector<uint8_t> bytes = c.file;
		ASSERT_EQ(file->open_buffer(bytes.data(), bytes.size()), OK);
		ErrorCapture capture;
		EXPECT_EQ(loader->load_image(image, file, ImageFormatLoader::FLAG_NONE, 1.0f), c.error) << c.name;
		if (c.message) {
			ASSERT_FALSE(capture.get_errors().empty());
			EXPECT_EQ(capture.get_errors()[0].message.rfind(c.message, 0), 0u) << c.name;
		}
		EXPECT_EQ(image->get_format(), Image::FORMAT_L8);
		EXPECT_TRUE(decode(c.file).is_null());
	}
}

TEST(ImageLoaderBMP, ModuleInstallsTheBufferLoader) {
	initialize_bmp_module(MODULE_INITIALIZATION_LEVEL_SCENE);
	Ref<Image> image;
	image.instantiate();
	const std::vector<uint8_t> file = bmp_file({1, 1, 24, 0, 40, {}, {}, {10, 20, 30, 0}});
	Vector<uint8_t> buffer;
	buffer.resize(int64_t(file.size()));
	memcpy(buffer.ptrw(), file.data(), file.size());
	EXPECT_EQ(image->load_bmp_from_buffer(buffer), OK);
	EXPECT_EQ(bytes_of(image), (std::vector<uint8_t>{30, 20, 10, 255}));
	uninitialize_bmp_module(MODULE_INITIALIZATION_LEVEL_SCENE);
}

} // namespace test_image_loader_bmp_local
