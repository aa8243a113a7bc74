#include "core/io/stream_peer_uds.h"

#include "core/io/uds_server.h"
#include "core/object/class_db.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace test_stream_peer_uds_local {

using Clock = std::chrono::steady_clock;

class StreamPeerUDSFiles : public TempDirTest {
protected:
	String socket_path(const char *p_name) const { return String::from_utf8(path_of(p_name).string().c_str()); }

	// Polls the client until it connected and the server has the connection
	// waiting, bounded in time; then takes it.
	static Ref<StreamPeerUDS> connect_pair(const Ref<UDSServer> &p_server, const Ref<StreamPeerUDS> &p_client) {
		const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
		while ((p_client->get_status() != StreamPeerSocket::STATUS_CONNECTED || !p_server->is_connection_available()) &&
			   Clock::now() < deadline) {
			p_client->poll();
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return p_server->take_connection();
	}
};

// The path checks come before any socket is opened.
TEST(StreamPeerUDS, PathChecks) {
	Ref<StreamPeerUDS> peer;
	peer.instantiate();
	Ref<UDSServer> server;
	server.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(peer->connect_to_host(""), ERR_INVALID_PARAMETER);
	EXPECT_EQ(server->listen(""), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(server->is_listening());
	EXPECT_EQ(peer->get_status(), StreamPeerSocket::STATUS_NONE);
	EXPECT_EQ(peer->get_connected_path(), String());
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"p_path.is_empty()\" is true. Returning: ERR_INVALID_PARAMETER",
										"Condition \"p_path.is_empty()\" is true. Returning: ERR_INVALID_PARAMETER"}));
}

// A client and a server meet at a path in a temporary folder; bytes travel
// both ways; the server's socket file goes when it stops, so it can listen again.
TEST_F(StreamPeerUDSFiles, PeerAndServerTalkOverAPath) {
	const String path = socket_path("game.sock");
	Ref<UDSServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(path), OK);
	EXPECT_TRUE(server->is_listening());
	EXPECT_TRUE(std::filesystem::is_socket(path_of("game.sock")));
	EXPECT_TRUE(server->take_connection().is_null()) << "nobody waits";

	Ref<StreamPeerUDS> client;
	client.instantiate();
	ASSERT_EQ(client->connect_to_host(path), OK);
	const Ref<StreamPeerUDS> served = connect_pair(server, client);
	ASSERT_TRUE(served.is_valid());
	EXPECT_EQ(client->get_status(), StreamPeerSocket::STATUS_CONNECTED);
	EXPECT_EQ(served->get_status(), StreamPeerSocket::STATUS_CONNECTED);
	EXPECT_EQ(client->get_connected_path(), path);
	EXPECT_EQ(served->get_connected_path(), String()) << "a taken peer keeps no address";

	const std::string request = "hello over a path";
	ASSERT_EQ(client->put_data(reinterpret_cast<const uint8_t *>(request.data()), int(request.size())), OK);
	std::string received(request.size(), '\0');
	ASSERT_EQ(served->get_data(reinterpret_cast<uint8_t *>(received.data()), int(received.size())), OK);
	EXPECT_EQ(received, request);
	// Small enough for the socket's buffer, so the writer needs no reader running.
	const std::string reply(20000, 'r');
	ASSERT_EQ(served->put_data(reinterpret_cast<const uint8_t *>(reply.data()), int(reply.size())), OK);
	std::string answer(reply.size(), '\0');
	EXPECT_EQ(client->get_data(reinterpret_cast<uint8_t *>(answer.data()), int(answer.size())), OK);
	EXPECT_EQ(answer, reply);

	// The path is taken while the server listens; stopping frees it.
	Ref<UDSServer> rival;
	rival.instantiate();
	{
		ErrorCapture capture;
		EXPECT_EQ(rival->listen(path), ERR_ALREADY_IN_USE);
	}
	EXPECT_FALSE(rival->is_listening());
	server->stop();
	EXPECT_FALSE(std::filesystem::exists(path_of("game.sock")));
	EXPECT_EQ(rival->listen(path), OK);
	// The accepted peers outlive the server that handed them out.
	EXPECT_EQ(served->get_status(), StreamPeerSocket::STATUS_CONNECTED);
}

// A path with nobody listening fails the connect; a bound peer cannot connect.
TEST_F(StreamPeerUDSFiles, RefusedConnections) {
	Ref<StreamPeerUDS> peer;
	peer.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(peer->connect_to_host(socket_path("nobody.sock")), FAILED);
	EXPECT_EQ(peer->get_status(), StreamPeerSocket::STATUS_NONE);
	EXPECT_EQ(peer->get_connected_path(), String());
	EXPECT_EQ(peer->bind(socket_path("mine.sock")), OK);
	EXPECT_EQ(peer->connect_to_host(socket_path("mine.sock")), ERR_ALREADY_IN_USE);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 2u);
	EXPECT_EQ(shown[0], "Connection to remote host failed!");
	EXPECT_EQ(shown[1], "Condition \"_sock->is_open()\" is true. Returning: ERR_ALREADY_IN_USE");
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
