#pragma once

// StreamPeerMbedTLS: TLS over any non-blocking stream peer, as a client
// (connect_to_stream) or a server (accept_stream). The library reads and
// writes the stream underneath through the partial data calls; the handshake
// advances in poll() without blocking. Scripts see it as a StreamPeerTLS. One
// thread at a time.

#include "core/io/stream_peer_tls.h"
#include "modules/mbedtls/tls_context_mbedtls.h"

class StreamPeerMbedTLS : public StreamPeerTLS {
	Status status = STATUS_DISCONNECTED;
	Ref<StreamPeer> base;
	Ref<TLSContextMbedTLS> tls_ctx;

	static StreamPeerTLS *create(bool p_notify_postinitialize);
	static int bio_send(void *p_ctx, const unsigned char *p_buf, size_t p_len);
	static int bio_recv(void *p_ctx, unsigned char *p_buf, size_t p_len);
	Error _do_handshake();
	void start_session(Ref<StreamPeer> p_base);
	// Whether the stream underneath is a TCP peer still connected.
	bool is_base_tcp_connected() const;
	// The status a failed handshake leaves: a host-name mismatch when the
	// certificate was refused for its name, else an error.
	Status failed_handshake_status() const;

public:
	static void make_default() { set_create_hook(create); }
	static void finalize() { set_create_hook(nullptr); }

	void poll() override;
	Error accept_stream(Ref<StreamPeer> p_base, Ref<TLSOptions> p_options) override;
	Error connect_to_stream(Ref<StreamPeer> p_base, const String &p_common_name,
							Ref<TLSOptions> p_options = Ref<TLSOptions>()) override;
	Status get_status() const override { return status; }
	Ref<StreamPeer> get_stream() const override { return base; }
	void disconnect_from_stream() override;

	// All bytes, or an error; waits (spinning) while the stream cannot move them.
	Error put_data(const uint8_t *p_data, int p_bytes) override;
	Error get_data(uint8_t *p_buffer, int p_bytes) override;
	// As many bytes as can move without waiting.
	Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) override;
	Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override;
	int get_available_bytes() const override;

	StreamPeerMbedTLS();
	~StreamPeerMbedTLS() override;
};
