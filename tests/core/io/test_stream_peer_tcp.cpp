#include "core/io/stream_peer_tcp.h"

#include "core/io/tcp_server.h"
#include "core/object/class_db.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace test_stream_peer_tcp_local {

using Bytes = std::vector<uint8_t>;

// Polls the client until it leaves STATUS_CONNECTING, bounded in time.
StreamPeerSocket::Status poll_connect(StreamPeerTCP *p_peer) {
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (p_peer->get_status() == StreamPeerSocket::STATUS_CONNECTING && std::chrono::steady_clock::now() < deadline) {
		p_peer->poll();
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return p_peer->get_status();
}

// Takes the server's next connection, waiting for it (bounded).
Ref<StreamPeerTCP> accept_one(TCPServer *p_server) {
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (!p_server->is_connection_available() && std::chrono::steady_clock::now() < deadline) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return p_server->take_connection();
}

// A client connected to a server on a loopback address, and the server's side.
class TCPLoopback : public testing::Test {
protected:
	Ref<TCPServer> server;
	Ref<StreamPeerTCP> client;
	Ref<StreamPeerTCP> accepted;

	void connect_pair(const char *p_address) {
		server.instantiate();
		client.instantiate();
		ASSERT_EQ(server->listen(0, IPAddress(p_address)), OK);
		ASSERT_EQ(client->connect_to_host(IPAddress(p_address), server->get_local_port()), OK);
		ASSERT_EQ(poll_connect(client.ptr()), StreamPeerSocket::STATUS_CONNECTED);
		accepted = accept_one(server.ptr());
		ASSERT_TRUE(accepted.is_valid());
	}
};

TEST_F(TCPLoopback, BytesTravelBothWaysAndEachSideKnowsTheOther) {
	for (const char *address : {"127.0.0.1", "::1"}) {
		connect_pair(address);
		EXPECT_EQ(accepted->get_status(), StreamPeerSocket::STATUS_CONNECTED);
		EXPECT_EQ(accepted->get_connected_host(), IPAddress(address)) << address;
		EXPECT_EQ(accepted->get_connected_port(), client->get_local_port()) << address;
		EXPECT_EQ(client->get_connected_port(), server->get_local_port()) << address;

		const Bytes sent = {1, 2, 3, 4, 5};
		ASSERT_EQ(client->put_data(sent.data(), int(sent.size())), OK);
		Bytes received(sent.size());
		ASSERT_EQ(accepted->get_data(received.data(), int(received.size())), OK);
		EXPECT_EQ(received, sent) << address;

		// Nothing waiting: a partial read gives OK and no bytes; a zero-byte
		// request never reaches the socket.
		int count = -1;
		EXPECT_EQ(accepted->get_partial_data(received.data(), 5, count), OK);
		EXPECT_EQ(count, 0);
		EXPECT_EQ(client->put_partial_data(sent.data(), 0, count), OK);
		EXPECT_EQ(count, 0);
		accepted->put_u32(0xDEADBEEF);
		EXPECT_EQ(client->get_u32(), 0xDEADBEEFu);
	}
}

TEST_F(TCPLoopback, OtherSideClosingIsNoticedByPollAndByReads) {
	connect_pair("127.0.0.1");
	Ref<StreamPeerTCP> second_client;
	second_client.instantiate();
	ASSERT_EQ(second_client->connect_to_host(IPAddress("127.0.0.1"), server->get_local_port()), OK);
	ASSERT_EQ(poll_connect(second_client.ptr()), StreamPeerSocket::STATUS_CONNECTED);
	Ref<StreamPeerTCP> second_accepted = accept_one(server.ptr());
	ASSERT_TRUE(second_accepted.is_valid());

	accepted->disconnect_from_host();
	second_accepted->disconnect_from_host();
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (client->get_status() == StreamPeerSocket::STATUS_CONNECTED && std::chrono::steady_clock::now() < deadline) {
		EXPECT_EQ(client->poll(), OK);
	}
	EXPECT_EQ(client->get_status(), StreamPeerSocket::STATUS_NONE) << "a clean close, not an error";
	EXPECT_EQ(String(client->get_connected_host()), String());

	uint8_t byte = 0;
	EXPECT_EQ(second_client->get_data(&byte, 1), ERR_FILE_EOF);
	EXPECT_EQ(second_client->get_status(), StreamPeerSocket::STATUS_NONE);
	EXPECT_EQ(second_client->get_data(&byte, 1), FAILED) << "no longer connected";
}

TEST(StreamPeerTCP, ConnectToAClosedPortFails) {
	Ref<TCPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	const int port = server->get_local_port();
	server->stop();

	Ref<StreamPeerTCP> client;
	client.instantiate();
	ErrorCapture capture;
	const Error err = client->connect_to_host(IPAddress("127.0.0.1"), port);
	if (err == OK) {
		EXPECT_EQ(poll_connect(client.ptr()), StreamPeerSocket::STATUS_ERROR);
		EXPECT_EQ(client->poll(), OK) << "nothing changes in STATUS_ERROR";
		EXPECT_EQ(client->connect_to_host(IPAddress("127.0.0.1"), port), ERR_ALREADY_IN_USE);
	} else {
		EXPECT_EQ(err, FAILED);
	}
	EXPECT_NE(client->get_status(), StreamPeerSocket::STATUS_CONNECTED);
	EXPECT_EQ(String(client->get_connected_host()), String());
}

TEST(StreamPeerTCP, RefusedCallsAndTheirReports) {
	const struct {
		const char *name;
		Error (*call)(StreamPeerTCP *);
		Error result;
		const char *report;
	} cases[] = {
			{"bind port -1", [](StreamPeerTCP *p) { return p->bind(-1, IPAddress("*")); }, ERR_INVALID_PARAMETER,
			 "The local port number must be between 0 and 65535 (inclusive)."},
			{"bind port 65536", [](StreamPeerTCP *p) { return p->bind(65536, IPAddress("*")); }, ERR_INVALID_PARAMETER,
			 "The local port number must be between 0 and 65535 (inclusive)."},
			{"connect port 0", [](StreamPeerTCP *p) { return p->connect_to_host(IPAddress("127.0.0.1"), 0); },
			 ERR_INVALID_PARAMETER, "The remote port number must be between 1 and 65535 (inclusive)."},
			{"connect port 65536", [](StreamPeerTCP *p) { return p->connect_to_host(IPAddress("127.0.0.1"), 65536); },
			 ERR_INVALID_PARAMETER, "The remote port number must be between 1 and 65535 (inclusive)."},
			{"connect to the wildcard", [](StreamPeerTCP *p) { return p->connect_to_host(IPAddress("*"), 80); },
			 ERR_INVALID_PARAMETER, "Condition \"!p_host.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER"},
	};
	for (const auto &test : cases) {
		Ref<StreamPeerTCP> peer;
		peer.instantiate();
		ErrorCapture capture;
		EXPECT_EQ(test.call(peer.ptr()), test.result) << test.name;
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{test.report}) << test.name;
	}

	Ref<StreamPeerTCP> fresh;
	fresh.instantiate();
	uint8_t byte = 0;
	int count = 0;
	EXPECT_EQ(fresh->poll(), OK);
	EXPECT_EQ(fresh->get_status(), StreamPeerSocket::STATUS_NONE);
	EXPECT_EQ(fresh->put_data(&byte, 1), FAILED);
	EXPECT_EQ(fresh->get_partial_data(&byte, 1, count), FAILED);
	ErrorCapture capture;
	fresh->set_no_delay(true);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"_sock.is_null() || !_sock->is_open()\" is true."});
	EXPECT_EQ(fresh->bind(0, IPAddress("127.0.0.1")), OK);
	EXPECT_EQ(fresh->bind(0, IPAddress("127.0.0.1")), ERR_ALREADY_IN_USE);
}

