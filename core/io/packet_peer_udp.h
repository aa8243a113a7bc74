#pragma once

// PacketPeerUDP: packets over one UDP socket, one datagram each.
//
// Stand-alone it binds to a local port and receives from anyone (the sender of
// each packet is recorded; callers that trust a remote must check it or use
// connect_to_host), or it connects to one remote. A UDPServer attaches peers to
// its own socket and feeds them the datagrams of their remote. Waiting
// datagrams are moved, without waiting, into a ring of records whenever a
// packet operation runs; a datagram that does not fit the ring is dropped.
// No locks and no threads: one thread at a time, the server's thread for a
// server-owned peer.

#include "core/io/ip_address.h"
#include "core/io/net_socket.h"
#include "core/io/packet_peer.h"
#include "core/templates/ring_buffer.h"
#include "core/templates/vector.h"

class UDPServer;

class PacketPeerUDP : public PacketPeer {
	ZVCLASS(PacketPeerUDP, PacketPeer);

	static constexpr int PACKET_BUFFER_PO2 = 16;
	static constexpr int PACKET_BUFFER_SIZE = 1 << PACKET_BUFFER_PO2;
	static constexpr int RECORD_HEADER_SIZE = 24;
	// The largest queue bind accepts: a 16 MiB receive buffer.
	static constexpr int MAX_RECEIVE_BUFFER_SIZE = 1 << 24;

	RingBuffer<uint8_t> receive_queue;
	uint8_t receive_scratch[PACKET_BUFFER_SIZE];
	uint8_t last_packet_data[PACKET_BUFFER_SIZE];
	IPAddress last_packet_ip;
	int last_packet_port = 0;
	int queued_packet_count = 0;
	IPAddress peer_addr;
	int peer_port = 0;
	bool connected = false;
	bool blocking_mode = true;
	bool broadcast_enabled = false;
	UDPServer *udp_server = nullptr;
	Ref<NetSocket> _sock;

	Error _poll();
	// Opens the socket for sending or multicast, unbound, for the address's family.
	Error open_for(const IPAddress &p_address);

	Error _bind_text(int p_port, const String &p_bind_address, int p_recv_buffer_size);
	Error _connect_text(const String &p_host, int p_port);
	String _get_packet_ip_text() const { return last_packet_ip; }
	Error _join_text(const String &p_multi_address, const String &p_if_name);
	Error _leave_text(const String &p_multi_address, const String &p_if_name);

protected:
	static void _bind_methods();

public:
	int get_available_packet_count() const override;
	Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override;
	Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override;
	int get_max_packet_size() const override { return 512; }

	// The queue holds the smallest power of two above p_recv_buffer_size bytes.
	Error bind(int p_port, const IPAddress &p_bind_address = IPAddress("*"), int p_recv_buffer_size = 65536);
	void close();
	// Blocks until a datagram can be read.
	Error wait();
	bool is_bound() const;
	// Receives only from, and sends only to, the host; queued datagrams are dropped.
	Error connect_to_host(const IPAddress &p_host, int p_port);
	bool is_socket_connected() const { return connected; }
	IPAddress get_packet_address() const { return last_packet_ip; }
	int get_packet_port() const { return last_packet_port; }
	int get_local_port() const;
	// An address text, or a host name resolved through IP.
	Error set_dest_address(const String &p_host, int p_port);
	void set_broadcast_enabled(bool p_enabled);
	Error join_multicast_group(const IPAddress &p_multi_address, const String &p_if_name);
	Error leave_multicast_group(const IPAddress &p_multi_address, const String &p_if_name);

	// Server side.
	void attach_to_server(const Ref<NetSocket> &p_sock, const IPAddress &p_address, uint16_t p_port,
						  UDPServer *p_server);
	void enqueue_packet(const IPAddress &p_address, uint16_t p_port, const uint8_t *p_data, int p_size);
	void detach_from_server();
	void set_blocking_mode(bool p_enabled) { blocking_mode = p_enabled; }

	PacketPeerUDP();
	~PacketPeerUDP() override;
};
