#pragma once

// A temporary folder, a rendering server that keeps textures, and the scene's
// texture classes registered: what the texture loaders and savers need.

#include "core/io/image.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "scene/register_scene_types.h"
#include "scene/resources/image_texture.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

class TextureFixture : public TempDirTest {
protected:
	static void SetUpTestSuite() { register_scene_types(); }
	void SetUp() override {
		TempDirTest::SetUp();
		server = memnew(RenderingServerDefault);
	}
	void TearDown() override {
		EXPECT_EQ(server->get_texture_storage().get_texture_count(), 0u) << "a texture was left on the server";
		memdelete(server);
		TempDirTest::TearDown();
	}

	String path_text(const char *p_name) const { return String::from_utf8(path_of(p_name).string().c_str()); }

	// Pixels that differ across the image, with alternating alpha.
	static Ref<Image> gradient(int p_width, int p_height, Image::Format p_format) {
		Ref<Image> image = Image::create_empty(p_width, p_height, false, p_format);
		for (int y = 0; y < p_height; y++) {
			for (int x = 0; x < p_width; x++) {
				image->set_pixel(x, y, Color(x / float(p_width), y / float(p_height), 0.5f, (x + y) % 2 ? 1.0f : 0.4f));
			}
		}
		return image;
	}

	// A texture saver refuses anything but an image texture with content,
	// with "Can't save invalid texture as <format>." or "Can't save empty
	// texture as <format>.", and writes nothing.
	void expect_only_textures_with_content_saved(ResourceFormatSaver &p_saver, const char *p_file,
												 const std::string &p_format) {
		Ref<ImageTexture> empty;
		empty.instantiate();
		const struct {
			const char *name;
			Ref<Resource> resource;
			bool is_texture;
			std::string message;
		} cases[] = {
				{"null", Ref<Resource>(), false, "Can't save invalid texture as " + p_format + "."},
				{"an image", gradient(2, 2, Image::FORMAT_RGBA8), false,
				 "Can't save invalid texture as " + p_format + "."},
				{"empty texture", empty, true, "Can't save empty texture as " + p_format + "."},
		};
		for (const auto &c : cases) {
			ErrorCapture capture;
			EXPECT_EQ(p_saver.save(c.resource, path_text(p_file)), ERR_INVALID_PARAMETER) << c.name;
			EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message}) << c.name;
			EXPECT_FALSE(std::filesystem::exists(path_of(p_file))) << c.name;
			EXPECT_EQ(p_saver.recognize(c.resource), c.is_texture) << c.name;
			List<String> extensions;
			p_saver.get_recognized_extensions(c.resource, &extensions);
			EXPECT_EQ(extensions.is_empty(), !c.is_texture) << c.name;
		}
	}

	RenderingServerDefault *server = nullptr;
};
