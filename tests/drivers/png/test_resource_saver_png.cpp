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
	expect_only_textures_with_content_saved(saver, "refused.png", "PNG");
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
