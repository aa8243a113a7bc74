#include "modules/tga/image_loader_tga.h"

#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "modules/tga/register_types.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace test_image_loader_tga_local {

struct TGASpec {
	uint8_t image_type;
	uint16_t width, height;
	uint8_t depth;
	uint8_t descriptor;
	std::vector<uint8_t> data;
	std::vector<uint8_t> palette = {}; // b, g, r entries
	uint8_t map_depth = 24;
	uint8_t id_length = 0;
};

std::vector<uint8_t> tga_file(const TGASpec &p_spec) {
	const bool mapped = p_spec.image_type == 1 || p_spec.image_type == 9;
	const uint16_t entries = uint16_t(p_spec.palette.size() / 3);
	std::vector<uint8_t> out = {p_spec.id_length,
								uint8_t(mapped ? 1 : 0),
								p_spec.image_type,
								0,
								0,
								uint8_t(entries),
								uint8_t(entries >> 8),
								p_spec.map_depth,
								0,
								0,
								0,
								0,
								uint8_t(p_spec.width),
								uint8_t(p_spec.width >> 8),
								uint8_t(p_spec.height),
								uint8_t(p_spec.height >> 8),
								p_spec.depth,
								p_spec.descriptor};
	out.insert(out.end(), p_spec.id_length, 'i');
	out.insert(out.end(), p_spec.palette.begin(), p_spec.palette.end());
	out.insert(out.end(), p_spec.data.begin(), p_spec.data.end());
	return out;
}

