#pragma once

// StreamPeerUDS: a byte stream over a Unix-domain socket named by a file-system
// path. Create; optionally bind(); connect_to_host(); poll() until the status
// leaves STATUS_CONNECTING. A peer taken from a UDSServer starts connected and
// knows no path. Socket layers without the Unix-domain family (Windows) refuse
// bind and connect with ERR_UNAVAILABLE.

#include "core/io/stream_peer_socket.h"

class StreamPeerUDS : public StreamPeerSocket {
	ZVCLASS(StreamPeerUDS, StreamPeerSocket);

	// Opens the socket non-blocking with the Unix-domain family.
	Error open_socket();

protected:
	static void _bind_methods();

public:
	Error bind(const String &p_path);
	Error connect_to_host(const String &p_path);
	// The path connected to; empty for a peer taken from a server.
	String get_connected_path() const;

	void adopt_socket(const Ref<NetSocket> &p_sock, const SocketAddress &p_address) override;
};
