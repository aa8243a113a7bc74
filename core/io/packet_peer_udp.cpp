#include "core/io/packet_peer_udp.h"

#include "core/io/udp_server.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

#include <cstring>

PacketPeerUDP::PacketPeerUDP() : _sock(NetSocket::create()) {
	receive_queue.resize(PACKET_BUFFER_PO2);
	receive_queue.clear();
}

PacketPeerUDP::~PacketPeerUDP() {
	close();
}

Error PacketPeerUDP::_poll() {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	if (!_sock->is_open()) {
		return FAILED;
	}
	if (udp_server) {
		return OK;
	}
	while (true) {
		int read = 0;
		IPAddress ip;
		uint16_t port = 0;
		Error err;
		if (connected) {
			err = _sock->recv(receive_scratch, PACKET_BUFFER_SIZE, read);
			ip = peer_addr;
			port = uint16_t(peer_port);
		} else {
			err = _sock->recvfrom(receive_scratch, PACKET_BUFFER_SIZE, read, ip, port);
		}
		if (err != OK) {
			return err == ERR_BUSY ? OK : FAILED;
		}
		enqueue_packet(ip, port, receive_scratch, read);
	}
}

int PacketPeerUDP::get_available_packet_count() const {
	// Draining the socket into the queue is what makes the count current.
	if (const_cast<PacketPeerUDP *>(this)->_poll() != OK) {
		return -1;
	}
	return queued_packet_count;
}

void PacketPeerUDP::enqueue_packet(const IPAddress &p_address, uint16_t p_port, const uint8_t *p_data, int p_size) {
	if (receive_queue.space_left() < p_size + RECORD_HEADER_SIZE) {
		return;
	}
	uint8_t header[RECORD_HEADER_SIZE];
	memcpy(header, p_address.get_ipv6(), 16);
	const uint32_t port = p_port;
	const uint32_t size = uint32_t(p_size);
	memcpy(header + 16, &port, 4);
	memcpy(header + 20, &size, 4);
	receive_queue.write(header, RECORD_HEADER_SIZE);
	receive_queue.write(p_data, p_size);
	queued_packet_count++;
}

Error PacketPeerUDP::get_packet(const uint8_t **r_buffer, int &r_buffer_size) {
	const Error err = _poll();
	if (err != OK) {
		return err;
	}
	if (queued_packet_count == 0) {
		return ERR_UNAVAILABLE;
	}
	uint8_t header[RECORD_HEADER_SIZE];
	receive_queue.read(header, RECORD_HEADER_SIZE);
	uint32_t port;
	uint32_t size;
	memcpy(&port, header + 16, 4);
	memcpy(&size, header + 20, 4);
	last_packet_ip.set_ipv6(header);
	last_packet_port = int(port);
	receive_queue.read(last_packet_data, int(size));
	queued_packet_count--;
	*r_buffer = last_packet_data;
	r_buffer_size = int(size);
	return OK;
}

Error PacketPeerUDP::open_for(const IPAddress &p_address) {
	IP::Type ip_type = p_address.is_ipv4() ? IP::TYPE_IPV4 : IP::TYPE_IPV6;
	const Error err = _sock->open(NetSocket::Family::INET, NetSocket::TYPE_UDP, ip_type);
	ERR_FAIL_COND_V(err != OK, err);
	_sock->set_blocking_enabled(false);
	_sock->set_broadcasting_enabled(broadcast_enabled);
	return OK;
}

Error PacketPeerUDP::put_packet(const uint8_t *p_buffer, int p_buffer_size) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(!peer_addr.is_valid(), ERR_UNCONFIGURED);
	if (!_sock->is_open()) {
		const Error err = open_for(peer_addr);
		if (err != OK) {
			return err;
		}
	}
	while (true) {
		int sent = 0;
		const Error err = (connected && !udp_server)
								  ? _sock->send(p_buffer, p_buffer_size, sent)
								  : _sock->sendto(p_buffer, p_buffer_size, sent, peer_addr, uint16_t(peer_port));
		if (err == OK) {
			return OK;
		}
		if (err != ERR_BUSY) {
			return FAILED;
		}
		if (!blocking_mode) {
			return ERR_BUSY;
		}
		// Wait for room instead of retrying in a tight loop.
		if (_sock->poll(NetSocket::POLL_TYPE_OUT, -1) != OK) {
			return FAILED;
		}
	}
}

