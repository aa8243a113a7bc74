#include "modules/mbedtls/stream_peer_mbedtls.h"

#include "core/io/stream_peer_tcp.h"

StreamPeerTLS *StreamPeerMbedTLS::create(bool p_notify_postinitialize) {
	return mbedtls_create_object<StreamPeerMbedTLS>(p_notify_postinitialize);
}

StreamPeerMbedTLS::StreamPeerMbedTLS() {
	tls_ctx.instantiate();
}

StreamPeerMbedTLS::~StreamPeerMbedTLS() {
	disconnect_from_stream();
}

int StreamPeerMbedTLS::bio_send(void *p_ctx, const unsigned char *p_buf, size_t p_len) {
	if (p_buf == nullptr || p_len == 0) {
		return 0;
	}
	StreamPeerMbedTLS *sp = static_cast<StreamPeerMbedTLS *>(p_ctx);
	ERR_FAIL_NULL_V(sp, 0);
	int sent = 0;
	// The library never hands over more than one record at a time.
	if (sp->base->put_partial_data(p_buf, int(p_len), sent) != OK) {
		return MBEDTLS_ERR_SSL_INTERNAL_ERROR;
	}
	return sent == 0 ? MBEDTLS_ERR_SSL_WANT_WRITE : sent;
}

int StreamPeerMbedTLS::bio_recv(void *p_ctx, unsigned char *p_buf, size_t p_len) {
	if (p_buf == nullptr || p_len == 0) {
		return 0;
	}
	StreamPeerMbedTLS *sp = static_cast<StreamPeerMbedTLS *>(p_ctx);
	ERR_FAIL_NULL_V(sp, 0);
	int received = 0;
	if (sp->base->get_partial_data(p_buf, int(MIN(p_len, size_t(INT32_MAX))), received) != OK) {
		return MBEDTLS_ERR_SSL_INTERNAL_ERROR;
	}
	return received == 0 ? MBEDTLS_ERR_SSL_WANT_READ : received;
}

StreamPeerTLS::Status StreamPeerMbedTLS::failed_handshake_status() const {
	mbedtls_ssl_context *tls = tls_ctx->get_context();
	return tls && (mbedtls_ssl_get_verify_result(tls) & MBEDTLS_X509_BADCERT_CN_MISMATCH)
				   ? STATUS_ERROR_HOSTNAME_MISMATCH
				   : STATUS_ERROR;
}

Error StreamPeerMbedTLS::_do_handshake() {
	const int ret = mbedtls_ssl_handshake(tls_ctx->get_context());
	if (ret == MBEDTLS_ERR_SSL_WANT_READ || ret == MBEDTLS_ERR_SSL_WANT_WRITE) {
		return OK;
	}
	if (ret == 0) {
		status = STATUS_CONNECTED;
		return OK;
	}
	ERR_PRINT("TLS handshake error: " + itos(ret));
	TLSContextMbedTLS::report_error(ret);
	const Status failed = failed_handshake_status();
	disconnect_from_stream();
	status = failed;
	return FAILED;
}

void StreamPeerMbedTLS::start_session(Ref<StreamPeer> p_base) {
	base = p_base;
	mbedtls_ssl_set_bio(tls_ctx->get_context(), this, bio_send, bio_recv, nullptr);
	status = STATUS_HANDSHAKING;
}

Error StreamPeerMbedTLS::connect_to_stream(Ref<StreamPeer> p_base, const String &p_common_name,
										   Ref<TLSOptions> p_options) {
	ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);
	if (p_options.is_null()) {
		p_options = TLSOptions::client();
	}
	const Error err = tls_ctx->init_client(MBEDTLS_SSL_TRANSPORT_STREAM, p_common_name, p_options);
	ERR_FAIL_COND_V(err != OK, err);
	start_session(p_base);
	return _do_handshake() == OK ? OK : FAILED;
}

Error StreamPeerMbedTLS::accept_stream(Ref<StreamPeer> p_base, Ref<TLSOptions> p_options) {
	ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_options.is_null() || !p_options->is_server(), ERR_INVALID_PARAMETER);
	const Error err = tls_ctx->init_server(MBEDTLS_SSL_TRANSPORT_STREAM, p_options);
	ERR_FAIL_COND_V(err != OK, err);
	start_session(p_base);
	if (_do_handshake() != OK) {
		return FAILED;
	}
	// The library finishes the handshake inside the first reads and writes.
	status = STATUS_CONNECTED;
	return OK;
}

