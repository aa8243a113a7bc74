#pragma once

// UDPServer: connection-like handling over one listening UDP socket. Every new
// remote (address and port) that sends a datagram gets a PacketPeerUDP sharing
// the server's socket; such peers wait in a pending list, oldest first, until
// taken, and stay known in an active list so their later datagrams reach them.
// Nothing happens between calls: poll() drains the socket and routes each
// datagram. Pending peers belong to the server; taken peers to the caller, and
// they remove themselves from the active list when closed or destroyed. The
// server and its peers are used from one thread.

#include "core/io/ip_address.h"
#include "core/io/net_socket.h"
#include "core/io/packet_peer_udp.h"
#include "core/templates/vector.h"

class UDPServer : public RefCounted {
	ZVCLASS(UDPServer, RefCounted);

	struct Peer {
		PacketPeerUDP *peer = nullptr;
		// Holds a pending peer alive; empty once the peer is taken.
		Ref<PacketPeerUDP> owned;
		IPAddress ip;
		uint16_t port = 0;

		bool matches(const IPAddress &p_ip, uint16_t p_port) const { return ip == p_ip && port == p_port; }
	};

	static constexpr int PACKET_BUFFER_SIZE = 65536;

	uint8_t receive_scratch[PACKET_BUFFER_SIZE];
	Vector<Peer> active_peers;
	Vector<Peer> pending_peers;
	int max_pending_connections = 16;
	Ref<NetSocket> _sock;

	void route(const IPAddress &p_ip, uint16_t p_port, int p_size);
	Error _listen_text(uint16_t p_port, const String &p_bind_address);

protected:
	static void _bind_methods();

public:
	Error listen(uint16_t p_port, const IPAddress &p_bind_address = IPAddress("*"));
	// Reads every waiting datagram and hands it to its remote's peer.
	Error poll();
	bool is_connection_available() const;
	int get_local_port() const;
	bool is_listening() const;
	// The oldest pending peer, or an empty reference.
	Ref<PacketPeerUDP> take_connection();
	void stop();
	void set_max_pending_connections(int p_max);
	int get_max_pending_connections() const { return max_pending_connections; }

	// Called by a taken peer when it closes.
	void forget_peer(const IPAddress &p_ip, uint16_t p_port);

	UDPServer();
	~UDPServer() override;
};
