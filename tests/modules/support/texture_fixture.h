#pragma once

// A temporary folder, a rendering server that keeps textures, and the scene's
// texture classes registered: what the texture loaders and savers need.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "scene/register_scene_types.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/support/temp_dir.h"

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

	RenderingServerDefault *server = nullptr;
};
