#include "modules/dds/texture_loader_dds.h"

#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "scene/resources/image_texture.h"
#include "tests/modules/support/texture_fixture.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace test_texture_loader_dds_local {

using Bytes = std::vector<uint8_t>;

// The header fields a test sets; everything else is zero.
struct DDSFile {
	uint32_t flags = 0, width = 1, height = 1, pitch = 0, depth = 0, mipmaps = 0;
	uint32_t pf_flags = 0, fourcc = 0, bit_count = 0, masks[4] = {};
	uint32_t caps2 = 0;
	bool dx10 = false;
	uint32_t dxgi = 0, dimension = 3, array_size = 1;
	Bytes data;

	Bytes bytes() const {
		Bytes out;
		auto put = [&out](uint32_t v) {
			for (int i = 0; i < 4; i++) {
				out.push_back(uint8_t(v >> (8 * i)));
			}
		};
		put(0x20534444), put(124), put(flags), put(height), put(width), put(pitch), put(depth), put(mipmaps);
		for (int i = 0; i < 11; i++) {
			put(0);
		}
		put(32), put(pf_flags), put(fourcc), put(bit_count);
		for (uint32_t m : masks) {
			put(m);
		}
		put(0x1000), put(caps2), put(0), put(0), put(0);
		if (dx10) {
			put(dxgi), put(dimension), put(0), put(array_size), put(0);
		}
		out.insert(out.end(), data.begin(), data.end());
		return out;
	}
};

constexpr uint32_t RGB = 0x40, ALPHA = 0x1, FOURCC = 0x4, MIPMAP_COUNT = 0x20000, LINEAR_SIZE = 0x80000;

uint32_t code(const char *p_text) {
	return uint32_t(uint8_t(p_text[0])) | uint32_t(uint8_t(p_text[1])) << 8 | uint32_t(uint8_t(p_text[2])) << 16 |
		   uint32_t(uint8_t(p_text[3])) << 24;
}

Ref<Image> load(const Bytes &p_file) {
	return load_mem_dds(p_file.data(), int(p_file.size()));
}

Bytes first_bytes(const Ref<Image> &p_image, int p_count) {
	const Vector<uint8_t> data = p_image->get_data();
	return Bytes(data.ptr(), data.ptr() + p_count);
}

