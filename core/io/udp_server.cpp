#include "core/io/udp_server.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

UDPServer::UDPServer() : _sock(NetSocket::create()) {}

UDPServer::~UDPServer() {
	stop();
}

Error UDPServer::listen(uint16_t p_port, const IPAddress &p_bind_address) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(_sock->is_open(), ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(!p_bind_address.is_valid() && !p_bind_address.is_wildcard(), ERR_INVALID_PARAMETER);
	IP::Type ip_type = p_bind_address.is_wildcard() ? IP::TYPE_ANY
					   : p_bind_address.is_ipv4()	? IP::TYPE_IPV4
													: IP::TYPE_IPV6;
	if (_sock->open(NetSocket::Family::INET, NetSocket::TYPE_UDP, ip_type) != OK) {
		return ERR_CANT_CREATE;
	}
	_sock->set_blocking_enabled(false);
	_sock->set_reuse_address_enabled(true);
	const Error err = _sock->bind(SocketAddress(p_bind_address, p_port));
	if (err != OK) {
		stop();
		return err;
	}
	return OK;
}

Error UDPServer::poll() {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	if (!_sock->is_open()) {
		return ERR_UNCONFIGURED;
	}
	while (true) {
		int read = 0;
		IPAddress ip;
		uint16_t port = 0;
		const Error err = _sock->recvfrom(receive_scratch, PACKET_BUFFER_SIZE, read, ip, port);
		if (err != OK) {
			return err == ERR_BUSY ? OK : FAILED;
		}
		route(ip, port, read);
	}
}

void UDPServer::route(const IPAddress &p_ip, uint16_t p_port, int p_size) {
	for (Vector<Peer> *list : {&active_peers, &pending_peers}) {
		for (const Peer &entry : *list) {
			if (entry.matches(p_ip, p_port)) {
				entry.peer->enqueue_packet(p_ip, p_port, receive_scratch, p_size);
				return;
			}
		}
	}
	if (pending_peers.size() >= max_pending_connections) {
		return;
	}
	Peer entry;
	entry.owned.instantiate();
	entry.peer = entry.owned.ptr();
	entry.ip = p_ip;
	entry.port = p_port;
	entry.peer->attach_to_server(_sock, p_ip, p_port, this);
	entry.peer->enqueue_packet(p_ip, p_port, receive_scratch, p_size);
	pending_peers.push_back(entry);
}

bool UDPServer::is_connection_available() const {
	ERR_FAIL_COND_V(_sock.is_null(), false);
	return _sock->is_open() && !pending_peers.is_empty();
}

int UDPServer::get_local_port() const {
	SocketAddress local;
	if (_sock.is_null() || _sock->get_socket_address(&local) != OK) {
		return 0;
	}
	return local.port;
}

bool UDPServer::is_listening() const {
	ERR_FAIL_COND_V(_sock.is_null(), false);
	return _sock->is_open();
}

Ref<PacketPeerUDP> UDPServer::take_connection() {
	if (!is_connection_available()) {
		return Ref<PacketPeerUDP>();
	}
	Peer entry = pending_peers[0];
	pending_peers.remove_at(0);
	const Ref<PacketPeerUDP> peer = entry.owned;
	entry.owned.unref();
	active_peers.push_back(entry);
	return peer;
}

void UDPServer::forget_peer(const IPAddress &p_ip, uint16_t p_port) {
	for (int i = 0; i < active_peers.size(); i++) {
		if (active_peers[i].matches(p_ip, p_port)) {
			active_peers.remove_at(i);
			return;
		}
	}
}

void UDPServer::stop() {
	if (_sock.is_valid()) {
		_sock->close();
	}
	// Detaching first keeps the peers from calling back into the lists.
	const Vector<Peer> active = active_peers;
	const Vector<Peer> pending = pending_peers;
	active_peers.clear();
	pending_peers.clear();
	for (const Peer &entry : active) {
		entry.peer->detach_from_server();
	}
	for (const Peer &entry : pending) {
		entry.peer->detach_from_server();
	}
}

void UDPServer::set_max_pending_connections(int p_max) {
	ERR_FAIL_COND_MSG(p_max < 0,
					  "Max pending connections value must be a positive number (0 means refuse new connections).");
	max_pending_connections = p_max;
	while (pending_peers.size() > p_max) {
		const Peer entry = pending_peers[pending_peers.size() - 1];
		pending_peers.remove_at(pending_peers.size() - 1);
		entry.peer->detach_from_server();
	}
}

Error UDPServer::_listen_text(uint16_t p_port, const String &p_bind_address) {
	return listen(p_port, IPAddress(p_bind_address));
}

void UDPServer::_bind_methods() {
	ClassDB::bind_method("listen", &UDPServer::_listen_text, "*");
	ClassDB::bind_method("poll", &UDPServer::poll);
	ClassDB::bind_method("is_connection_available", &UDPServer::is_connection_available);
	ClassDB::bind_method("get_local_port", &UDPServer::get_local_port);
	ClassDB::bind_method("is_listening", &UDPServer::is_listening);
	ClassDB::bind_method("take_connection", &UDPServer::take_connection);
	ClassDB::bind_method("stop", &UDPServer::stop);
	ClassDB::bind_method("set_max_pending_connections", &UDPServer::set_max_pending_connections);
	ClassDB::bind_method("get_max_pending_connections", &UDPServer::get_max_pending_connections);
	ClassDB::add_property(get_class_static(),
						  PropertyInfo(Variant::INT, "max_pending_connections", PROPERTY_HINT_RANGE, "0,256,1"),
						  "set_max_pending_connections", "get_max_pending_connections");
}