namespace stream_peer_mbedtls_local {

// Moves bytes through the session until it would block or all are done.
// p_step reads or writes from the given offset and returns the library's
// result; a closed or failed session disconnects the peer.
template <typename Step>
Error transfer(StreamPeerMbedTLS &p_peer, int p_bytes, int &r_done, Step p_step) {
	r_done = 0;
	while (r_done < p_bytes) {
		const int ret = p_step(r_done);
		if (ret == MBEDTLS_ERR_SSL_WANT_READ || ret == MBEDTLS_ERR_SSL_WANT_WRITE) {
			break;
		}
		if (ret == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) {
			p_peer.disconnect_from_stream();
			return ERR_FILE_EOF;
		}
		if (ret <= 0) {
			TLSContextMbedTLS::report_error(ret);
			p_peer.disconnect_from_stream();
			return ERR_CONNECTION_ERROR;
		}
		r_done += ret;
	}
	return OK;
}

} // namespace stream_peer_mbedtls_local

Error StreamPeerMbedTLS::put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) {
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, ERR_UNCONFIGURED);
	return stream_peer_mbedtls_local::transfer(*this, p_bytes, r_sent, [&](int p_done) {
		return mbedtls_ssl_write(tls_ctx->get_context(), p_data + p_done, size_t(p_bytes - p_done));
	});
}

Error StreamPeerMbedTLS::get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, ERR_UNCONFIGURED);
	return stream_peer_mbedtls_local::transfer(*this, p_bytes, r_received, [&](int p_done) {
		return mbedtls_ssl_read(tls_ctx->get_context(), p_buffer + p_done, size_t(p_bytes - p_done));
	});
}

Error StreamPeerMbedTLS::put_data(const uint8_t *p_data, int p_bytes) {
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, ERR_UNCONFIGURED);
	while (p_bytes > 0) {
		int sent = 0;
		const Error err = put_partial_data(p_data, p_bytes, sent);
		if (err != OK) {
			return err;
		}
		p_data += sent;
		p_bytes -= sent;
	}
	return OK;
}

Error StreamPeerMbedTLS::get_data(uint8_t *p_buffer, int p_bytes) {
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, ERR_UNCONFIGURED);
	while (p_bytes > 0) {
		int received = 0;
		const Error err = get_partial_data(p_buffer, p_bytes, received);
		if (err != OK) {
			return err;
		}
		p_buffer += received;
		p_bytes -= received;
	}
	return OK;
}

void StreamPeerMbedTLS::poll() {
	ERR_FAIL_COND(status != STATUS_CONNECTED && status != STATUS_HANDSHAKING);
	ERR_FAIL_COND(base.is_null());
	if (status == STATUS_HANDSHAKING) {
		_do_handshake();
		return;
	}
	// A read of nothing lets the library take in arrived alerts and close-notify.
	const int ret = mbedtls_ssl_read(tls_ctx->get_context(), nullptr, 0);
	if (ret < 0 && ret != MBEDTLS_ERR_SSL_WANT_READ && ret != MBEDTLS_ERR_SSL_WANT_WRITE) {
		if (ret != MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) {
			TLSContextMbedTLS::report_error(ret);
		}
		disconnect_from_stream();
		return;
	}
	if (Object::cast_to<StreamPeerTCP>(base.ptr()) && !is_base_tcp_connected()) {
		disconnect_from_stream();
	}
}

int StreamPeerMbedTLS::get_available_bytes() const {
	ERR_FAIL_COND_V(status != STATUS_CONNECTED, 0);
	return int(mbedtls_ssl_get_bytes_avail(tls_ctx->get_context()));
}

bool StreamPeerMbedTLS::is_base_tcp_connected() const {
	const StreamPeerTCP *tcp = Object::cast_to<StreamPeerTCP>(base.ptr());
	return tcp != nullptr && tcp->get_status() == StreamPeerSocket::STATUS_CONNECTED;
}

void StreamPeerMbedTLS::disconnect_from_stream() {
	if (status != STATUS_CONNECTED && status != STATUS_HANDSHAKING) {
		return;
	}
	if (is_base_tcp_connected()) {
		mbedtls_ssl_close_notify(tls_ctx->get_context());
	}
	tls_ctx->clear();
	base.unref();
	status = STATUS_DISCONNECTED;
}
