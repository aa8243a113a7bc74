#include "servers/rendering/dummy/texture_storage_dummy.h"

#include "servers/rendering/rendering_server_default.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_texture_storage_dummy_local {

Ref<Image> solid(int p_width, int p_height, Image::Format p_format, float p_red) {
	Ref<Image> image = Image::create_empty(p_width, p_height, false, p_format);
	image->fill(Color(p_red, 0.5f, 0.25f, 1.0f));
	return image;
}

TEST(TextureStorageDummy, UpdateRefusesAnotherSizeOrFormatAndKeepsThePixels) {
	TextureStorageDummy storage;
	const RID texture = storage.texture_2d_create(solid(4, 4, Image::FORMAT_RGBA8, 0.2f));
	const Ref<Image> cases[] = {Ref<Image>(), solid(4, 2, Image::FORMAT_RGBA8, 1.0f),
								solid(4, 4, Image::FORMAT_RGB8, 1.0f)};
	for (const Ref<Image> &image : cases) {
		ErrorCapture capture;
		storage.texture_2d_update(texture, image, 0);
		EXPECT_EQ(capture.get_errors().size(), 1u);
	}
	EXPECT_EQ(storage.texture_2d_get(texture)->get_data(), solid(4, 4, Image::FORMAT_RGBA8, 0.2f)->get_data());
	storage.texture_2d_update(texture, solid(4, 4, Image::FORMAT_RGBA8, 0.9f), 0);
	EXPECT_EQ(storage.texture_2d_get(texture)->get_data(), solid(4, 4, Image::FORMAT_RGBA8, 0.9f)->get_data());
	EXPECT_TRUE(storage.free(texture));
}

TEST(TextureStorageDummy, ReadBacksAreCopiesTheCallerMayChange) {
	TextureStorageDummy storage;
	const RID texture = storage.texture_2d_create(solid(2, 2, Image::FORMAT_RGBA8, 0.2f));
	storage.texture_2d_get(texture)->fill(Color(0, 0, 0, 0));
	EXPECT_EQ(storage.texture_2d_get(texture)->get_data(), solid(2, 2, Image::FORMAT_RGBA8, 0.2f)->get_data());
	EXPECT_TRUE(storage.free(texture));
}

TEST(TextureStorageDummy, ReplaceMovesContentIntoTheHandleAndFreesTheOther) {
	TextureStorageDummy storage;
	const RID kept = storage.texture_2d_placeholder_create();
	storage.texture_set_path(kept, "res://kept.png");
	const RID content = storage.texture_2d_create(solid(8, 2, Image::FORMAT_RGB8, 0.7f));
	storage.texture_replace(kept, content);
	EXPECT_FALSE(storage.owns_texture(content));
	EXPECT_EQ(storage.texture_get_format(kept), Image::FORMAT_RGB8);
	EXPECT_EQ(storage.texture_get_size(kept), Vector2i(8, 2));
	EXPECT_EQ(storage.texture_get_path(kept), "res://kept.png");
	EXPECT_EQ(storage.get_texture_count(), 1u);
	EXPECT_TRUE(storage.free(kept));
}

TEST(TextureStorageDummy, LayersThatFailTheChecksLeaveATextureWithoutContent) {
	TextureStorageDummy storage;
	Vector<Ref<Image>> five;
	for (int i = 0; i < 5; i++) {
		five.push_back(solid(2, 2, Image::FORMAT_RGBA8, 0.1f * i));
	}
	ErrorCapture capture;
	const RID cubemap = storage.texture_2d_layered_create(five, RenderingServer::TEXTURE_LAYERED_CUBEMAP);
	EXPECT_TRUE(cubemap.is_valid());
	EXPECT_EQ(capture.get_errors().size(), 1u);
	EXPECT_TRUE(storage.texture_2d_layer_get(cubemap, 0).is_null());
	const RID array = storage.texture_2d_layered_create(five, RenderingServer::TEXTURE_LAYERED_2D_ARRAY);
	EXPECT_EQ(storage.texture_2d_layer_get(array, 4)->get_data(), five[4]->get_data());
	EXPECT_TRUE(storage.free(cubemap));
	EXPECT_TRUE(storage.free(array));
}

TEST(TextureStorageDummy, TheServerReportsHandlesItDoesNotOwn) {
	RenderingServerDefault server;
	const RID texture = server.texture_2d_create(solid(1, 1, Image::FORMAT_RGBA8, 0.5f));
	server.free_rid(texture);
	ErrorCapture capture;
	server.free_rid(texture);
	server.free_rid(RID());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Invalid ID."});
	EXPECT_FALSE(server.has_os_feature("s3tc"));
}

} // namespace test_texture_storage_dummy_local
