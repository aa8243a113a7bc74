#include "core/io/uds_server.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

Error UDSServer::listen(const String &p_path) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(_sock->is_open(), ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(p_path.is_empty(), ERR_INVALID_PARAMETER);
	IP::Type ip_type = IP::TYPE_NONE;
	const Error err = _sock->open(NetSocket::Family::UNIX, NetSocket::TYPE_NONE, ip_type);
	ERR_FAIL_COND_V(err != OK, ERR_CANT_CREATE);
	return listen_on_address(SocketAddress(p_path.utf8()));
}

Ref<StreamPeerUDS> UDSServer::take_connection() {
	if (!is_connection_available()) {
		return Ref<StreamPeerUDS>();
	}
	SocketAddress address;
	const Ref<NetSocket> accepted = _sock->accept(address);
	if (accepted.is_null()) {
		return Ref<StreamPeerUDS>();
	}
	Ref<StreamPeerUDS> peer;
	peer.instantiate();
	peer->adopt_socket(accepted, address);
	return peer;
}

void UDSServer::_bind_methods() {
	ClassDB::bind_method("listen", &UDSServer::listen);
	ClassDB::bind_method("take_connection", &UDSServer::take_connection);
}
