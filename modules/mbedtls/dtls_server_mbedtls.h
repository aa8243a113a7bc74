#pragma once

// DTLSServerMbedTLS: keeps the server's TLS options and the cookie key shared
// by every connection it hands out. Scripts see it as a DTLSServer. Driven
// from one thread together with its connections.

#include "core/io/dtls_server.h"
#include "modules/mbedtls/tls_context_mbedtls.h"

class DTLSServerMbedTLS : public DTLSServer {
	Ref<TLSOptions> tls_options;
	Ref<CookieContextMbedTLS> cookies;

	static DTLSServer *create(bool p_notify_postinitialize);

public:
	static void make_default() { set_create_hook(create); }
	static void finalize() { set_create_hook(nullptr); }

	// ERR_ALREADY_IN_USE until stop() when already set up.
	Error setup(Ref<TLSOptions> p_options) override;
	void stop() override;
	// Always a new connection (its status tells how the first step went), or
	// null before setup or without a peer.
	Ref<PacketPeerDTLS> take_connection(Ref<PacketPeerUDP> p_udp_peer) override;

	DTLSServerMbedTLS();
	~DTLSServerMbedTLS() override;
};
