#include "core/io/stream_peer_uds.h"

#include "core/io/uds_server.h"
#include "core/object/class_db.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_stream_peer_uds_local {

// The socket layer of this build, like the Windows one, has no Unix-domain
// family: the path checks come first, then every open is refused.
TEST(StreamPeerUDS, PathChecksThenTheSocketLayerRefuses) {
	Ref<StreamPeerUDS> peer;
	peer.instantiate();
	Ref<UDSServer> server;
	server.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(peer->connect_to_host(""), ERR_INVALID_PARAMETER);
	EXPECT_EQ(server->listen(""), ERR_INVALID_PARAMETER);
	const size_t path_checks = capture.get_errors().size();
	EXPECT_EQ(peer->connect_to_host("/tmp/zorva.sock"), ERR_UNAVAILABLE);
	EXPECT_EQ(peer->bind("/tmp/zorva.sock"), ERR_UNAVAILABLE);
	EXPECT_EQ(server->listen("/tmp/zorva.sock"), ERR_CANT_CREATE);
	EXPECT_FALSE(server->is_listening());
	EXPECT_TRUE(server->take_connection().is_null());
	EXPECT_EQ(peer->get_status(), StreamPeerSocket::STATUS_NONE);
	EXPECT_EQ(peer->get_connected_path(), String());

	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(path_checks, 2u);
	EXPECT_EQ(errors[0].error, "Condition \"p_path.is_empty()\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(errors[1].error, "Condition \"p_path.is_empty()\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(errors.back().error, "Condition \"err != OK\" is true. Returning: ERR_CANT_CREATE");
}

TEST(StreamPeerUDS, ScriptsCreateBothClasses) {
	for (const char *name : {"StreamPeerUDS", "UDSServer"}) {
		Object *object = ClassDB::instantiate(name);
		ASSERT_NE(object, nullptr) << name;
		EXPECT_EQ(object->get_class(), String(name));
		Ref<RefCounted> hold(Object::cast_to<RefCounted>(object));
	}
	EXPECT_TRUE(ClassDB::has_method("StreamPeerUDS", "get_connected_path"));
	EXPECT_TRUE(ClassDB::has_method("UDSServer", "take_connection"));
}

} // namespace test_stream_peer_uds_local
