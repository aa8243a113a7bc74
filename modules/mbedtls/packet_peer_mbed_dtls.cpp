#include "modules/mbedtls/packet_peer_mbed_dtls.h"

#include <cstring>

namespace packet_peer_mbed_dtls_local {

// The client's address (16 bytes) and the low two bytes of its port.
constexpr size_t TRANSPORT_ID_SIZE = 18;

} // namespace packet_peer_mbed_dtls_local

using namespace packet_peer_mbed_dtls_local;

PacketPeerDTLS *PacketPeerMbedDTLS::create(bool p_notify_postinitialize) {
	return mbedtls_create_object<PacketPeerMbedDTLS>(p_notify_postinitialize);
}

PacketPeerMbedDTLS::PacketPeerMbedDTLS() {
	memset(&timer, 0, sizeof(timer));
	tls_ctx.instantiate();
}

PacketPeerMbedDTLS::~PacketPeerMbedDTLS() {
	disconnect_from_peer();
}

int PacketPeerMbedDTLS::bio_send(void *p_ctx, const unsigned char *p_buf, size_t p_len) {
	if (p_buf == nullptr || p_len == 0) {
		return 0;
	}
	PacketPeerMbedDTLS *sp = static_cast<PacketPeerMbedDTLS *>(p_ctx);
	ERR_FAIL_NULL_V(sp, 0);
	const Error err = sp->base->put_packet(p_buf, int(p_len));
	if (err == ERR_BUSY) {
		return MBEDTLS_ERR_SSL_WANT_WRITE;
	}
	if (err != OK) {
		ERR_FAIL_V(MBEDTLS_ERR_SSL_INTERNAL_ERROR);
	}
	return int(p_len);
}

int PacketPeerMbedDTLS::bio_recv(void *p_ctx, unsigned char *p_buf, size_t p_len) {
	if (p_buf == nullptr || p_len == 0) {
		return 0;
	}
	PacketPeerMbedDTLS *sp = static_cast<PacketPeerMbedDTLS *>(p_ctx);
	ERR_FAIL_NULL_V(sp, 0);
	const int count = sp->base->get_available_packet_count();
	if (count == 0) {
		return MBEDTLS_ERR_SSL_WANT_READ;
	}
	if (count < 0) {
		ERR_FAIL_V(MBEDTLS_ERR_SSL_INTERNAL_ERROR);
	}
	const uint8_t *buffer = nullptr;
	int size = 0;
	if (sp->base->get_packet(&buffer, size) != OK) {
		return MBEDTLS_ERR_SSL_INTERNAL_ERROR;
	}
	// A datagram longer than the library's buffer is truncated; the library
	// then refuses the damaged record.
	const size_t copied = MIN(size_t(size), p_len);
	memcpy(p_buf, buffer, copied);
	return int(copied);
}

Error PacketPeerMbedDTLS::_do_handshake() {
	const int ret = mbedtls_ssl_handshake(tls_ctx->get_context());
	if (ret == 0) {
		status = STATUS_CONNECTED;
		return OK;
	}
	if (ret == MBEDTLS_ERR_SSL_WANT_READ || ret == MBEDTLS_ERR_SSL_WANT_WRITE) {
		return OK;
	}
	// A hello without a valid cookie is the expected first step of a client.
	if (ret != MBEDTLS_ERR_SSL_HELLO_VERIFY_REQUIRED) {
		ERR_PRINT("TLS handshake error: " + itos(ret));
		TLSContextMbedTLS::report_error(ret);
	}
	const bool name_refused = mbedtls_ssl_get_verify_result(tls_ctx->get_context()) & MBEDTLS_X509_BADCERT_CN_MISMATCH;
	clean_up();
	status = name_refused ? STATUS_ERROR_HOSTNAME_MISMATCH : STATUS_ERROR;
	return FAILED;
}

void PacketPeerMbedDTLS::start_session(Ref<PacketPeerUDP> p_base) {
	base = p_base;
	mbedtls_ssl_context *tls = tls_ctx->get_context();
	mbedtls_ssl_set_bio(tls, this, bio_send, bio_recv, nullptr);
	mbedtls_ssl_set_timer_cb(tls, &timer, mbedtls_timing_set_delay, mbedtls_timing_get_delay);
	status = STATUS_HANDSHAKING;
}

Error PacketPeerMbedDTLS::connect_to_peer(Ref<PacketPeerUDP> p_base, const String &p_hostname,
										  Ref<TLSOptions> p_options) {
	ERR_FAIL_COND_V(p_base.is_null() || !p_base->is_socket_connected(), ERR_INVALID_PARAMETER);
	if (p_options.is_null()) {
		p_options = TLSOptions::client();
	}
	const Error err = tls_ctx->init_client(MBEDTLS_SSL_TRANSPORT_DATAGRAM, p_hostname, p_options);
	ERR_FAIL_COND_V(err != OK, err);
	start_session(p_base);
	return _do_handshake() == OK ? OK : FAILED;
}