// Decodes through the memory hook; short files are padded to the 24 bytes every file needs.
std::vector<uint8_t> decoded(const TGASpec &p_spec) {
	std::vector<uint8_t> file = tga_file(p_spec);
	file.resize(std::max<size_t>(file.size(), 24), 0);
	const Ref<Image> image = _tga_mem_loader_func(file.data(), int(file.size()));
	if (image.is_null()) {
		return {};
	}
	const Vector<uint8_t> data = image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

TEST(ImageLoaderTGA, DescriptorOrdersRowsAndColumns) {
	// Four 32-bit pixels stored in order, red bytes 1 to 4.
	const std::vector<uint8_t> stored = {0, 0, 1, 255, 0, 0, 2, 255, 0, 0, 3, 255, 0, 0, 4, 255};
	const struct {
		uint8_t descriptor;
		std::vector<uint8_t> reds; // top row first
	} cases[] = {
			{0x28, {1, 2, 3, 4}},
			{0x08, {3, 4, 1, 2}},
			{0x18, {4, 3, 2, 1}},
			{0x38, {2, 1, 4, 3}},
	};
	for (const auto &c : cases) {
		const std::vector<uint8_t> rgba = decoded({2, 2, 2, 32, c.descriptor, stored});
		std::vector<uint8_t> reds;
		for (size_t i = 0; i < rgba.size(); i += 4) {
			reds.push_back(rgba[i]);
		}
		EXPECT_EQ(reds, c.reds) << int(c.descriptor);
	}
}

TEST(ImageLoaderTGA, PixelKindsAndRunLengthPackets) {
	const struct {
		const char *name;
		TGASpec spec;
		std::vector<uint8_t> rgba;
	} cases[] = {
			{"grey", {3, 2, 1, 8, 0x20, {7, 200}}, {7, 7, 7, 255, 200, 200, 200, 255}},
			{"mapped", {1, 2, 1, 8, 0x20, {1, 0}, {10, 20, 30, 40, 50, 60}}, {60, 50, 40, 255, 30, 20, 10, 255}},
			{"24-bit", {2, 1, 1, 24, 0x20, {1, 2, 3}}, {3, 2, 1, 255}},
			{"16-bit white", {2, 1, 1, 16, 0x21, {0xFF, 0xFF}}, {248, 248, 248, 255}},
			{"16-bit clear", {2, 1, 1, 16, 0x21, {0xFF, 0x7F}}, {248, 248, 248, 0}},
			{"16-bit without alpha bits", {2, 1, 1, 16, 0x20, {0xFF, 0x7F}}, {248, 248, 248, 255}},
			{"16-bit grey reads as colour", {3, 1, 1, 16, 0x20, {0x1F, 0x00}}, {0, 0, 248, 255}},
			{"run packet", {11, 4, 1, 8, 0x20, {0x83, 9}}, {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255}},
			{"raw packet",
			 {11, 4, 1, 8, 0x20, {0x03, 1, 2, 3, 4}},
			 {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}},
			{"mapped runs",
			 {9, 3, 1, 8, 0x20, {0x81, 1, 0x00, 0}, {10, 20, 30, 40, 50, 60}},
			 {60, 50, 40, 255, 60, 50, 40, 255, 30, 20, 10, 255}},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(decoded(c.spec), c.rgba) << c.name;
	}
}

TEST(ImageLoaderTGA, DamagedAndHostileFilesAreRefused) {
	TGASpec big_map = {1, 1, 1, 8, 0x20, std::vector<uint8_t>(8, 0), std::vector<uint8_t>(257 * 3, 0)};
	TGASpec map16 = {1, 1, 1, 8, 0x20, std::vector<uint8_t>(8, 0), std::vector<uint8_t>(6, 0), 16};
	const struct {
		const char *name;
		std::vector<uint8_t> file;
		Error error;
	} cases[] = {
			{"empty", {}, ERR_FILE_CORRUPT},
			{"19-byte grey", tga_file({3, 1, 1, 8, 0, {5}}), ERR_FILE_CORRUPT},
			{"no image", tga_file({0, 1, 1, 8, 0, std::vector<uint8_t>(8, 0)}), FAILED},
			{"257 palette entries", tga_file(big_map), FAILED},
			{"16-bit palette", tga_file(map16), FAILED},
			{"zero width", tga_file({2, 0, 1, 32, 0, std::vector<uint8_t>(8, 0)}), FAILED},
			{"odd depth", tga_file({2, 1, 1, 12, 0, std::vector<uint8_t>(8, 0)}), FAILED},
			{"id past the end",
			 [] {
				 std::vector<uint8_t> f = tga_file({2, 1, 1, 32, 0, std::vector<uint8_t>(8, 0), {}, 24, 200});
				 f.resize(30);
				 return f;
			 }(),
			 FAILED},
			{"pixels short", tga_file({2, 300, 300, 32, 0, std::vector<uint8_t>(8, 0)}), ERR_PARSE_ERROR},
			{"run past the picture", tga_file({11, 2, 1, 8, 0, {0x82, 1, 0, 0, 0, 0, 0}}), ERR_PARSE_ERROR},
			{"raw packet past the input", tga_file({11, 9, 1, 8, 0, {0x08, 1, 2, 3, 4, 5, 6}}), ERR_PARSE_ERROR},
			{"huge rle", tga_file({10, 65535, 65535, 32, 0, std::vector<uint8_t>(8, 0xFF)}), FAILED},
			{"8-bit colour", tga_file({2, 1, 1, 8, 0, std::vector<uint8_t>(8, 0)}), ERR_INVALID_DATA},
			{"index past the map", tga_file({1, 2, 1, 8, 0x20, {0, 5, 0, 0, 0, 0}, {1, 2, 3}}), ERR_FILE_CORRUPT},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
		Ref<ImageLoaderTGA> loader;
		loader.instantiate();
		Ref<FileAccessMemory> file;
		file.instantiate();
		std::vector<uint8_t> bytes = c.file;
		bytes.reserve(1); // a valid pointer even for the empty file
		ASSERT_EQ(file->open_buffer(bytes.data(), bytes.size()), OK);
		ErrorCapture capture;
		EXPECT_EQ(loader->load_image(image, file, ImageFormatLoader::FLAG_NONE, 1.0f), c.error) << c.name;
		EXPECT_EQ(image->get_format(), Image::FORMAT_L8);
	}
}

} // namespace test_image_loader_tga_local
