#include "core/io/stream_peer_socket.h"

#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/os.h"

StreamPeerSocket::StreamPeerSocket() : _sock(NetSocket::create()) {}

StreamPeerSocket::~StreamPeerSocket() {
	disconnect_from_host();
}

void StreamPeerSocket::start_connect_deadline(const char *p_setting) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	const int64_t seconds = settings && settings->has_setting(p_setting) ? int64_t(GLOBAL_GET(p_setting)) : 30;
	const uint64_t now = OS::get_singleton() ? OS::get_singleton()->get_ticks_msec() : 0;
	connect_deadline_ms = now + uint64_t(seconds) * 1000;
}

Error StreamPeerSocket::write(const uint8_t *p_data, int p_bytes, int &r_sent, bool p_block) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	if (status != STATUS_CONNECTED) {
		return FAILED;
	}
	int total = 0;
	while (total < p_bytes) {
		int sent = 0;
		const Error err = _sock->send(p_data + total, p_bytes - total, sent);
		if (err == OK) {
			total += sent;
			continue;
		}
		if (err != ERR_BUSY) {
			disconnect_from_host();
			return FAILED;
		}
		if (!p_block) {
			break;
		}
		if (_sock->poll(NetSocket::POLL_TYPE_OUT, -1) != OK) {
			disconnect_from_host();
			return FAILED;
		}
	}
	r_sent = total;
	return OK;
}

Error StreamPeerSocket::put_data(const uint8_t *p_data, int p_bytes) {
	int sent = 0;
	return write(p_data, p_bytes, sent, true);
}

Error StreamPeerSocket::put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) {
	return write(p_data, p_bytes, r_sent, false);
}

Error StreamPeerSocket::get_data(uint8_t *p_buffer, int p_bytes) {
	if (status != STATUS_CONNECTED) {
		return FAILED;
	}
	int total = 0;
	while (total < p_bytes) {
		int read = 0;
		const Error err = _sock->recv(p_buffer + total, p_bytes - total, read);
		if (err == OK && read == 0) {
			disconnect_from_host();
			return ERR_FILE_EOF;
		}
		if (err == OK) {
			total += read;
			continue;
		}
		if (err != ERR_BUSY || _sock->poll(NetSocket::POLL_TYPE_IN, -1) != OK) {
			disconnect_from_host();
			return FAILED;
		}
	}
	return OK;
}

Error StreamPeerSocket::get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) {
	if (status != STATUS_CONNECTED) {
		return FAILED;
	}
	r_received = 0;
	if (p_bytes == 0) {
		return OK;
	}
	int read = 0;
	const Error err = _sock->recv(p_buffer, p_bytes, read);
	if (err == ERR_BUSY) {
		return OK;
	}
	if (err != OK) {
		disconnect_from_host();
		return FAILED;
	}
	if (read == 0) {
		disconnect_from_host();
		return ERR_FILE_EOF;
	}
	r_received = read;
	return OK;
}

int StreamPeerSocket::get_available_bytes() const {
	ERR_FAIL_COND_V(_sock.is_null(), -1);
	return _sock->get_available_bytes();
}

Error StreamPeerSocket::poll() {
	if (status == STATUS_CONNECTED) {
		if (_sock->poll(NetSocket::POLL_TYPE_IN, 0) == OK && _sock->get_available_bytes() == 0) {
			// Readable with nothing to read: the other side closed.
			disconnect_from_host();
			return OK;
		}
		const Error err = _sock->poll(NetSocket::POLL_TYPE_IN_OUT, 0);
		if (err == OK || err == ERR_BUSY) {
			return OK;
		}
		disconnect_from_host();
		status = STATUS_ERROR;
		return err;
	}
	if (status != STATUS_CONNECTING) {
		return OK;
	}
	const Error err = _sock->connect_to_host(remote_address);
	if (err == OK) {
		status = STATUS_CONNECTED;
		return OK;
	}
	const uint64_t now = OS::get_singleton() ? OS::get_singleton()->get_ticks_msec() : 0;
	if (err == ERR_BUSY && now <= connect_deadline_ms) {
		return OK;
	}
	disconnect_from_host();
	status = STATUS_ERROR;
	return ERR_CONNECTION_ERROR;
}

void StreamPeerSocket::disconnect_from_host() {
	if (_sock.is_valid() && _sock->is_open()) {
		_sock->close();
	}
	connect_deadline_ms = 0;
	status = STATUS_NONE;
	remote_address = SocketAddress();
}

void StreamPeerSocket::_bind_methods() {
	ClassDB::bind_method("poll", &StreamPeerSocket::poll);
	ClassDB::bind_method("get_status", &StreamPeerSocket::get_status);
	ClassDB::bind_method("disconnect_from_host", &StreamPeerSocket::disconnect_from_host);

	BIND_ENUM_CONSTANT(STATUS_NONE);
	BIND_ENUM_CONSTANT(STATUS_CONNECTING);
	BIND_ENUM_CONSTANT(STATUS_CONNECTED);
	BIND_ENUM_CONSTANT(STATUS_ERROR);
}