// One pixel of each legacy layout: the chosen row shows in the Image format and the converted bytes.
TEST(TextureLoaderDDS, LegacyLayoutsConvertToImageFormats) {
	struct Case {
		const char *name;
		uint32_t pf_flags, bit_count, r, g, b, a;
		Bytes stored;
		Image::Format format;
		Bytes decoded;
	};
	const Case cases[] = {
			{"BGRA8",
			 RGB | ALPHA,
			 32,
			 0xff0000,
			 0xff00,
			 0xff,
			 0xff000000,
			 {1, 2, 3, 4},
			 Image::FORMAT_RGBA8,
			 {3, 2, 1, 4}},
			{"RGBA8",
			 RGB | ALPHA,
			 32,
			 0xff,
			 0xff00,
			 0xff0000,
			 0xff000000,
			 {1, 2, 3, 4},
			 Image::FORMAT_RGBA8,
			 {1, 2, 3, 4}},
			{"BGR8", RGB, 24, 0xff0000, 0xff00, 0xff, 0, {1, 2, 3}, Image::FORMAT_RGB8, {3, 2, 1}},
			{"RGBX8", RGB, 32, 0xff, 0xff00, 0xff0000, 0, {1, 2, 3, 9}, Image::FORMAT_RGB8, {1, 2, 3}},
			{"BGRX8", RGB, 32, 0xff0000, 0xff00, 0xff, 0, {1, 2, 3, 9}, Image::FORMAT_RGB8, {3, 2, 1}},
			{"BGR5A1", RGB | ALPHA, 16, 0x7c00, 0x3e0, 0x1f, 0x8000, {0x21, 0x84}, Image::FORMAT_RGBA8, {8, 8, 8, 255}},
			{"B2GR3", RGB, 8, 0xe0, 0x1c, 0x3, 0, {0xE7}, Image::FORMAT_RGB8, {0xE0, 0x20, 0xC0}},
			{"B2GR3A8",
			 RGB | ALPHA,
			 16,
			 0xe0,
			 0x1c,
			 0x3,
			 0xff00,
			 {0x1C, 0x7F},
			 Image::FORMAT_RGBA8,
			 {0, 0xE0, 0, 0x7F}},
			{"BGR10A2",
			 RGB | ALPHA,
			 32,
			 0x3ff00000,
			 0xffc00,
			 0x3ff,
			 0xc0000000,
			 {0x04, 0x10, 0x80, 0x80},
			 Image::FORMAT_RGBA8,
			 {2, 1, 1, 128}},
			{"RGB10A2",
			 RGB | ALPHA,
			 32,
			 0x3ff,
			 0xffc00,
			 0x3ff00000,
			 0xc0000000,
			 {0x04, 0x10, 0x80, 0xC0},
			 Image::FORMAT_RGBA8,
			 {1, 1, 2, 255}},
			{"BGRA4", RGB | ALPHA, 16, 0xf00, 0xf0, 0xf, 0xf000, {0x12, 0x34}, Image::FORMAT_RGBA4444, {0x23, 0x41}},
			{"BGR565", RGB, 16, 0xf800, 0x7e0, 0x1f, 0, {0x12, 0x34}, Image::FORMAT_RGB565, {0x12, 0x34}},
			{"RG8", RGB, 16, 0xff, 0xff00, 0, 0, {5, 6}, Image::FORMAT_RG8, {5, 6}},
			{"GRAYSCALE from RGB", RGB, 8, 0xff, 0xff, 0xff, 0, {7}, Image::FORMAT_L8, {7}},
			{"R8", RGB, 8, 0xff, 0, 0, 0, {7}, Image::FORMAT_R8, {7}},
			{"GRAYSCALE_ALPHA", ALPHA, 16, 0xff, 0, 0, 0xff00, {7, 8}, Image::FORMAT_LA8, {7, 8}},
			{"GRAYSCALE_ALPHA_4", ALPHA, 8, 0xf, 0, 0, 0xf0, {0x21}, Image::FORMAT_LA8, {17, 34}},
			{"luminance", 0, 8, 0xff, 0, 0, 0, {7}, Image::FORMAT_L8, {7}},
			{"alpha only", 0x2, 8, 0, 0, 0, 0xff, {7}, Image::FORMAT_L8, {7}},
	};
	for (const Case &c : cases) {
		DDSFile file;
		file.pf_flags = c.pf_flags, file.bit_count = c.bit_count;
		file.masks[0] = c.r, file.masks[1] = c.g, file.masks[2] = c.b, file.masks[3] = c.a;
		file.data = c.stored;
		Ref<Image> image = load(file.bytes());
		ASSERT_TRUE(image.is_valid()) << c.name;
		EXPECT_EQ(image->get_format(), c.format) << c.name;
		EXPECT_EQ(first_bytes(image, int(c.decoded.size())), c.decoded) << c.name;
	}
}

// 5x5 DXT1 with three levels: 4 + 1 + 1 blocks, warned twice for the odd edges.
TEST(TextureLoaderDDS, BlockFormatsReadWholeBlocksPerLevel) {
	DDSFile file;
	file.flags = MIPMAP_COUNT | LINEAR_SIZE, file.width = 5, file.height = 5, file.mipmaps = 3, file.pitch = 32;
	file.pf_flags = FOURCC, file.fourcc = code("DXT1");
	file.data = Bytes(48, 0x11);
	ErrorCapture capture;
	Ref<Image> image = load(file.bytes());
	ASSERT_TRUE(image.is_valid());
	EXPECT_EQ(image->get_format(), Image::FORMAT_DXT1);
	EXPECT_TRUE(image->has_mipmaps());
	EXPECT_EQ(image->get_data_size(), 48);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{": DDS width '5' is not divisible by 4. This is not allowed by the DDS "
										"format, attempting to load anyway.",
										": DDS height '5' is not divisible by 4. This is not allowed by the DDS "
										"format, attempting to load anyway."}));
}

