#pragma once

// PacketPeerMbedDTLS: one DTLS 1.2 association over one connected UDP peer,
// as a client (connect_to_peer) or as the server side for one client
// (accept_peer, used by DTLSServerMbedTLS). Each record carries one packet.
// No call waits: the handshake advances in poll(), and a packet that cannot be
// sent at once is dropped, as datagrams may be. Scripts see it as a
// PacketPeerDTLS. One thread at a time.

#include "core/io/packet_peer_dtls.h"
#include "core/io/packet_peer_udp.h"
#include "modules/mbedtls/tls_context_mbedtls.h"

#include <mbedtls/timing.h>

class PacketPeerMbedDTLS : public PacketPeerDTLS {
	static constexpr int PACKET_BUFFER_SIZE = 65536;

	uint8_t packet_buffer[PACKET_BUFFER_SIZE];
	Status status = STATUS_DISCONNECTED;
	Ref<PacketPeerUDP> base;
	Ref<TLSContextMbedTLS> tls_ctx;
	mbedtls_timing_delay_context timer;

	static PacketPeerDTLS *create(bool p_notify_postinitialize);
	static int bio_send(void *p_ctx, const unsigned char *p_buf, size_t p_len);
	static int bio_recv(void *p_ctx, unsigned char *p_buf, size_t p_len);
	Error _do_handshake();
	void start_session(Ref<PacketPeerUDP> p_base);
	void clean_up();

public:
	static void make_default() { set_create_hook(create); }
	static void finalize() { set_create_hook(nullptr); }

	void poll() override;
	Error connect_to_peer(Ref<PacketPeerUDP> p_base, const String &p_hostname,
						  Ref<TLSOptions> p_options = Ref<TLSOptions>()) override;
	// The server side of one client whose datagrams p_base receives; a first
	// hello without a valid cookie is answered and fails with FAILED.
	Error accept_peer(Ref<PacketPeerUDP> p_base, Ref<TLSOptions> p_options, Ref<CookieContextMbedTLS> p_cookies);
	void disconnect_from_peer() override;
	Status get_status() const override { return status; }

	// 1 when a decrypted packet waits in the library (poll first), else 0.
	int get_available_packet_count() const override;
	// OK with size 0 when nothing waits; the data stays valid until the next call.
	Error get_packet(const uint8_t **r_buffer, int &r_buffer_size) override;
	Error put_packet(const uint8_t *p_buffer, int p_buffer_size) override;
	int get_max_packet_size() const override { return 488; }

	PacketPeerMbedDTLS();
	~PacketPeerMbedDTLS() override;
};
