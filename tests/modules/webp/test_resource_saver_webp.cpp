#include "modules/webp/resource_saver_webp.h"

#include "core/io/file_access.h"
#include "core/io/image.h"
#include "modules/webp/webp_common.h"
#include "scene/resources/image_texture.h"
#include "tests/modules/support/texture_fixture.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace test_resource_saver_webp_local {

class ResourceSaverWebPFile : public TextureFixture {};

TEST_F(ResourceSaverWebPFile, ImageTexturesSaveLosslessly) {
	ResourceSaverWebP saver;
	for (const Image::Format format : {Image::FORMAT_RGBA8, Image::FORMAT_RGB8}) {
		const Ref<ImageTexture> texture = ImageTexture::create_from_image(gradient(7, 5, format));
		ASSERT_EQ(saver.save(texture, path_text("texture.webp")), OK);
		const Ref<Image> loaded = WebPCommon::_webp_unpack(FileAccess::get_file_as_bytes(path_text("texture.webp")));
		ASSERT_TRUE(loaded.is_valid());
		EXPECT_EQ(loaded->get_format(), format);
		EXPECT_EQ(loaded->get_data(), gradient(7, 5, format)->get_data());
	}
}

TEST_F(ResourceSaverWebPFile, OnlyImageTexturesWithContentAreSaved) {
	ResourceSaverWebP saver;
	expect_only_textures_with_content_saved(saver, "refused.webp", "WebP");
	List<String> extensions;
	saver.get_recognized_extensions(ImageTexture::create_from_image(gradient(1, 1, Image::FORMAT_RGB8)), &extensions);
	ASSERT_FALSE(extensions.is_empty());
	EXPECT_EQ(extensions.front()->get(), "webp");
}

} // namespace test_resource_saver_webp_local
