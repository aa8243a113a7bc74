#include "core/io/stream_peer_tcp.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

Error StreamPeerTCP::bind(int p_port, const IPAddress &p_host) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(_sock->is_open(), ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V_MSG(p_port < 0 || p_port > 65535, ERR_INVALID_PARAMETER,
						"The local port number must be between 0 and 65535 (inclusive).");
	IP::Type ip_type = p_host.is_wildcard() ? IP::TYPE_ANY : (p_host.is_ipv4() ? IP::TYPE_IPV4 : IP::TYPE_IPV6);
	const Error err = _sock->open(NetSocket::Family::INET, NetSocket::TYPE_TCP, ip_type);
	if (err != OK) {
		return err;
	}
	_sock->set_blocking_enabled(false);
	return _sock->bind(SocketAddress(p_host, uint16_t(p_port)));
}

Error StreamPeerTCP::connect_to_host(const IPAddress &p_host, int p_port) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(status != STATUS_NONE, ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(!p_host.is_valid(), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(p_port < 1 || p_port > 65535, ERR_INVALID_PARAMETER,
						"The remote port number must be between 1 and 65535 (inclusive).");
	if (!_sock->is_open()) {
		IP::Type ip_type = p_host.is_ipv4() ? IP::TYPE_IPV4 : IP::TYPE_IPV6;
		const Error err = _sock->open(NetSocket::Family::INET, NetSocket::TYPE_TCP, ip_type);
		if (err != OK) {
			return err;
		}
		_sock->set_blocking_enabled(false);
	}
	start_connect_deadline("network/limits/tcp/connect_timeout_seconds");
	const SocketAddress address(p_host, uint16_t(p_port));
	const Error err = _sock->connect_to_host(address);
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

int StreamPeerTCP::get_local_port() const {
	SocketAddress local;
	if (_sock.is_null() || _sock->get_socket_address(&local) != OK) {
		return 0;
	}
	return local.port;
}

void StreamPeerTCP::set_no_delay(bool p_enabled) {
	ERR_FAIL_COND(_sock.is_null() || !_sock->is_open());
	_sock->set_tcp_no_delay_enabled(p_enabled);
}

void StreamPeerTCP::adopt_socket(const Ref<NetSocket> &p_sock, const SocketAddress &p_address) {
	_sock = p_sock;
	_sock->set_blocking_enabled(false);
	status = STATUS_CONNECTED;
	remote_address = p_address;
}

Error StreamPeerTCP::_bind_text(int p_port, const String &p_host) {
	return bind(p_port, IPAddress(p_host));
}

Error StreamPeerTCP::_connect_text(const String &p_host, int p_port) {
	IPAddress address;
	if (p_host.is_valid_ip_address()) {
		address = IPAddress(p_host);
	} else if (IP::get_singleton()) {
		address = IP::get_singleton()->resolve_hostname(p_host);
	}
	if (!address.is_valid()) {
		return ERR_CANT_RESOLVE;
	}
	return connect_to_host(address, p_port);
}

void StreamPeerTCP::_bind_methods() {
	ClassDB::bind_method("bind", &StreamPeerTCP::_bind_text, "*");
	ClassDB::bind_method("connect_to_host", &StreamPeerTCP::_connect_text);
	ClassDB::bind_method("get_connected_host", &StreamPeerTCP::_get_connected_host_text);
	ClassDB::bind_method("get_connected_port", &StreamPeerTCP::get_connected_port);
	ClassDB::bind_method("get_local_port", &StreamPeerTCP::get_local_port);
	ClassDB::bind_method("set_no_delay", &StreamPeerTCP::set_no_delay);
}
