#include "core/error/error_macros.h"
#include "core/register_core_types.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "drivers/unix/ip_unix.h"
#include "drivers/unix/net_socket_unix.h"

#include <gtest/gtest.h>

namespace {

// Sets the core up once for the whole program, so no test depends on the
// order of static initialisation: names are interned only inside this window,
// the core types are registered before any test uses them, and errors
// reach the registered handlers.
class CoreEnvironment : public testing::Environment {
public:
	void SetUp() override {
		StringName::setup();
		// The host's sockets and resolver, installed before the core types as
		// the platform layer does.
		NetSocketUnix::make_default();
		IPUnix::make_default();
		register_core_types();
		// The host's file and directory access, as the platform layer installs them.
		FileAccessUnix::setup();
		DirAccessUnix::setup();
		printing_ready = true;
	}
	void TearDown() override {
		printing_ready = false;
		unregister_core_types();
		NetSocketUnix::cleanup();
		StringName::cleanup();
	}
};

} // namespace

int main(int argc, char **argv) {
	testing::InitGoogleTest(&argc, argv);
	testing::AddGlobalTestEnvironment(new CoreEnvironment);
	return RUN_ALL_TESTS();
}