TEST(TextureLoaderDDS, MipmapCountNeedsItsFlag) {
	DDSFile file;
	file.width = 2, file.height = 2, file.mipmaps = 2;
	file.pf_flags = RGB, file.bit_count = 8, file.masks[0] = 0xff;
	file.data = Bytes(5, 9);
	Ref<Image> image = load(file.bytes());
	ASSERT_TRUE(image.is_valid());
	EXPECT_FALSE(image->has_mipmaps());
	file.flags = MIPMAP_COUNT;
	EXPECT_TRUE(load(file.bytes())->has_mipmaps());
	file.mipmaps = 0;
	EXPECT_FALSE(load(file.bytes())->has_mipmaps());
}

// DX10 headers: the DXGI table, a fall back to luminance, arrays of cube maps read as 18 layers.
TEST(TextureLoaderDDS, DX10HeaderChoosesByDXGIFormat) {
	DDSFile file;
	file.pf_flags = FOURCC, file.fourcc = code("DX10"), file.dx10 = true, file.dxgi = 10;
	file.data = Bytes(8, 0);
	EXPECT_EQ(load(file.bytes())->get_format(), Image::FORMAT_RGBAH);

	file.dxgi = 1, file.bit_count = 8, file.masks[0] = 0xff;
	file.data = Bytes(1, 0);
	EXPECT_EQ(load(file.bytes())->get_format(), Image::FORMAT_L8);

	file.dxgi = 61, file.caps2 = 0x200, file.array_size = 3;
	file.data.clear();
	for (uint8_t layer = 0; layer < 18; layer++) {
		file.data.push_back(layer + 1);
	}
	Bytes bytes = file.bytes();
	Ref<FileAccessMemory> memfile;
	memfile.instantiate();
	ASSERT_EQ(memfile->open_buffer(bytes.data(), bytes.size()), OK);
	DDSFormat format;
	uint32_t w, h, mipmaps, pitch, flags, layers, type;
	const Vector<Ref<Image>> images =
			_dds_load_images_from_buffer(memfile, format, w, h, mipmaps, pitch, flags, layers, type);
	ASSERT_EQ(images.size(), 18);
	EXPECT_EQ(type, uint32_t(DDST_CUBEMAP | DDST_ARRAY));
	EXPECT_EQ(format, DDS_R8);
	EXPECT_EQ(first_bytes(images[17], 1), Bytes{18});
	// The buffer loader keeps only the first layer.
	EXPECT_EQ(first_bytes(load(bytes), 1), Bytes{1});
}

