#pragma once

// UDSServer: listens on a Unix-domain socket path and yields each accepted
// connection as a connected StreamPeerUDS. Socket layers without the
// Unix-domain family (Windows) refuse listen with ERR_CANT_CREATE.

#include "core/io/socket_server.h"
#include "core/io/stream_peer_uds.h"

class UDSServer : public SocketServer {
	ZVCLASS(UDSServer, SocketServer);

protected:
	static void _bind_methods();

public:
	Error listen(const String &p_path);
	// The next waiting connection, or an empty reference; never waits.
	Ref<StreamPeerUDS> take_connection();
	Ref<StreamPeerSocket> take_socket_connection() override { return take_connection(); }
};
