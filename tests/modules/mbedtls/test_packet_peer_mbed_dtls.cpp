#include "modules/mbedtls/packet_peer_mbed_dtls.h"

#include "core/io/dtls_server.h"
#include "core/io/udp_server.h"
#include "core/object/class_db.h"
#include "tests/modules/mbedtls/mbedtls_test_fixture.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace test_packet_peer_mbed_dtls_local {

using Clock = std::chrono::steady_clock;

// A DTLS server behind a UDP server on loopback and a client UDP peer
// connected to it; both ends live in the test and are driven by polling,
// bounded in time.
class DTLSLoopback : public MbedTLSTest {
protected:
	Ref<UDPServer> udp_server;
	Ref<DTLSServer> dtls_server;
	Ref<PacketPeerUDP> client_udp;
	Ref<PacketPeerDTLS> client;
	Ref<PacketPeerDTLS> served;
	// What the server's connections reported when they were taken.
	std::vector<PacketPeerDTLS::Status> taken;

	void SetUp() override {
		MbedTLSTest::SetUp();
		open(trusted());
	}

	void TearDown() override {
		client.unref();
		served.unref();
		dtls_server.unref();
		MbedTLSTest::TearDown();
	}

	// A fresh server presenting p_identity and a fresh client.
	void open(const MbedTLSTestIdentity &p_identity) {
		served.unref();
		taken.clear();
		udp_server.instantiate();
		ASSERT_EQ(udp_server->listen(0, IPAddress("127.0.0.1")), OK);
		dtls_server = Ref<DTLSServer>(DTLSServer::create());
		ASSERT_EQ(dtls_server->setup(TLSOptions::server(p_identity.key, p_identity.certificate)), OK);
		client_udp.instantiate();
		ASSERT_EQ(client_udp->connect_to_host(IPAddress("127.0.0.1"), udp_server->get_local_port()), OK);
		client = Ref<PacketPeerDTLS>(PacketPeerDTLS::create());
	}

	// One round of the server's work: new remotes become connections, and the
	// connection that passed the cookie exchange advances.
	void serve() {
		udp_server->poll();
		while (udp_server->is_connection_available()) {
			Ref<PacketPeerDTLS> peer = dtls_server->take_connection(udp_server->take_connection());
			taken.push_back(peer->get_status());
			if (peer->get_status() == PacketPeerDTLS::STATUS_HANDSHAKING) {
				served = peer;
			}
		}
		if (served.is_valid()) {
			served->poll();
		}
	}

	// Runs both ends until p_done holds or time runs out.
	template <typename F>
	void run_until(F p_done) {
		const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
		while (!p_done() && Clock::now() < deadline) {
			serve();
			client->poll();
			std::this_thread::sleep_for(std::chrono::microseconds(200));
		}
	}

	PacketPeerDTLS::Status handshake(const String &p_name, const Ref<TLSOptions> &p_options) {
		if (client->connect_to_peer(client_udp, p_name, p_options) != OK) {
			return client->get_status();
		}
		run_until([this] { return client->get_status() != PacketPeerDTLS::STATUS_HANDSHAKING; });
		return client->get_status();
	}

	// The next packet p_peer receives, polling both ends meanwhile.
	std::string receive(const Ref<PacketPeerDTLS> &p_peer) {
		std::string text;
		run_until([&] {
			if (p_peer->get_status() != PacketPeerDTLS::STATUS_CONNECTED) {
				return true;
			}
			const uint8_t *buffer = nullptr;
			int size = 0;
			if (p_peer->get_packet(&buffer, size) != OK) {
				return true;
			}
			text.assign(reinterpret_cast<const char *>(buffer), size_t(size));
			return size > 0;
		});
		return text;
	}
};

