#include "modules/mbedtls/dtls_server_mbedtls.h"

#include "modules/mbedtls/packet_peer_mbed_dtls.h"

DTLSServer *DTLSServerMbedTLS::create(bool p_notify_postinitialize) {
	return mbedtls_create_object<DTLSServerMbedTLS>(p_notify_postinitialize);
}

DTLSServerMbedTLS::DTLSServerMbedTLS() {
	cookies.instantiate();
}

DTLSServerMbedTLS::~DTLSServerMbedTLS() {
	stop();
}

Error DTLSServerMbedTLS::setup(Ref<TLSOptions> p_options) {
	ERR_FAIL_COND_V(p_options.is_null() || !p_options->is_server(), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(cookies->setup() != OK, ERR_ALREADY_IN_USE);
	tls_options = p_options;
	return OK;
}

void DTLSServerMbedTLS::stop() {
	cookies->clear();
}

Ref<PacketPeerDTLS> DTLSServerMbedTLS::take_connection(Ref<PacketPeerUDP> p_udp_peer) {
	ERR_FAIL_COND_V(tls_options.is_null(), Ref<PacketPeerDTLS>());
	ERR_FAIL_COND_V(p_udp_peer.is_null(), Ref<PacketPeerDTLS>());
	Ref<PacketPeerMbedDTLS> out;
	out.instantiate();
	out->accept_peer(p_udp_peer, tls_options, cookies);
	return out;
}
