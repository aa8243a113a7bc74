#include "core/io/http_client_tcp.h"

#include "core/io/stream_peer_gzip.h"
#include "core/io/tcp_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

namespace test_http_client_tcp_local {

// An HTTP server on a loopback address for one connection, on its own thread:
// for each scripted response it reads one request head (and its
// Content-Length body), records it, and answers, splitting the answer in two
// writes to make the client see a partial arrival. Everything is bounded in time.
class LoopbackHttpServer {
	Ref<TCPServer> server;
	std::thread thread;

	static bool read_request(StreamPeerTCP *p_peer, std::string *r_request) {
		while (r_request->size() < 4 || r_request->compare(r_request->size() - 4, 4, "\r\n\r\n") != 0) {
			uint8_t byte = 0;
			if (p_peer->get_data(&byte, 1) != OK) {
				return false;
			}
			r_request->push_back(char(byte));
		}
		const size_t length_at = r_request->find("Content-Length: ");
		if (length_at != std::string::npos) {
			std::string body(size_t(std::stoi(r_request->substr(length_at + 16))), '\0');
			if (p_peer->get_data(reinterpret_cast<uint8_t *>(body.data()), int(body.size())) != OK) {
				return false;
			}
			*r_request += body;
		}
		return true;
	}

	void serve(std::vector<std::string> p_responses) {
		Ref<StreamPeerTCP> peer;
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (peer.is_null() && std::chrono::steady_clock::now() < deadline) {
			peer = server->take_connection();
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		if (peer.is_null()) {
			return;
		}
		for (const std::string &response : p_responses) {
			std::string request;
			if (!read_request(peer.ptr(), &request)) {
				return;
			}
			requests.push_back(request);
			const size_t half = response.size() / 2;
			peer->put_data(reinterpret_cast<const uint8_t *>(response.data()), int(half));
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
			peer->put_data(reinterpret_cast<const uint8_t *>(response.data() + half), int(response.size() - half));
		}
		if (close_after) {
			peer->disconnect_from_host();
		} else {
			// Keep the connection open until the client goes.
			uint8_t byte = 0;
			peer->get_data(&byte, 1);
		}
	}

public:
	std::vector<std::string> requests;
	bool close_after = false;

	int start(const char *p_address, std::vector<std::string> p_responses) {
		server.instantiate();
		if (server->listen(0, IPAddress(p_address)) != OK) {
			return 0;
		}
		thread = std::thread(&LoopbackHttpServer::serve, this, std::move(p_responses));
		return server->get_local_port();
	}

	void join() {
		if (thread.joinable()) {
			thread.join();
		}
	}
	~LoopbackHttpServer() { join(); }
};

// Polls until the client leaves the given state, bounded in time.
void poll_while(HTTPClient *p_client, HTTPClient::Status p_status) {
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (p_client->get_status() == p_status && std::chrono::steady_clock::now() < deadline) {
		p_client->poll();
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}

void connect_and_wait(HTTPClient *p_client, const String &p_host, int p_port) {
	ASSERT_EQ(p_client->connect_to_host(p_host, p_port), OK);
	poll_while(p_client, HTTPClient::STATUS_RESOLVING);
	poll_while(p_client, HTTPClient::STATUS_CONNECTING);
	ASSERT_EQ(p_client->get_status(), HTTPClient::STATUS_CONNECTED);
}

std::string read_whole_body(HTTPClient *p_client) {
	std::string body;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (p_client->get_status() == HTTPClient::STATUS_BODY && std::chrono::steady_clock::now() < deadline) {
		p_client->poll();
		const Vector<uint8_t> piece = p_client->read_response_body_chunk();
		body.append(reinterpret_cast<const char *>(piece.ptr()), size_t(piece.size()));
	}
	return body;
}

std::string get(HTTPClient *p_client, const char *p_url) {
	EXPECT_EQ(p_client->request(HTTPClient::METHOD_GET, p_url, Vector<String>(), nullptr, 0), OK);
	poll_while(p_client, HTTPClient::STATUS_REQUESTING);
	return read_whole_body(p_client);
}

TEST(HTTPClientTCPConcurrency, KeepAliveCarriesSeveralRequestsOverOneConnection) {
	LoopbackHttpServer server;
	const int port = server.start("127.0.0.1", {
													   "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst",
													   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
													   "3\r\nsec\r\n3\r\nond\r\n0\r\n\r\n",
											   });
	ASSERT_GT(port, 0);
	Ref<HTTPClientTCP> client;
	client.instantiate();
	connect_and_wait(client.ptr(), "localhost", port);
	EXPECT_EQ(get(client.ptr(), "/one"), "first");
	ASSERT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	EXPECT_EQ(get(client.ptr(), "/two?x=1"), "second");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	client->close();
	server.join();
	ASSERT_EQ(server.requests.size(), 2u);
	EXPECT_EQ(server.requests[0].rfind("GET /one HTTP/1.1\r\nHost: localhost:" + std::to_string(port) + "\r\n", 0), 0u)
			<< server.requests[0];
	EXPECT_EQ(server.requests[1].rfind("GET /two?x=1 HTTP/1.1\r\n", 0), 0u);
}

TEST(HTTPClientTCPConcurrency, BodyUntilCloseOverIpv6WithABracketedHost) {
	LoopbackHttpServer server;
	server.close_after = true;
	const int port = server.start("::1", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end"});
	ASSERT_GT(port, 0);
	Ref<HTTPClientTCP> client;
	client.instantiate();
	client->set_blocking_mode(true);
	connect_and_wait(client.ptr(), "::1", port);
	const uint8_t body[3] = {'a', 'b', 'c'};
	ASSERT_EQ(client->request(HTTPClient::METHOD_POST, "/post", Vector<String>(), body, 3), OK);
	poll_while(client.ptr(), HTTPClient::STATUS_REQUESTING);
	EXPECT_EQ(read_whole_body(client.ptr()), "until the end");
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_DISCONNECTED);
	server.join();
	ASSERT_EQ(server.requests.size(), 1u);
	const std::string &request = server.requests[0];
	EXPECT_NE(request.find("\r\nHost: [::1]:" + std::to_string(port) + "\r\n"), std::string::npos) << request;
	EXPECT_NE(request.find("\r\nContent-Length: 3\r\n"), std::string::npos);
	EXPECT_EQ(request.substr(request.size() - 7), "\r\n\r\nabc");
}

TEST(HTTPClientTCPConcurrency, ProxyGetsTheAbsoluteTarget) {
	LoopbackHttpServer proxy;
	const int port = proxy.start("127.0.0.1", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
	ASSERT_GT(port, 0);
	Ref<HTTPClientTCP> client;
	client.instantiate();
	client->set_http_proxy("127.0.0.1", port);
	connect_and_wait(client.ptr(), "server.invalid", 80);
	EXPECT_EQ(get(client.ptr(), "/p"), "ok");
	client->close();
	proxy.join();
	ASSERT_EQ(proxy.requests.size(), 1u);
	EXPECT_EQ(proxy.requests[0].rfind("GET http://server.invalid:80/p HTTP/1.1\r\nHost: server.invalid\r\n", 0), 0u)
			<< proxy.requests[0];
}

// A gzip body made by zlib itself, sent in chunks, inflated through the
// compressing peer as the body arrives.
TEST(HTTPClientTCPConcurrency, GzipBodyInflatesThroughTheCompressingPeer) {
	std::string plain;
	for (int i = 0; i < 2000; i++) {
		plain += "line " + std::to_string(i) + "\n";
	}
	std::string packed(compressBound(uLong(plain.size())) + 64, '\0');
	z_stream stream = {};
	ASSERT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
	stream.next_in = reinterpret_cast<Bytef *>(plain.data());
	stream.avail_in = uInt(plain.size());
	stream.next_out = reinterpret_cast<Bytef *>(packed.data());
	stream.avail_out = uInt(packed.size());
	ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
	packed.resize(stream.total_out);
	deflateEnd(&stream);

	std::string response = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n";
	for (size_t at = 0; at < packed.size(); at += 1000) {
		const std::string piece = packed.substr(at, 1000);
		char size_line[16];
		snprintf(size_line, sizeof(size_line), "%zx\r\n", piece.size());
		response += size_line + piece + "\r\n";
	}
	response += "0\r\n\r\n";

	LoopbackHttpServer server;
	const int port = server.start("127.0.0.1", {response});
	ASSERT_GT(port, 0);
	Ref<HTTPClientTCP> client;
	client.instantiate();
	connect_and_wait(client.ptr(), "127.0.0.1", port);
	ASSERT_EQ(client->request(HTTPClient::METHOD_GET, "/z", {"Accept-Encoding: gzip"}, nullptr, 0), OK);
	poll_while(client.ptr(), HTTPClient::STATUS_REQUESTING);
	ASSERT_TRUE(client->is_response_chunked());

	Ref<StreamPeerGZIP> inflater;
	inflater.instantiate();
	ASSERT_EQ(inflater->start_decompression(false, client->get_read_chunk_size()), OK);
	std::string inflated;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (client->get_status() == HTTPClient::STATUS_BODY && std::chrono::steady_clock::now() < deadline) {
		client->poll();
		const Vector<uint8_t> piece = client->read_response_body_chunk();
		ASSERT_EQ(inflater->put_data(piece.ptr(), int(piece.size())), OK);
		const int waiting = inflater->get_available_bytes();
		std::string out(size_t(waiting), '\0');
		ASSERT_EQ(inflater->get_data(reinterpret_cast<uint8_t *>(out.data()), waiting), OK);
		inflated += out;
	}
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CONNECTED);
	EXPECT_EQ(inflated, plain);
	client->close();
}

TEST(HTTPClientTCP, ClosedPortEndsInCantConnect) {
	Ref<TCPServer> server;
	server.instantiate();
	ASSERT_EQ(server->listen(0, IPAddress("127.0.0.1")), OK);
	const int port = server->get_local_port();
	server->stop();
	Ref<HTTPClientTCP> client;
	client.instantiate();
	const Error err = client->connect_to_host("127.0.0.1", port);
	if (err == OK) {
		poll_while(client.ptr(), HTTPClient::STATUS_CONNECTING);
	}
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_CANT_CONNECT);
	EXPECT_EQ(client->poll(), ERR_CANT_CONNECT);
}

} // namespace test_http_client_tcp_local