// The first hello is answered with a cookie request; the second, carrying the
// cookie, makes a connection. The client verifies the chain and the name.
TEST_F(DTLSLoopback, HandshakeOutcomes) {
	const struct {
		const char *name;
		bool stranger_serves;
		PacketPeerDTLS::Status expected;
	} cases[] = {
			{"localhost", false, PacketPeerDTLS::STATUS_CONNECTED},
			{"wrong.example", false, PacketPeerDTLS::STATUS_ERROR_HOSTNAME_MISMATCH},
			{"localhost", true, PacketPeerDTLS::STATUS_ERROR},
	};
	for (const auto &test : cases) {
		open(test.stranger_serves ? stranger() : trusted());
		ErrorCapture capture;
		const PacketPeerDTLS::Status status = handshake(test.name, TLSOptions::client(trusted().certificate));
		EXPECT_EQ(status, test.expected) << test.name << (test.stranger_serves ? " stranger" : "");
		ASSERT_GE(taken.size(), 1u);
		EXPECT_EQ(taken[0], PacketPeerDTLS::STATUS_ERROR);
		if (status == PacketPeerDTLS::STATUS_CONNECTED) {
			EXPECT_EQ(taken, (std::vector<PacketPeerDTLS::Status>{PacketPeerDTLS::STATUS_ERROR,
																  PacketPeerDTLS::STATUS_HANDSHAKING}));
			run_until([this] { return served->get_status() != PacketPeerDTLS::STATUS_HANDSHAKING; });
			EXPECT_EQ(served->get_status(), PacketPeerDTLS::STATUS_CONNECTED);
			// The cookie exchange prints nothing.
			EXPECT_TRUE(capture.get_shown_errors().empty());
		} else {
			ASSERT_FALSE(capture.get_shown_errors().empty());
			EXPECT_EQ(capture.get_shown_errors()[0].rfind("TLS handshake error: -", 0), 0u);
		}
	}
}

TEST_F(DTLSLoopback, PacketsTravelBothWaysUntilTheClientCloses) {
	ASSERT_EQ(handshake("localhost", TLSOptions::client(trusted().certificate)), PacketPeerDTLS::STATUS_CONNECTED);
	run_until([this] { return served.is_valid() && served->get_status() == PacketPeerDTLS::STATUS_CONNECTED; });
	ASSERT_TRUE(served.is_valid());
	EXPECT_EQ(client->get_max_packet_size(), 488);

	// Nothing waiting: OK with no packet; an empty packet sends nothing.
	const uint8_t *buffer = nullptr;
	int size = -1;
	EXPECT_EQ(client->get_packet(&buffer, size), OK);
	EXPECT_EQ(size, 0);
	EXPECT_EQ(client->put_packet(buffer, 0), OK);

	const std::string hello = "hello over dtls";
	ASSERT_EQ(client->put_packet(reinterpret_cast<const uint8_t *>(hello.data()), int(hello.size())), OK);
	EXPECT_EQ(receive(served), hello);
	const std::string reply(400, 'r');
	ASSERT_EQ(served->put_packet(reinterpret_cast<const uint8_t *>(reply.data()), int(reply.size())), OK);
	EXPECT_EQ(receive(client), reply);

	// The client's close-notify ends the server's connection.
	client->disconnect_from_peer();
	EXPECT_EQ(client->get_status(), PacketPeerDTLS::STATUS_DISCONNECTED);
	Error err = OK;
	run_until([&] {
		udp_server->poll();
		err = served->get_packet(&buffer, size);
		return err != OK;
	});
	EXPECT_EQ(err, ERR_CONNECTION_ERROR);
	EXPECT_EQ(served->get_status(), PacketPeerDTLS::STATUS_DISCONNECTED);
	ErrorCapture capture;
	EXPECT_EQ(served->get_available_packet_count(), 0);
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

TEST_F(DTLSLoopback, ServerSetupAndStop) {
	ErrorCapture capture;
	// Set up already: a second setup keeps the first options.
	EXPECT_EQ(dtls_server->setup(TLSOptions::server(stranger().key, stranger().certificate)), ERR_ALREADY_IN_USE);
	EXPECT_EQ(dtls_server->setup(TLSOptions::client()), ERR_INVALID_PARAMETER);
	Ref<DTLSServer> fresh = Ref<DTLSServer>(DTLSServer::create());
	EXPECT_TRUE(fresh->take_connection(client_udp).is_null());
	EXPECT_TRUE(dtls_server->take_connection(Ref<PacketPeerUDP>()).is_null());
	// After stop the cookie key is gone: a connection cannot be set up.
	dtls_server->stop();
	const Ref<PacketPeerDTLS> peer = dtls_server->take_connection(client_udp);
	ASSERT_TRUE(peer.is_valid());
	EXPECT_EQ(peer->get_status(), PacketPeerDTLS::STATUS_DISCONNECTED);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 7u);
	EXPECT_EQ(shown[0], "This cookie context is already in use");
	EXPECT_EQ(shown[1], "Condition \"cookies->setup() != OK\" is true. Returning: ERR_ALREADY_IN_USE");
	EXPECT_EQ(shown[3], "Condition \"tls_options.is_null()\" is true. Returning: Ref<PacketPeerDTLS>()");
	EXPECT_EQ(shown[5], "Method/function failed. Returning: ERR_BUG");
	// Stopped servers may be set up again.
	EXPECT_EQ(dtls_server->setup(TLSOptions::server(trusted().key, trusted().certificate)), OK);
}

