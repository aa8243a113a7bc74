#include "modules/ktx/texture_loader_ktx.h"

#include "scene/resources/image_texture.h"
#include "tests/modules/support/texture_fixture.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace test_texture_loader_ktx_local {

using Bytes = std::vector<uint8_t>;

void put32(Bytes &p_out, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		p_out.push_back(uint8_t(p_value >> (8 * i)));
	}
}

void put64(Bytes &p_out, uint64_t p_value) {
	put32(p_out, uint32_t(p_value));
	put32(p_out, uint32_t(p_value >> 32));
}

struct KTXShape {
	uint32_t width = 2, height = 2, depth = 0, layers = 0, faces = 1;
};

// Version 1: each level as its size word, its bytes and padding to 4.
Bytes ktx1(uint32_t p_internal_format, const std::vector<Bytes> &p_levels, KTXShape p_shape = {}) {
	Bytes out = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
	for (uint32_t v : {0x04030201u, 0u, 1u, 0u, p_internal_format, 0u, p_shape.width, p_shape.height, p_shape.depth,
					   p_shape.layers, p_shape.faces, uint32_t(p_levels.size()), 0u}) {
		put32(out, v);
	}
	for (const Bytes &level : p_levels) {
		put32(out, uint32_t(level.size()));
		out.insert(out.end(), level.begin(), level.end());
		out.resize((out.size() + 3) & ~size_t(3));
	}
	return out;
}

// Version 2: header, index, a data format descriptor naming p_model, the level index, then the levels.
Bytes ktx2(uint32_t p_vk_format, const std::vector<Bytes> &p_levels, KTXShape p_shape = {}, uint8_t p_model = 1) {
	Bytes out = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32, 0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
	const uint32_t dfd_offset = uint32_t(80 + 24 * p_levels.size());
	for (uint32_t v : {p_vk_format, 1u, p_shape.width, p_shape.height, p_shape.depth, p_shape.layers, p_shape.faces,
					   uint32_t(p_levels.size()), 0u, dfd_offset, 28u, 0u, 0u}) {
		put32(out, v);
	}
	put64(out, 0), put64(out, 0);
	uint64_t data_offset = dfd_offset + 28;
	for (const Bytes &level : p_levels) {
		put64(out, data_offset), put64(out, level.size()), put64(out, level.size());
		data_offset += level.size();
	}
	put32(out, 28), put32(out, 0), put32(out, 2 | 24 << 16);
	out.insert(out.end(), {p_model, 1, 1, 0});
	put32(out, 0), put32(out, 0), put32(out, 0);
	for (const Bytes &level : p_levels) {
		out.insert(out.end(), level.begin(), level.end());
	}
	return out;
}

Ref<Image> load(const Bytes &p_file) {
	return _ktx_mem_loader_func(p_file.data(), int(p_file.size()));
}

TEST(TextureLoaderKTX, BothVersionsLoadTheirLevels) {
	const Bytes level0 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, level1 = {17, 18, 19, 20};
	for (const Bytes &file : {ktx1(0x8058, {level0, level1}), ktx2(41, {level0, level1})}) {
		Ref<Image> image = load(file);
		ASSERT_TRUE(image.is_valid());
		EXPECT_EQ(image->get_format(), Image::FORMAT_RGBA8);
		EXPECT_TRUE(image->has_mipmaps());
		Bytes expected = level0;
		expected.insert(expected.end(), level1.begin(), level1.end());
		const Vector<uint8_t> data = image->get_data();
		EXPECT_EQ(Bytes(data.ptr(), data.ptr() + data.size()), expected);
	}
}