TEST(TextureLoaderDDS, DamagedAndHostileFilesAreRefused) {
	struct Case {
		const char *name;
		DDSFile file;
		std::string message;
	};
	DDSFile base;
	base.pf_flags = RGB | ALPHA, base.bit_count = 32, base.masks[0] = 0xff, base.masks[1] = 0xff00;
	base.masks[2] = 0xff0000, base.masks[3] = 0xff000000, base.data = Bytes(4, 1);
	std::vector<Case> cases;
	cases.push_back({"unknown FourCC", base, "Unrecognized or unsupported FourCC in DDS ''."});
	cases.back().file.pf_flags = FOURCC, cases.back().file.fourcc = code("XYZW");
	cases.push_back({"alpha masks that half match", base, "Unrecognized or unsupported color layout in DDS ''."});
	cases.back().file.masks[2] = 0xff;
	cases.push_back({"short file", base, "DDS texture file '' is shorter than its header says."});
	cases.back().file.data = Bytes(3, 1);
	cases.push_back({"huge edges", base, "Invalid or unsupported DDS texture file ''."});
	cases.back().file.width = 0xFFFFFFFF, cases.back().file.height = 0xFFFFFFFF;
	cases.push_back({"huge layer count", base, "DDS texture file '' is shorter than its header says."});
	cases.back().file.caps2 = 0x200000, cases.back().file.depth = 0xFFFFFFFF;
	cases.push_back({"huge layer count of empty layers", base, "DDS texture file '' is shorter than its header says."});
	cases.back().file.caps2 = 0x200000, cases.back().file.depth = 0xFFFFFFFF, cases.back().file.width = 0;
	cases.push_back({"huge mip count", base, "DDS texture file '' is shorter than its header says."});
	cases.back().file.flags = MIPMAP_COUNT, cases.back().file.mipmaps = 0xFFFFFFFF;
	cases.push_back({"linear size that does not match", base,
					 "DDS header flags specify that a linear size of the top-level image is present, but the "
					 "specified size does not match the expected value."});
	cases.back().file.pf_flags = FOURCC, cases.back().file.fourcc = code("DXT5");
	cases.back().file.flags = LINEAR_SIZE, cases.back().file.width = 4, cases.back().file.height = 4;
	cases.back().file.pitch = 8, cases.back().file.data = Bytes(16, 0);
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_TRUE(load(c.file.bytes()).is_null()) << c.name;
		const std::vector<std::string> shown = capture.get_shown_errors();
		ASSERT_GE(shown.size(), 2u) << c.name;
		EXPECT_EQ(shown.front(), c.message) << c.name;
		EXPECT_EQ(shown.back(), "Failed to load DDS image.") << c.name;
	}
	Bytes bad_magic = base.bytes();
	bad_magic[0] = 'X';
	ErrorCapture capture;
	EXPECT_TRUE(load(bad_magic).is_null());
	EXPECT_EQ(capture.get_shown_errors().front(), "Invalid or unsupported DDS texture file ''.");
	// Every prefix of a valid file is refused without reading past its end.
	const Bytes whole = base.bytes();
	for (size_t size = 1; size < whole.size(); size++) {
		EXPECT_TRUE(load_mem_dds(whole.data(), int(size)).is_null()) << size;
	}
}

class ResourceFormatDDSFile : public TextureFixture {
protected:
	String write(const char *p_name, const Bytes &p_bytes) {
		std::ofstream(path_of(p_name), std::ios::binary)
				.write(reinterpret_cast<const char *>(p_bytes.data()), std::streamsize(p_bytes.size()));
		return path_text(p_name);
	}
};

// One byte per pixel ("R8"), so each layer's first byte shows where it came from.
DDSFile r8_file(uint32_t p_layer_bytes, uint32_t p_layers) {
	DDSFile file;
	file.pf_flags = RGB, file.bit_count = 8, file.masks[0] = 0xff;
	file.width = p_layer_bytes, file.height = 1;
	for (uint32_t i = 0; i < p_layer_bytes * p_layers; i++) {
		file.data.push_back(uint8_t(i / p_layer_bytes + 1));
	}
	return file;
}

