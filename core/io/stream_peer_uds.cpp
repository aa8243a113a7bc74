#include "core/io/stream_peer_uds.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

Error StreamPeerUDS::open_socket() {
	IP::Type ip_type = IP::TYPE_NONE;
	const Error err = _sock->open(NetSocket::Family::UNIX, NetSocket::TYPE_NONE, ip_type);
	if (err != OK) {
		return err;
	}
	_sock->set_blocking_enabled(false);
	return OK;
}

Error StreamPeerUDS::bind(const String &p_path) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(_sock->is_open(), ERR_ALREADY_IN_USE);
	const Error err = open_socket();
	if (err != OK) {
		return err;
	}
	return _sock->bind(SocketAddress(p_path.utf8()));
}

Error StreamPeerUDS::connect_to_host(const String &p_path) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(_sock->is_open(), ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(p_path.is_empty(), ERR_INVALID_PARAMETER);
	Error err = open_socket();
	if (err != OK) {
		return err;
	}
	start_connect_deadline("network/limits/unix/connect_timeout_seconds");
	const SocketAddress address(p_path.utf8());
	err = _sock->connect_to_host(address);
	if (err == OK) {
		status = STATUS_CONNECTED;
	} else if (err == ERR_BUSY) {
		status = STATUS_CONNECTING;
	} else {
		ERR_PRINT("Connection to remote host failed!");
		disconnect_from_host();
		return FAILED;
	}
	remote_address = address;
	return OK;
}

String StreamPeerUDS::get_connected_path() const {
	return String::from_utf8(remote_address.path.get_data(), remote_address.path.length());
}

void StreamPeerUDS::adopt_socket(const Ref<NetSocket> &p_sock, const SocketAddress &) {
	_sock = p_sock;
	_sock->set_blocking_enabled(false);
	status = STATUS_CONNECTED;
}

void StreamPeerUDS::_bind_methods() {
	ClassDB::bind_method("bind", &StreamPeerUDS::bind);
	ClassDB::bind_method("connect_to_host", &StreamPeerUDS::connect_to_host);
	ClassDB::bind_method("get_connected_path", &StreamPeerUDS::get_connected_path);
}