TEST(TextureLoaderKTX, FormatTablesOfEachVersion) {
	struct Case {
		const char *name;
		Bytes file;
		Image::Format format;
	};
	const Case cases[] = {
			{"KTX2 signed BC6H", ktx2(144, {Bytes(16, 0)}, {4, 4}), Image::FORMAT_BPTC_RGBF},
			{"KTX1 ASTC 4x4 (not sRGB) reads as HDR", ktx1(0x93B0, {Bytes(16, 0)}, {4, 4}), Image::FORMAT_ASTC_4x4_HDR},
			{"KTX2 R8G8B8 UINT", ktx2(27, {Bytes(12, 0)}), Image::FORMAT_RGB8},
			{"KTX1 ETC1", ktx1(0x8D64, {Bytes(8, 0)}, {4, 4}), Image::FORMAT_ETC},
	};
	for (const Case &c : cases) {
		Ref<Image> image = load(c.file);
		ASSERT_TRUE(image.is_valid()) << c.name;
		EXPECT_EQ(image->get_format(), c.format) << c.name;
	}
	// sRGB formats come back linear: 128 through the sRGB curve.
	Ref<Image> srgb = load(ktx2(43, {Bytes(16, 128)}));
	ASSERT_TRUE(srgb.is_valid());
	EXPECT_EQ(srgb->get_data()[0], 55);
	EXPECT_EQ(srgb->get_data()[3], 128);
}

TEST(TextureLoaderKTX, LevelsOfAnotherSize) {
	ErrorCapture capture;
	// RGB8 rows of 6 bytes padded to 8.
	EXPECT_TRUE(load(ktx1(0x8051, {Bytes(16, 0)})).is_null());
	EXPECT_EQ(capture.get_shown_errors().front(), "Unsupported padded KTX texture file.");
	// Only level 1 differs: level 0 alone.
	Ref<Image> image = load(ktx1(0x8058, {Bytes(16, 0), Bytes(8, 0)}));
	ASSERT_TRUE(image.is_valid());
	EXPECT_FALSE(image->has_mipmaps());
	EXPECT_EQ(image->get_data_size(), 16);
}