TEST_F(DTLSLoopback, ClientNeedsAConnectedPeer) {
	Ref<PacketPeerUDP> unconnected;
	unconnected.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(client->get_status(), PacketPeerDTLS::STATUS_DISCONNECTED);
	EXPECT_EQ(client->connect_to_peer(unconnected, "localhost", Ref<TLSOptions>()), ERR_INVALID_PARAMETER);
	const uint8_t byte = 0;
	EXPECT_EQ(client->put_packet(&byte, 1), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Condition \"p_base.is_null() || !p_base->is_socket_connected()\" is true. Returning: "
					  "ERR_INVALID_PARAMETER",
					  "Condition \"status != STATUS_CONNECTED\" is true. Returning: ERR_UNCONFIGURED"}));
	// The script method takes two arguments: null options (no default bundle here).
	const Variant arguments[] = {Variant(client_udp.ptr()), "localhost"};
	const Variant *pointers[] = {&arguments[0], &arguments[1]};
	Callable::CallError error;
	const Variant result = client->callp("connect_to_peer", pointers, 2, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(int(result), int(ERR_UNCONFIGURED));
}

TEST(DTLSAbsent, NoObjectWithoutTheBackEnd) {
	EXPECT_FALSE(PacketPeerDTLS::is_available());
	EXPECT_FALSE(DTLSServer::is_available());
	EXPECT_EQ(ClassDB::instantiate("PacketPeerDTLS"), nullptr);
	EXPECT_EQ(ClassDB::instantiate("DTLSServer"), nullptr);
}

TEST_F(DTLSLoopback, BackEndObjectsShowTheirFronts) {
	EXPECT_TRUE(PacketPeerDTLS::is_available());
	EXPECT_TRUE(DTLSServer::is_available());
	Ref<PacketPeerDTLS> peer =
			Ref<PacketPeerDTLS>(Object::cast_to<PacketPeerDTLS>(ClassDB::instantiate("PacketPeerDTLS")));
	Ref<DTLSServer> server = Ref<DTLSServer>(Object::cast_to<DTLSServer>(ClassDB::instantiate("DTLSServer")));
	ASSERT_TRUE(peer.is_valid());
	ASSERT_TRUE(server.is_valid());
	EXPECT_EQ(peer->get_class(), String("PacketPeerDTLS"));
	EXPECT_EQ(server->get_class(), String("DTLSServer"));
}

} // namespace test_packet_peer_mbed_dtls_local