TEST_F(ResourceFormatDDSFile, HeaderKindChoosesTheTextureClass) {
	ResourceFormatDDS loader;
	const auto layered_file = [](uint32_t p_layers, uint32_t p_caps2, uint32_t p_array_size) {
		DDSFile file = r8_file(2, p_layers);
		file.caps2 = p_caps2;
		if (p_array_size > 1) {
			file.pf_flags = FOURCC, file.fourcc = code("DX10"), file.dx10 = true, file.dxgi = 61;
			file.array_size = p_array_size;
		}
		return file;
	};
	DDSFile volume = r8_file(2, 3);
	volume.caps2 = 0x200000, volume.depth = 3;
	const struct {
		const char *name;
		DDSFile file;
		const char *class_name;
		int layers;
	} cases[] = {
			{"plain", r8_file(2, 1), "ImageTexture", 1},
			{"array", layered_file(2, 0, 2), "Texture2DArray", 2},
			{"cubemap", layered_file(6, 0x200, 1), "Cubemap", 6},
			{"cubemap array", layered_file(18, 0x200, 3), "CubemapArray", 18},
			{"volume", volume, "ImageTexture3D", 3},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Error err = FAILED;
		const Ref<Resource> texture = loader.load(write("kind.dds", c.file.bytes()), String(), &err);
		ASSERT_TRUE(texture.is_valid());
		EXPECT_EQ(err, OK);
		EXPECT_EQ(String(texture->get_class()), c.class_name);
		Ref<Image> last;
		if (const ImageTexture *flat = Object::cast_to<ImageTexture>(texture.ptr())) {
			last = flat->get_image();
		} else if (const ImageTextureLayered *layered = Object::cast_to<ImageTextureLayered>(texture.ptr())) {
			EXPECT_EQ(layered->get_layers(), c.layers);
			last = layered->get_layer_data(c.layers - 1);
		} else if (const ImageTexture3D *volume_texture = Object::cast_to<ImageTexture3D>(texture.ptr())) {
			EXPECT_EQ(volume_texture->get_depth(), c.layers);
			last = volume_texture->get_data()[c.layers - 1];
		}
		ASSERT_TRUE(last.is_valid());
		EXPECT_EQ(first_bytes(last, 2), (Bytes{uint8_t(c.layers), uint8_t(c.layers)}));
	}
}

TEST_F(ResourceFormatDDSFile, CubemapOfExpandedFacesHoldsRGBA8) {
	DDSFile file;
	file.pf_flags = RGB | ALPHA, file.bit_count = 16, file.caps2 = 0x200;
	file.masks[0] = 0x7c00, file.masks[1] = 0x3e0, file.masks[2] = 0x1f, file.masks[3] = 0x8000;
	for (int face = 0; face < 6; face++) {
		file.data.push_back(0x1f), file.data.push_back(0x80); // blue 31, alpha set
	}
	const Ref<Cubemap> cubemap = ResourceFormatDDS().load(write("faces.dds", file.bytes()));
	ASSERT_TRUE(cubemap.is_valid());
	EXPECT_EQ(cubemap->get_format(), Image::FORMAT_RGBA8);
	EXPECT_EQ(first_bytes(cubemap->get_layer_data(5), 4), (Bytes{0, 0, 248, 255}));
}

TEST_F(ResourceFormatDDSFile, MissingAndDamagedFilesGiveTheirErrors) {
	Error err = OK;
	EXPECT_TRUE(ResourceFormatDDS().load(path_text("absent.dds"), String(), &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	DDSFile damaged = r8_file(4, 1);
	damaged.data.resize(2);
	ErrorCapture capture;
	EXPECT_TRUE(ResourceFormatDDS().load(write("short.dds", damaged.bytes()), String(), &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	EXPECT_EQ(capture.get_shown_errors().front(), "DDS texture file '" +
														  std::string(path_text("short.dds").utf8().get_data()) +
														  "' is shorter than its header says.");
}

TEST_F(ResourceFormatDDSFile, AnswersForTexturesAndDDSPaths) {
	const ResourceFormatDDS loader;
	EXPECT_TRUE(loader.handles_type("Texture"));
	EXPECT_TRUE(loader.handles_type("Cubemap"));
	EXPECT_FALSE(loader.handles_type("Image"));
	EXPECT_EQ(loader.get_resource_type("res://sky.DDS"), "Texture");
	EXPECT_EQ(loader.get_resource_type("res://sky.png"), "");
}

TEST_F(ResourceFormatDDSFile, ResourceLoaderPicksItByExtension) {
	Ref<ResourceFormatDDS> loader;
	loader.instantiate();
	ResourceLoader::add_resource_format_loader(loader);
	const String path = write("through_loader.dds", r8_file(3, 1).bytes());
	const Ref<ImageTexture> texture = ResourceLoader::load(path, "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ResourceLoader::remove_resource_format_loader(loader);
	ASSERT_TRUE(texture.is_valid());
	EXPECT_EQ(texture->get_width(), 3);
}

} // namespace test_texture_loader_dds_local