TEST(TextureLoaderKTX, UnsupportedAndHostileFilesAreRefused) {
	struct Case {
		const char *name;
		Bytes file;
		std::string message;
	};
	Bytes bad_offset = ktx2(41, {Bytes(16, 0)});
	bad_offset[80] = 0xF0;
	Bytes bad_size = ktx1(0x8058, {Bytes(16, 0)});
	bad_size[64] = 0xFF, bad_size[67] = 0x7F;
	const Case cases[] = {
			{"KTX1 signed BC6H", ktx1(0x8E8E, {Bytes(16, 0)}, {4, 4}),
			 "Unsupported format 36494 of KTX1 texture file."},
			{"KTX2 R8G8B8A8 UNORM", ktx2(37, {Bytes(16, 0)}), "Unsupported format 37 of KTX2 texture file."},
			{"cube map", ktx1(0x8058, {Bytes(16, 0)}, {2, 2, 0, 0, 6}), "Unsupported cube map KTX texture file."},
			{"array", ktx2(41, {Bytes(16, 0)}, {2, 2, 0, 3, 1}), "Unsupported array KTX texture file."},
			{"volume", ktx2(41, {Bytes(16, 0)}, {2, 2, 2, 0, 1}), "Unsupported non-2D KTX texture file."},
			{"one-dimensional", ktx1(0x8058, {Bytes(8, 0)}, {2, 0, 0, 0, 1}), "Unsupported non-2D KTX texture file."},
			{"Basis data", ktx2(0, {Bytes(16, 0)}, {}, 163), "Failed to transcode KTX2 texture file."},
			{"undefined format of another model", ktx2(0, {Bytes(16, 0)}),
			 "Invalid VK_FORMAT_UNDEFINED of KTX2 texture file."},
			{"level past the end", bad_offset, "Invalid or unsupported KTX texture file."},
			{"level size past the end", bad_size, "Invalid or unsupported KTX texture file."},
			{"huge edges", ktx2(41, {Bytes(16, 0)}, {0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 1}),
			 "Invalid or unsupported KTX texture file."},
			{"no width", ktx2(41, {Bytes(16, 0)}, {0, 2, 0, 0, 1}), "Invalid or unsupported KTX texture file."},
			{"not KTX", Bytes(64, 'k'), "Invalid or unsupported KTX texture file."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_TRUE(load(c.file).is_null()) << c.name;
		ASSERT_FALSE(capture.get_shown_errors().empty()) << c.name;
		EXPECT_EQ(capture.get_shown_errors().front(), c.message) << c.name;
	}
	// Every prefix of a valid file of each version is refused.
	ErrorCapture capture;
	for (const Bytes &whole : {ktx1(0x8058, {Bytes(16, 0)}), ktx2(41, {Bytes(16, 0)})}) {
		for (size_t size = 1; size < whole.size(); size++) {
			EXPECT_TRUE(load(Bytes(whole.begin(), whole.begin() + long(size))).is_null()) << size;
		}
	}
}

class ResourceFormatKTXFile : public TextureFixture {
protected:
	String write(const char *p_name, const Bytes &p_bytes) {
		std::ofstream(path_of(p_name), std::ios::binary)
				.write(reinterpret_cast<const char *>(p_bytes.data()), std::streamsize(p_bytes.size()));
		return path_text(p_name);
	}
};

TEST_F(ResourceFormatKTXFile, LoadsAnImageTextureOfTheFilesPixels) {
	const Bytes level0 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	const struct {
		const char *name;
		Bytes file;
	} cases[] = {{"plain.ktx", ktx1(0x8058, {level0})}, {"plain.ktx2", ktx2(41, {level0})}};
	for (const auto &c : cases) {
		Error err = FAILED;
		const Ref<ImageTexture> texture = ResourceFormatKTX().load(write(c.name, c.file), String(), &err);
		ASSERT_TRUE(texture.is_valid()) << c.name;
		EXPECT_EQ(err, OK);
		EXPECT_EQ(texture->get_size(), Vector2(2, 2));
		const Vector<uint8_t> data = texture->get_image()->get_data();
		EXPECT_EQ(Bytes(data.ptr(), data.ptr() + data.size()), level0) << c.name;
	}
}

TEST_F(ResourceFormatKTXFile, RefusedFilesEndAsCorruptWithoutATexture) {
	Error err = OK;
	EXPECT_TRUE(ResourceFormatKTX().load(path_text("absent.ktx"), String(), &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	KTXShape cube;
	cube.faces = 6;
	const Bytes rgba(16, 7);
	const struct {
		const char *name;
		Bytes file;
		std::vector<std::string> errors;
	} cases[] = {
			{"cube.ktx", ktx1(0x8058, {rgba}, cube), {"Unsupported cube map KTX texture file.", "Invalid image: null"}},
			// Two levels but not the whole chain: the Image refuses the data and stays empty.
			{"short_chain.ktx2",
			 ktx2(41, {Bytes(64, 1), Bytes(16, 2)}, KTXShape{4, 4, 0, 0, 1}),
			 {"Expected Image data size of 4x4x4 (RGBA8 with 2 mipmaps) = 84 bytes, got 80 bytes instead.",
			  "Invalid image: image is empty"}},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		EXPECT_TRUE(ResourceFormatKTX().load(write(c.name, c.file), String(), &err).is_null()) << c.name;
		EXPECT_EQ(err, ERR_FILE_CORRUPT) << c.name;
		EXPECT_EQ(capture.get_shown_errors(), c.errors) << c.name;
	}
}

TEST_F(ResourceFormatKTXFile, AnswersFor2DTexturesAndKTXPaths) {
	const ResourceFormatKTX loader;
	EXPECT_TRUE(loader.handles_type("Texture2D"));
	EXPECT_TRUE(loader.handles_type("ImageTexture"));
	EXPECT_FALSE(loader.handles_type("Cubemap"));
	EXPECT_EQ(loader.get_resource_type("res://a.KTX2"), "ImageTexture");
	EXPECT_EQ(loader.get_resource_type("res://a.ktx"), "ImageTexture");
	EXPECT_EQ(loader.get_resource_type("res://a.dds"), "");
	List<String> extensions;
	loader.get_recognized_extensions(&extensions);
	EXPECT_EQ(extensions.size(), 2);
}

} // namespace test_texture_loader_ktx_local
