#pragma once

// SocketServer: a listening stream socket that hands out accepted connections
// as connected socket stream peers, the base of TCPServer. Nothing runs in the
// background: the owner asks whether a connection waits and takes it. The
// socket is closed while not listening. One thread at a time.

#include "core/io/net_socket.h"
#include "core/io/stream_peer_socket.h"

class SocketServer : public RefCounted {
	ZVCLASS(SocketServer, RefCounted);

protected:
	static constexpr int MAX_PENDING_CONNECTIONS = 8;

	Ref<NetSocket> _sock;

	static void _bind_methods();
	// Binds and listens; a refused bind closes the socket and reports ERR_ALREADY_IN_USE.
	Error listen_on_address(const SocketAddress &p_address);

public:
	bool is_connection_available() const;
	bool is_listening() const;
	void stop();
	virtual Ref<StreamPeerSocket> take_socket_connection() = 0;

	SocketServer();
	~SocketServer() override;
};
