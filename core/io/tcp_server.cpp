#include "core/io/tcp_server.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

Error TCPServer::listen(uint16_t p_port, const IPAddress &p_bind_address) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(_sock->is_open(), ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(!p_bind_address.is_valid() && !p_bind_address.is_wildcard(), ERR_INVALID_PARAMETER);
	IP::Type ip_type = p_bind_address.is_wildcard() ? IP::TYPE_ANY
					   : p_bind_address.is_ipv4()	? IP::TYPE_IPV4
													: IP::TYPE_IPV6;
	const Error err = _sock->open(NetSocket::Family::INET, NetSocket::TYPE_TCP, ip_type);
	ERR_FAIL_COND_V(err != OK, ERR_CANT_CREATE);
	_sock->set_reuse_address_enabled(true);
	return listen_on_address(SocketAddress(p_bind_address, p_port));
}

int TCPServer::get_local_port() const {
	SocketAddress local;
	if (_sock.is_null() || _sock->get_socket_address(&local) != OK) {
		return 0;
	}
	return local.port;
}

Ref<StreamPeerTCP> TCPServer::take_connection() {
	if (!is_connection_available()) {
		return Ref<StreamPeerTCP>();
	}
	SocketAddress address;
	const Ref<NetSocket> accepted = _sock->accept(address);
	if (accepted.is_null()) {
		return Ref<StreamPeerTCP>();
	}
	Ref<StreamPeerTCP> peer;
	peer.instantiate();
	peer->adopt_socket(accepted, address);
	return peer;
}

Error TCPServer::_listen_text(uint16_t p_port, const String &p_bind_address) {
	return listen(p_port, IPAddress(p_bind_address));
}

void TCPServer::_bind_methods() {
	ClassDB::bind_method("listen", &TCPServer::_listen_text, "*");
	ClassDB::bind_method("get_local_port", &TCPServer::get_local_port);
	ClassDB::bind_method("take_connection", &TCPServer::take_connection);
}
