#pragma once

// A connected pair of engine TCP peers on loopback, for the benchmarks that
// move bytes through the engine's sockets.

#include "core/io/ip_address.h"
#include "core/io/stream_peer_tcp.h"
#include "core/io/tcp_server.h"

namespace bench {

struct TcpPair {
	Ref<TCPServer> server;
	Ref<StreamPeerTCP> client;
	Ref<StreamPeerTCP> accepted;

	void connect() {
		server.instantiate();
		client.instantiate();
		server->listen(0, IPAddress("127.0.0.1"));
		client->connect_to_host(IPAddress("127.0.0.1"), server->get_local_port());
		while (client->get_status() == StreamPeerSocket::STATUS_CONNECTING) {
			client->poll();
		}
		while (accepted.is_null()) {
			accepted = server->take_connection();
		}
	}
};

} // namespace bench
