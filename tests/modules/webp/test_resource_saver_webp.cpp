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

Ref<Image> gradient(int p_width, int p_height, Image::Format p_format) {
	Ref<Image> image = Image::create_empty(p_width, p_height, false, p_format);
	for (int y = 0; y < p_height; y++) {
		for (int x = 0; x < p_width; x++) {
			image->set_pixel(x, y, Color(x / float(p_width), y / float(p_height), 0.5f, (x + y) % 2 ? 1.0f : 0.4f));
		}
	}
	return image;
}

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
	Ref<ImageTexture> empty;
	empty.instantiate();
	const struct {
		const char *name;
		Ref<Resource> resource;
		bool is_texture;
		const char *message;
	} cases[] = {
			{"null", Ref<Resource>(), false, "Can't save invalid texture as WebP."},
			{"an image", gradient(2, 2, Image::FORMAT_RGBA8), false, "Can't save invalid texture as WebP."},
			{"empty texture", empty, true, "Can't save empty texture as WebP."},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(saver.save(c.resource, path_text("refused.webp")), ERR_INVALID_PARAMETER) << c.name;
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message}) << c.name;
		EXPECT_FALSE(std::filesystem::exists(path_of("refused.webp"))) << c.name;
		EXPECT_EQ(saver.recognize(c.resource), c.is_texture) << c.name;
	}
	List<String> extensions;
	saver.get_recognized_extensions(ImageTexture::create_from_image(gradient(1, 1, Image::FORMAT_RGB8)), &extensions);
	ASSERT_FALSE(extensions.is_empty());
	EXPECT_EQ(extensions.front()->get(), "webp");
}

} // namespace test_resource_saver_webp_local
