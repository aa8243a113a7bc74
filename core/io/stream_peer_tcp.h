#pragma once

// StreamPeerTCP: a byte stream over a TCP connection to an address and port.
// Create; optionally bind(); connect_to_host(); poll() until the status leaves
// STATUS_CONNECTING; read and write while STATUS_CONNECTED, polling to notice
// a peer that went away. A peer taken from a TCPServer starts connected.

#include "core/io/stream_peer_socket.h"

class StreamPeerTCP : public StreamPeerSocket {
	ZVCLASS(StreamPeerTCP, StreamPeerSocket);

	Error _bind_text(int p_port, const String &p_host);
	// Address text is parsed; anything else is resolved through IP first.
	Error _connect_text(const String &p_host, int p_port);
	String _get_connected_host_text() const { return remote_address.ip; }

protected:
	static void _bind_methods();

public:
	// Binds the local end; port 0 lets the system choose.
	Error bind(int p_port, const IPAddress &p_host);
	Error connect_to_host(const IPAddress &p_host, int p_port);
	IPAddress get_connected_host() const { return remote_address.ip; }
	int get_connected_port() const { return remote_address.port; }
	int get_local_port() const;
	void set_no_delay(bool p_enabled);

	void adopt_socket(const Ref<NetSocket> &p_sock, const SocketAddress &p_address) override;
};