Error PacketPeerMbedDTLS::accept_peer(Ref<PacketPeerUDP> p_base, Ref<TLSOptions> p_options,
									  Ref<CookieContextMbedTLS> p_cookies) {
	ERR_FAIL_COND_V(p_base.is_null() || !p_base->is_socket_connected(), ERR_INVALID_PARAMETER);
	const Error err = tls_ctx->init_server(MBEDTLS_SSL_TRANSPORT_DATAGRAM, p_options, p_cookies);
	ERR_FAIL_COND_V(err != OK, err);
	base = p_base;
	base->set_blocking_mode(false);
	mbedtls_ssl_context *tls = tls_ctx->get_context();
	mbedtls_ssl_session_reset(tls);
	// The cookie binds the client's address and port.
	uint8_t client_id[TRANSPORT_ID_SIZE];
	memcpy(client_id, base->get_packet_address().get_ipv6(), 16);
	const uint16_t port = uint16_t(base->get_packet_port());
	memcpy(client_id + 16, &port, sizeof(port));
	if (mbedtls_ssl_set_client_transport_id(tls, client_id, sizeof(client_id)) != 0) {
		clean_up();
		ERR_FAIL_V_MSG(FAILED, "Error setting DTLS client cookie");
	}
	start_session(p_base);
	return _do_handshake();
}

Error PacketPeerMbedDTLS::put_packet(const uint8_t *p_buffer, int p_buffer_size) {
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, ERR_UNCONFIGURED);
	if (p_buffer_size == 0) {
		return OK;
	}
	const int ret = mbedtls_ssl_write(tls_ctx->get_context(), p_buffer, size_t(p_buffer_size));
	if (ret == MBEDTLS_ERR_SSL_WANT_READ || ret == MBEDTLS_ERR_SSL_WANT_WRITE || ret > 0) {
		return OK;
	}
	TLSContextMbedTLS::report_error(ret);
	clean_up();
	return ERR_CONNECTION_ERROR;
}

Error PacketPeerMbedDTLS::get_packet(const uint8_t **r_buffer, int &r_buffer_size) {
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, ERR_UNCONFIGURED);
	r_buffer_size = 0;
	const int ret = mbedtls_ssl_read(tls_ctx->get_context(), packet_buffer, PACKET_BUFFER_SIZE);
	if (ret == MBEDTLS_ERR_SSL_WANT_READ || ret == MBEDTLS_ERR_SSL_WANT_WRITE) {
		*r_buffer = packet_buffer;
		return OK;
	}
	if (ret == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) {
		disconnect_from_peer();
		return ERR_CONNECTION_ERROR;
	}
	if (ret <= 0) {
		clean_up();
		status = STATUS_ERROR;
		TLSContextMbedTLS::report_error(ret);
		return ERR_CONNECTION_ERROR;
	}
	*r_buffer = packet_buffer;
	r_buffer_size = ret;
	return OK;
}

int PacketPeerMbedDTLS::get_available_packet_count() const {
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, 0);
	return mbedtls_ssl_get_bytes_avail(tls_ctx->get_context()) > 0 ? 1 : 0;
}

void PacketPeerMbedDTLS::poll() {
	if (status == STATUS_HANDSHAKING) {
		_do_handshake();
		return;
	}
	if (status != STATUS_CONNECTED) {
		return;
	}
	ERR_FAIL_COND(base.is_null());
	const int ret = mbedtls_ssl_read(tls_ctx->get_context(), nullptr, 0);
	if (ret >= 0 || ret == MBEDTLS_ERR_SSL_WANT_READ || ret == MBEDTLS_ERR_SSL_WANT_WRITE) {
		return;
	}
	if (ret == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) {
		disconnect_from_peer();
		return;
	}
	clean_up();
	status = STATUS_ERROR;
	TLSContextMbedTLS::report_error(ret);
}

void PacketPeerMbedDTLS::clean_up() {
	tls_ctx->clear();
	base.unref();
	status = STATUS_DISCONNECTED;
}

void PacketPeerMbedDTLS::disconnect_from_peer() {
	if (status == STATUS_CONNECTED) {
		int ret;
		do {
			ret = mbedtls_ssl_close_notify(tls_ctx->get_context());
		} while (ret == MBEDTLS_ERR_SSL_WANT_WRITE);
	}
	if (status == STATUS_CONNECTED || status == STATUS_HANDSHAKING) {
		clean_up();
	}
}
