#pragma once

// TCPServer: listens on a TCP port and local address (backlog 8) and yields
// each accepted connection as a connected StreamPeerTCP. Accepted peers are
// independent of the server: stopping it leaves them connected.

#include "core/io/socket_server.h"
#include "core/io/stream_peer_tcp.h"

class TCPServer : public SocketServer {
	ZVCLASS(TCPServer, SocketServer);

	Error _listen_text(uint16_t p_port, const String &p_bind_address);

protected:
	static void _bind_methods();

public:
	// "*" listens on every local address; port 0 lets the system choose.
	Error listen(uint16_t p_port, const IPAddress &p_bind_address = IPAddress("*"));
	int get_local_port() const;
	// The next waiting connection, or an empty reference; never waits.
	Ref<StreamPeerTCP> take_connection();
	Ref<StreamPeerSocket> take_socket_connection() override { return take_connection(); }
};
