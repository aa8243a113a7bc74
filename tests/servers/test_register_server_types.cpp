#include "servers/register_server_types.h"

#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "servers/debugger/servers_debugger.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

namespace test_register_server_types_local {

// A renderer that supports one texture compression.
class S3TCRenderingServer : public RenderingServerDefault {
public:
	bool has_os_feature(const String &p_feature) const override { return p_feature == "s3tc"; }
};

class RegisterServerTypesTest : public testing::Test {
protected:
	TestOS os;
	ProjectSettings settings;

	void TearDown() override {
		unregister_server_types();
		EngineDebugger::deinitialize();
	}
};

TEST_F(RegisterServerTypesTest, TheRendererAnswersFeatureTagsOnceItExists) {
	register_server_types();
	EXPECT_FALSE(os.has_feature("s3tc"));
	S3TCRenderingServer *rendering = memnew(S3TCRenderingServer);
	EXPECT_TRUE(os.has_feature("s3tc"));
	EXPECT_FALSE(os.has_feature("bptc"));
	memdelete(rendering);
	EXPECT_FALSE(os.has_feature("s3tc"));
}

TEST_F(RegisterServerTypesTest, TheServersDebuggerComesAndGoesWithTheServerTypes) {
	register_server_types();
	unregister_server_types();
	EXPECT_EQ(ServersDebugger::get_singleton(), nullptr);

	EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
	register_server_types();
	EXPECT_NE(ServersDebugger::get_singleton(), nullptr);
	EXPECT_TRUE(EngineDebugger::has_capture("servers"));
	unregister_server_types();
	EXPECT_EQ(ServersDebugger::get_singleton(), nullptr);
	EXPECT_FALSE(EngineDebugger::has_capture("servers"));
}

} // namespace test_register_server_types_local
