#pragma once

// StreamPeerSocket: a byte stream over one connected socket, the base of the
// TCP stream peer. It owns the socket, the connection state and the remote
// address, and advances a pending connect when polled.
//
// The socket is always non-blocking. A connect completes, and a disconnect by
// the other side is noticed, only inside poll() and the reads and writes;
// nothing runs in the background. put_data and get_data wait on the socket's
// readiness (without a time limit) instead of spinning. One thread at a time.

#include "core/io/net_socket.h"
#include "core/io/stream_peer.h"

class StreamPeerSocket : public StreamPeer {
	ZVCLASS(StreamPeerSocket, StreamPeer);

public:
	enum Status {
		STATUS_NONE,
		STATUS_CONNECTING,
		STATUS_CONNECTED,
		STATUS_ERROR,
	};

protected:
	Ref<NetSocket> _sock;
	// Tick time (ms) after which a pending connect counts as failed; 0 when none.
	uint64_t connect_deadline_ms = 0;
	Status status = STATUS_NONE;
	SocketAddress remote_address;

	static void _bind_methods();
	// The one send routine: all bytes when blocking, else what the socket takes now.
	Error write(const uint8_t *p_data, int p_bytes, int &r_sent, bool p_block);
	// Starts the connect deadline from the setting's whole seconds (default 30).
	void start_connect_deadline(const char *p_setting);

public:
	Error put_data(const uint8_t *p_data, int p_bytes) override;
	Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) override;
	Error get_data(uint8_t *p_buffer, int p_bytes) override;
	Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override;
	int get_available_bytes() const override;

	// Takes over a connected socket that a server accepted from p_address.
	virtual void adopt_socket(const Ref<NetSocket> &p_sock, const SocketAddress &p_address) = 0;

	Error poll();
	Status get_status() const { return status; }
	void disconnect_from_host();

	StreamPeerSocket();
	~StreamPeerSocket() override;
};

VARIANT_ENUM_CAST(StreamPeerSocket::Status);