TEST(StreamPeerTCP, ScriptConnectResolvesNames) {
	Ref<TCPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	Ref<StreamPeerTCP> client;
	client.instantiate();
	const Variant result = client->call("connect_to_host", "localhost", server->get_local_port());
	EXPECT_EQ(int(result), int(OK));
	EXPECT_EQ(poll_connect(client.ptr()), StreamPeerSocket::STATUS_CONNECTED);
	EXPECT_EQ(String(client->call("get_connected_host")), String("127.0.0.1"));
}

TEST_F(TCPLoopback, BoundClientConnectsFromItsBoundPort) {
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	client.instantiate();
	ASSERT_EQ(client->bind(0, IPAddress("127.0.0.1")), OK);
	const int bound_port = client->get_local_port();
	ASSERT_EQ(client->connect_to_host(IPAddress("127.0.0.1"), server->get_local_port()), OK);
	ASSERT_EQ(poll_connect(client.ptr()), StreamPeerSocket::STATUS_CONNECTED);
	accepted = accept_one(server.ptr());
	ASSERT_TRUE(accepted.is_valid());
	EXPECT_EQ(accepted->get_connected_port(), bound_port);
}

// A writer thread pushes more than the socket buffers hold, so put_data must
// wait for room while the reader drains it.
TEST(TCPLoopbackConcurrency, BlockingWritesWaitForTheReader) {
	Ref<TCPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	Ref<StreamPeerTCP> client;
	client.instantiate();
	ASSERT_EQ(client->connect_to_host(IPAddress("127.0.0.1"), server->get_local_port()), OK);
	ASSERT_EQ(poll_connect(client.ptr()), StreamPeerSocket::STATUS_CONNECTED);
	Ref<StreamPeerTCP> accepted = accept_one(server.ptr());
	ASSERT_TRUE(accepted.is_valid());

	constexpr int SIZE = 4 << 20;
	Bytes sent(SIZE);
	for (int i = 0; i < SIZE; i++) {
		sent[i] = uint8_t(i * 7 + (i >> 11));
	}
	Error write_result = FAILED;
	std::thread writer([&] { write_result = client->put_data(sent.data(), SIZE); });
	Bytes received(SIZE);
	const Error read_result = accepted->get_data(received.data(), SIZE);
	writer.join();
	EXPECT_EQ(write_result, OK);
	EXPECT_EQ(read_result, OK);
	EXPECT_TRUE(received == sent);
}

} // namespace test_stream_peer_tcp_local
