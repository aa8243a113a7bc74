#include "modules/mbedtls/stream_peer_mbedtls.h"

#include "core/io/tcp_server.h"
#include "core/object/class_db.h"
#include "modules/mbedtls/register_types.h"
#include "tests/modules/mbedtls/mbedtls_test_fixture.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace test_stream_peer_mbedtls_local {

using Clock = std::chrono::steady_clock;

// A TCP connection over loopback with a TLS peer on each end: both ends live
// in the test and are driven by polling, bounded in time.
class TLSLoopback : public MbedTLSFilesTest {
protected:
	Ref<TCPServer> server;
	Ref<StreamPeerTCP> client_tcp;
	Ref<StreamPeerTCP> server_tcp;
	Ref<StreamPeerTLS> client;
	Ref<StreamPeerTLS> served;

	void SetUp() override {
		MbedTLSFilesTest::SetUp();
		open_pair();
	}

	// A fresh TCP connection and two fresh TLS peers.
	void open_pair() {
		server.instantiate();
		client_tcp.instantiate();
		ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
		ASSERT_EQ(client_tcp->connect_to_host(IPAddress("127.0.0.1"), server->get_local_port()), OK);
		const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
		while ((client_tcp->get_status() != StreamPeerSocket::STATUS_CONNECTED || !server->is_connection_available()) &&
			   Clock::now() < deadline) {
			client_tcp->poll();
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		server_tcp = server->take_connection();
		ASSERT_TRUE(server_tcp.is_valid());
		client = Ref<StreamPeerTLS>(StreamPeerTLS::create());
		served = Ref<StreamPeerTLS>(StreamPeerTLS::create());
	}

	void TearDown() override {
		client.unref();
		served.unref();
		MbedTLSFilesTest::TearDown();
	}

	// Polls both ends until the client's handshake ends; its final status.
	StreamPeerTLS::Status handshake(const String &p_name, const Ref<TLSOptions> &p_client_options,
									const MbedTLSTestIdentity &p_server_identity) {
		EXPECT_EQ(served->accept_stream(server_tcp,
										TLSOptions::server(p_server_identity.key, p_server_identity.certificate)),
				  OK);
		EXPECT_EQ(served->get_status(), StreamPeerTLS::STATUS_CONNECTED);
		if (client->connect_to_stream(client_tcp, p_name, p_client_options) != OK) {
			return client->get_status();
		}
		const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
		while (client->get_status() == StreamPeerTLS::STATUS_HANDSHAKING && Clock::now() < deadline) {
			client->poll();
			if (served->get_status() == StreamPeerTLS::STATUS_CONNECTED) {
				served->poll();
			}
			std::this_thread::sleep_for(std::chrono::microseconds(200));
		}
		return client->get_status();
	}

	// Reads exactly p_count bytes from p_peer, polling both ends meanwhile.
	std::string receive(const Ref<StreamPeerTLS> &p_peer, int p_count) {
		std::string text;
		const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
		while (int(text.size()) < p_count && Clock::now() < deadline) {
			char buffer[256];
			int received = 0;
			if (p_peer->get_partial_data(reinterpret_cast<uint8_t *>(buffer), MIN(p_count - int(text.size()), 256),
										 received) != OK) {
				break;
			}
			text.append(buffer, size_t(received));
			(p_peer == client ? served : client)->poll();
		}
		return text;
	}
};

// The client verifies the server's chain (its own, else the default bundle,
// which holds the trusted certificate here) and name, unless it is an unsafe
// client; a name override replaces the connected host's name.
TEST_F(TLSLoopback, HandshakeOutcomes) {
	ASSERT_EQ(trusted().certificate->save(String::from_utf8(path_of("bundle.crt").string().c_str())), OK);
	Crypto::load_default_certificates(String::from_utf8(path_of("bundle.crt").string().c_str()));
	const struct {
		const char *name;
		bool unsafe;
		bool trusts_chain;
		const char *override_name;
		bool stranger_serves;
		StreamPeerTLS::Status expected;
	} cases[] = {
			{"localhost", false, true, "", false, StreamPeerTLS::STATUS_CONNECTED},
			{"wrong.example", false, true, "", false, StreamPeerTLS::STATUS_ERROR_HOSTNAME_MISMATCH},
			{"", false, true, "", false, StreamPeerTLS::STATUS_ERROR_HOSTNAME_MISMATCH},
			{"wrong.example", false, true, "localhost", false, StreamPeerTLS::STATUS_CONNECTED},
			{"localhost", false, true, "", true, StreamPeerTLS::STATUS_ERROR},
			{"wrong.example", true, true, "", false, StreamPeerTLS::STATUS_CONNECTED},
			{"localhost", true, true, "", true, StreamPeerTLS::STATUS_ERROR},
			{"localhost", true, false, "", true, StreamPeerTLS::STATUS_CONNECTED},
			{"localhost", false, false, "", false, StreamPeerTLS::STATUS_CONNECTED},
			{"localhost", false, false, "", true, StreamPeerTLS::STATUS_ERROR},
	};
	for (const auto &test : cases) {
		open_pair();
		const Ref<X509Certificate> chain = test.trusts_chain ? trusted().certificate : Ref<X509Certificate>();
		const Ref<TLSOptions> options =
				test.unsafe ? TLSOptions::client_unsafe(chain) : TLSOptions::client(chain, test.override_name);
		ErrorCapture capture;
		const StreamPeerTLS::Status status =
				handshake(test.name, options, test.stranger_serves ? stranger() : trusted());
		EXPECT_EQ(status, test.expected) << test.name << (test.unsafe ? " unsafe" : "")
										 << (test.stranger_serves ? " stranger" : "");
		if (status != StreamPeerTLS::STATUS_CONNECTED) {
			EXPECT_TRUE(client->get_stream().is_null());
			ASSERT_FALSE(capture.get_shown_errors().empty());
			EXPECT_EQ(capture.get_shown_errors()[0].rfind("TLS handshake error: -", 0), 0u);
		}
	}
}

// A client without a chain of its own trusts the default bundle: a bundle
// file holding a test root admits a server whose certificate that root issued
// and no other; the built-in roots do not know the test root.
TEST_F(TLSLoopback, DefaultBundleTrustsServersItsRootsIssued) {
	const String bundle_path = String::from_utf8(path_of("root.crt").string().c_str());
	ASSERT_EQ(trusted().certificate->save(bundle_path), OK);
	ASSERT_TRUE(issued().certificate.is_valid());
	const struct {
		bool use_bundle_file;
		bool issued_serves;
		StreamPeerTLS::Status expected;
	} cases[] = {
			{true, true, StreamPeerTLS::STATUS_CONNECTED},
			{true, false, StreamPeerTLS::STATUS_ERROR},
			{false, true, StreamPeerTLS::STATUS_ERROR},
	};
	for (const auto &test : cases) {
		client.unref();
		served.unref();
		// A fresh back end, so this load of the default bundle is its first.
		uninitialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
		initialize_mbedtls_module(MODULE_INITIALIZATION_LEVEL_CORE);
		open_pair();
		Crypto::load_default_certificates(test.use_bundle_file ? bundle_path : String());
		ErrorCapture capture;
		EXPECT_EQ(handshake("localhost", TLSOptions::client(), test.issued_serves ? issued() : stranger()),
				  test.expected)
				<< (test.use_bundle_file ? "bundle file" : "built-in roots")
				<< (test.issued_serves ? ", issued server" : ", stranger");
	}
}

TEST_F(TLSLoopback, BytesTravelBothWaysUntilTheServerCloses) {
	ASSERT_EQ(handshake("localhost", TLSOptions::client(trusted().certificate), trusted()),
			  StreamPeerTLS::STATUS_CONNECTED);
	const std::string request = "GET / HTTP/1.1\r\n\r\n";
	ASSERT_EQ(client->put_data(reinterpret_cast<const uint8_t *>(request.data()), int(request.size())), OK);
	EXPECT_EQ(receive(served, int(request.size())), request);
	const std::string reply(20000, 'r');
	ASSERT_EQ(served->put_data(reinterpret_cast<const uint8_t *>(reply.data()), int(reply.size())), OK);
	EXPECT_EQ(receive(client, int(reply.size())), reply);

	// Nothing waiting, or nothing asked for: OK with no bytes.
	uint8_t byte = 0;
	int count = -1;
	EXPECT_EQ(client->get_partial_data(&byte, 1, count), OK);
	EXPECT_EQ(count, 0);
	EXPECT_EQ(client->get_partial_data(&byte, 0, count), OK);
	EXPECT_EQ(count, 0);

	// The server's close-notify ends the client's reads.
	served->disconnect_from_stream();
	EXPECT_EQ(served->get_status(), StreamPeerTLS::STATUS_DISCONNECTED);
	EXPECT_TRUE(served->get_stream().is_null());
	Error err = OK;
	const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
	while (err == OK && Clock::now() < deadline) {
		err = client->get_partial_data(&byte, 1, count);
	}
	EXPECT_EQ(err, ERR_FILE_EOF);
	EXPECT_EQ(client->get_status(), StreamPeerTLS::STATUS_DISCONNECTED);
}

TEST_F(TLSLoopback, KeyAndChainAreLockedWhileTheSessionLives) {
	ASSERT_EQ(handshake("localhost", TLSOptions::client(trusted().certificate), trusted()),
			  StreamPeerTLS::STATUS_CONNECTED);
	const String pem = trusted().certificate->save_to_string();
	ErrorCapture capture;
	EXPECT_EQ(trusted().certificate->load_from_string(pem), ERR_ALREADY_IN_USE);
	EXPECT_EQ(trusted().key->load("unused.key"), ERR_ALREADY_IN_USE);
	// A second connect on a live session is refused and leaves it working.
	EXPECT_EQ(client->connect_to_stream(client_tcp, "localhost", TLSOptions::client(trusted().certificate)),
			  ERR_ALREADY_IN_USE);
	EXPECT_EQ(served->accept_stream(server_tcp, TLSOptions::server(stranger().key, stranger().certificate)),
			  ERR_ALREADY_IN_USE);
	EXPECT_EQ(client->get_status(), StreamPeerTLS::STATUS_CONNECTED);
	const std::string text = "still here";
	ASSERT_EQ(client->put_data(reinterpret_cast<const uint8_t *>(text.data()), int(text.size())), OK);
	EXPECT_EQ(receive(served, int(text.size())), text);
	client->disconnect_from_stream();
	served->disconnect_from_stream();
	// Released: the certificate (and a key on the stranger's options) load again.
	Ref<X509Certificate> chain = trusted().certificate;
	EXPECT_EQ(chain->load_from_string(pem), OK);
	EXPECT_EQ(stranger().key->load_from_string(stranger().key->save_to_string()), OK);
}

TEST_F(TLSLoopback, RefusedCallsAndOptions) {
	ErrorCapture capture;
	EXPECT_EQ(client->connect_to_stream(Ref<StreamPeer>(), "localhost", Ref<TLSOptions>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(client->get_status(), StreamPeerTLS::STATUS_DISCONNECTED);
	EXPECT_EQ(client->connect_to_stream(client_tcp, "localhost",
										TLSOptions::server(trusted().key, trusted().certificate)),
			  ERR_INVALID_PARAMETER);
	EXPECT_EQ(served->accept_stream(server_tcp, TLSOptions::client()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(served->accept_stream(server_tcp, TLSOptions::server(Ref<CryptoKey>(), Ref<X509Certificate>())),
			  ERR_INVALID_PARAMETER);
	// No trusted chain and no default certificates loaded.
	EXPECT_EQ(client->connect_to_stream(client_tcp, "localhost", Ref<TLSOptions>()), ERR_UNCONFIGURED);
	uint8_t byte = 0;
	int count = 0;
	EXPECT_EQ(client->put_data(&byte, 1), ERR_UNCONFIGURED);
	EXPECT_EQ(client->get_partial_data(&byte, 1, count), ERR_UNCONFIGURED);
	EXPECT_EQ(client->get_available_bytes(), 0);
	client->disconnect_from_stream();
	EXPECT_EQ(client->get_status(), StreamPeerTLS::STATUS_DISCONNECTED);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_GE(shown.size(), 6u);
	EXPECT_EQ(shown[0], "Condition \"p_base.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(shown[1], "Condition \"p_options.is_null() || p_options->is_server()\" is true. Returning: "
						"ERR_INVALID_PARAMETER");
	EXPECT_EQ(shown[3], "Condition \"p_options.is_null() || !p_options->is_server()\" is true. Returning: "
						"ERR_INVALID_PARAMETER");
	EXPECT_NE(std::find(shown.begin(), shown.end(), "SSL module failed to initialize!"), shown.end());
}

// A stream that refuses the first write fails the first handshake step: the
// status tells an error, not a name mismatch, and the stream is released.
TEST_F(TLSLoopback, FirstStepFailureIsAnError) {
	Ref<StreamPeerTCP> unconnected;
	unconnected.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(client->connect_to_stream(unconnected, "localhost", TLSOptions::client(trusted().certificate)), FAILED);
	EXPECT_EQ(client->get_status(), StreamPeerTLS::STATUS_ERROR);
	EXPECT_TRUE(client->get_stream().is_null());
	// Nothing to end in the error state.
	client->disconnect_from_stream();
	EXPECT_EQ(client->get_status(), StreamPeerTLS::STATUS_ERROR);
}

TEST(StreamPeerTLSAbsent, NoObjectWithoutTheBackEnd) {
	EXPECT_FALSE(StreamPeerTLS::is_available());
	EXPECT_EQ(StreamPeerTLS::create(), nullptr);
	EXPECT_EQ(ClassDB::instantiate("StreamPeerTLS"), nullptr);
}

} // namespace test_stream_peer_mbedtls_local
