#include "drivers/png/resource_saver_png.h"

#include "core/io/file_access.h"
#include "core/io/image.h"
#include "drivers/png/png_driver_common.h"
#include "scene/resources/image_texture.h"
#include "tests/modules/support/texture_fixture.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace test_resource_saver_png_local {

Ref<Image> gradient(int p_width, int p_height, Image::Format p_format) {
	Ref<Image> image = Image::create_empty(p_width, p_height, false, p_format);
	for (int y = 0; y < p_height; y++) {
		for (int x = 0; x < p_width; x++) {
			image->set_pixel(x, y, Color(x / float(p_width), y / float(p_height), 0.5f, (x + y) % 2 ? 1.0f : 0.4f));
		}
	}
	return image;
}

Ref<Image> decode(const String &p_path) {
	const Vector<uint8_t> bytes = FileAccess::get_file_as_bytes(p_path);
	Ref<Image> image;
	image.instantiate();
	if (PNGDriverCommon::png_to_image(bytes.ptr(), size_t(bytes.size()), false, image) != OK) {
		return Ref<Image>();
	}
	return image;
}

class ResourceSaverPNGFile : public TextureFixture {};

TEST_F(ResourceSaverPNGFile, ImageTexturesSaveTheirPixels) {
	ResourceSaverPNG saver;
	for (const Image::Format format : {Image::FORMAT_RGBA8, Image::FORMAT_RGB8, Image::FORMAT_L8}) {
		const Ref<ImageTexture> texture = ImageTexture::create_from_image(gradient(5, 3, format));
		const String path = path_text("texture.png");
		ASSERT_EQ(saver.save(texture, path), OK);
		const Ref<Image> loaded = decode(path);
		ASSERT_TRUE(loaded.is_valid());
		EXPECT_EQ(loaded->get_format(), format);
		EXPECT_EQ(loaded->get_data(), gradient(5, 3, format)->get_data());
	}
}

TEST_F(ResourceSaverPNGFile, OnlyImageTexturesWithContentAreSaved) {
	ResourceSaverPNG saver;
	Ref<ImageTexture> empty;
	empty.instantiate();
	const struct {
		const char *name;
		Ref<Resource> resource;
		bool is_texture;
		const char *message;
	} cases[] = {
			{"null", Ref<Resource>(), false, "Can't save invalid texture as PNG."},
			{"an image", gradient(2, 2, Image::FORMAT_RGBA8), false, "Can't save invalid texture as PNG."},
			{"empty texture", empty, true, "Can't save empty texture as PNG."},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(saver.save(c.resource, path_text("refused.png")), ERR_INVALID_PARAMETER) << c.name;
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message}) << c.name;
		EXPECT_FALSE(std::filesystem::exists(path_of("refused.png"))) << c.name;
		List<String> extensions;
		saver.get_recognized_extensions(c.resource, &extensions);
		EXPECT_EQ(extensions.is_empty(), !c.is_texture) << c.name;
	}
}

TEST_F(ResourceSaverPNGFile, ResourceSaverPicksItForPNGPaths) {
	Ref<ResourceSaverPNG> saver;
	saver.instantiate();
	ResourceSaver::add_resource_format_saver(saver);
	const Ref<ImageTexture> texture = ImageTexture::create_from_image(gradient(4, 4, Image::FORMAT_RGBA8));
	const Error err = ResourceSaver::save(texture, path_text("through_saver.png"));
	ResourceSaver::remove_resource_format_saver(saver);
	EXPECT_EQ(err, OK);
	const Ref<Image> loaded = decode(path_text("through_saver.png"));
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_data(), gradient(4, 4, Image::FORMAT_RGBA8)->get_data());
}

} // namespace test_resource_saver_png_local