Error PacketPeerUDP::bind(int p_port, const IPAddress &p_bind_address, int p_recv_buffer_size) {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(_sock->is_open(), ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(!p_bind_address.is_valid() && !p_bind_address.is_wildcard(), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(p_port < 0 || p_port > 65535, ERR_INVALID_PARAMETER,
						"The local port number must be between 0 and 65535 (inclusive).");
	ERR_FAIL_COND_V_MSG(
			p_recv_buffer_size < 0 || p_recv_buffer_size > MAX_RECEIVE_BUFFER_SIZE, ERR_INVALID_PARAMETER,
			vformat("The receive buffer size must be between 0 and %d (inclusive).", MAX_RECEIVE_BUFFER_SIZE));
	IP::Type ip_type = p_bind_address.is_wildcard() ? IP::TYPE_ANY
					   : p_bind_address.is_ipv4()	? IP::TYPE_IPV4
													: IP::TYPE_IPV6;
	if (_sock->open(NetSocket::Family::INET, NetSocket::TYPE_UDP, ip_type) != OK) {
		return ERR_CANT_CREATE;
	}
	_sock->set_blocking_enabled(false);
	_sock->set_broadcasting_enabled(broadcast_enabled);
	const Error err = _sock->bind(SocketAddress(p_bind_address, uint16_t(p_port)));
	if (err != OK) {
		_sock->close();
		return err;
	}
	// The smallest power of two above the size: 2^(highest set bit + 1).
	int highest = -1;
	for (int bit = 0; bit <= 30; bit++) {
		if (p_recv_buffer_size & (1 << bit)) {
			highest = bit;
		}
	}
	receive_queue.resize(highest + 1);
	receive_queue.clear();
	return OK;
}

void PacketPeerUDP::close() {
	if (udp_server) {
		udp_server->forget_peer(peer_addr, uint16_t(peer_port));
		udp_server = nullptr;
		_sock = NetSocket::create();
	} else if (_sock.is_valid()) {
		_sock->close();
	}
	receive_queue.resize(PACKET_BUFFER_PO2);
	receive_queue.clear();
	queued_packet_count = 0;
	connected = false;
}

Error PacketPeerUDP::wait() {
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	return _sock->poll(NetSocket::POLL_TYPE_IN, -1);
}

bool PacketPeerUDP::is_bound() const {
	return _sock.is_valid() && _sock->is_open();
}

Error PacketPeerUDP::connect_to_host(const IPAddress &p_host, int p_port) {
	ERR_FAIL_COND_V(udp_server, ERR_LOCKED);
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(!p_host.is_valid(), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(p_port < 1 || p_port > 65535, ERR_INVALID_PARAMETER,
						"The remote port number must be between 1 and 65535 (inclusive).");
	if (!_sock->is_open()) {
		IP::Type ip_type = p_host.is_ipv4() ? IP::TYPE_IPV4 : IP::TYPE_IPV6;
		const Error err = _sock->open(NetSocket::Family::INET, NetSocket::TYPE_UDP, ip_type);
		ERR_FAIL_COND_V(err != OK, ERR_CANT_OPEN);
		_sock->set_blocking_enabled(false);
	}
	if (_sock->connect_to_host(SocketAddress(p_host, uint16_t(p_port))) != OK) {
		close();
		ERR_FAIL_V_MSG(FAILED, "Unable to connect");
	}
	connected = true;
	peer_addr = p_host;
	peer_port = p_port;
	receive_queue.clear();
	queued_packet_count = 0;
	return OK;
}

int PacketPeerUDP::get_local_port() const {
	SocketAddress local;
	if (_sock.is_null() || _sock->get_socket_address(&local) != OK) {
		return 0;
	}
	return local.port;
}

Error PacketPeerUDP::set_dest_address(const String &p_host, int p_port) {
	IPAddress address;
	if (p_host.is_valid_ip_address()) {
		address = IPAddress(p_host);
	} else if (IP::get_singleton()) {
		address = IP::get_singleton()->resolve_hostname(p_host);
	}
	if (!address.is_valid()) {
		return ERR_CANT_RESOLVE;
	}
	ERR_FAIL_COND_V_MSG(connected, OK, "Destination address cannot be set for connected sockets");
	peer_addr = address;
	peer_port = p_port;
	return OK;
}

void PacketPeerUDP::set_broadcast_enabled(bool p_enabled) {
	ERR_FAIL_COND(udp_server);
	broadcast_enabled = p_enabled;
	if (_sock.is_valid() && _sock->is_open()) {
		_sock->set_broadcasting_enabled(p_enabled);
	}
}

Error PacketPeerUDP::join_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) {
	ERR_FAIL_COND_V(udp_server, ERR_LOCKED);
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(!p_multi_address.is_valid(), ERR_INVALID_PARAMETER);
	if (!_sock->is_open()) {
		const Error err = open_for(p_multi_address);
		if (err != OK) {
			return err;
		}
	}
	return _sock->join_multicast_group(p_multi_address, p_if_name);
}

Error PacketPeerUDP::leave_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) {
	ERR_FAIL_COND_V(udp_server, ERR_LOCKED);
	ERR_FAIL_COND_V(_sock.is_null(), ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(!_sock->is_open(), ERR_UNCONFIGURED);
	return _sock->leave_multicast_group(p_multi_address, p_if_name);
}

void PacketPeerUDP::attach_to_server(const Ref<NetSocket> &p_sock, const IPAddress &p_address, uint16_t p_port,
									 UDPServer *p_server) {
	udp_server = p_server;
	connected = true;
	_sock = p_sock;
	peer_addr = p_address;
	last_packet_ip = p_address;
	peer_port = p_port;
	last_packet_port = p_port;
}

void PacketPeerUDP::detach_from_server() {
	udp_server = nullptr;
	_sock = NetSocket::create();
	close();
}

Error PacketPeerUDP::_bind_text(int p_port, const String &p_bind_address, int p_recv_buffer_size) {
	return bind(p_port, IPAddress(p_bind_address), p_recv_buffer_size);
}

Error PacketPeerUDP::_connect_text(const String &p_host, int p_port) {
	return connect_to_host(IPAddress(p_host), p_port);
}

Error PacketPeerUDP::_join_text(const String &p_multi_address, const String &p_if_name) {
	return join_multicast_group(IPAddress(p_multi_address), p_if_name);
}

Error PacketPeerUDP::_leave_text(const String &p_multi_address, const String &p_if_name) {
	return leave_multicast_group(IPAddress(p_multi_address), p_if_name);
}

void PacketPeerUDP::_bind_methods() {
	ClassDB::bind_method("bind", &PacketPeerUDP::_bind_text, "*", 65536);
	ClassDB::bind_method("close", &PacketPeerUDP::close);
	ClassDB::bind_method("wait", &PacketPeerUDP::wait);
	ClassDB::bind_method("is_bound", &PacketPeerUDP::is_bound);
	ClassDB::bind_method("connect_to_host", &PacketPeerUDP::_connect_text);
	ClassDB::bind_method("is_socket_connected", &PacketPeerUDP::is_socket_connected);
	ClassDB::bind_method("get_packet_ip", &PacketPeerUDP::_get_packet_ip_text);
	ClassDB::bind_method("get_packet_port", &PacketPeerUDP::get_packet_port);
	ClassDB::bind_method("get_local_port", &PacketPeerUDP::get_local_port);
	ClassDB::bind_method("set_dest_address", &PacketPeerUDP::set_dest_address);
	ClassDB::bind_method("set_broadcast_enabled", &PacketPeerUDP::set_broadcast_enabled);
	ClassDB::bind_method("join_multicast_group", &PacketPeerUDP::_join_text);
	ClassDB::bind_method("leave_multicast_group", &PacketPeerUDP::_leave_text);
}
