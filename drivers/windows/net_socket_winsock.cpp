#include "drivers/windows/net_socket_winsock.h"

#include "core/string/print_string.h"
#include "core/variant/variant.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mswsock.h>

#include <cstring>

// Not every edition of the system headers names the network-reset control.
#ifndef SIO_UDP_NETRESET
#define SIO_UDP_NETRESET 0x9800000F
#endif

// Reports with the condition as the system headers expand it.
#define NET_SOCKET_WINSOCK_FAIL_COND_V(m_cond, m_retval) ERR_FAIL_COND_V(m_cond, m_retval)

namespace net_socket_winsock_local {

enum NetError {
	ERR_NET_WOULD_BLOCK,
	ERR_NET_IS_CONNECTED,
	ERR_NET_IN_PROGRESS,
	ERR_NET_ADDRESS_INVALID_OR_UNAVAILABLE,
	ERR_NET_UNAUTHORIZED,
	ERR_NET_BUFFER_TOO_SMALL,
	ERR_NET_OTHER,
};

NetError get_socket_error() {
	const int error = WSAGetLastError();
	switch (error) {
		case WSAEWOULDBLOCK:
			return ERR_NET_WOULD_BLOCK;
		case WSAEISCONN:
			return ERR_NET_IS_CONNECTED;
		case WSAEINPROGRESS:
		case WSAEALREADY:
			return ERR_NET_IN_PROGRESS;
		case WSAEADDRINUSE:
		case WSAEADDRNOTAVAIL:
			return ERR_NET_ADDRESS_INVALID_OR_UNAVAILABLE;
		case WSAEACCES:
			return ERR_NET_UNAUTHORIZED;
		case WSAEMSGSIZE:
		case WSAENOBUFS:
			return ERR_NET_BUFFER_TOO_SMALL;
		default:
			print_verbose("Socket error: " + itos(error) + ".");
			return ERR_NET_OTHER;
	}
}

// The answer of a failed transfer.
Error transfer_error() {
	const NetError error = get_socket_error();
	if (error == ERR_NET_WOULD_BLOCK) {
		return ERR_BUSY;
	}
	return error == ERR_NET_BUFFER_TOO_SMALL ? ERR_OUT_OF_MEMORY : FAILED;
}

size_t set_addr_storage(sockaddr_storage *p_addr, const IPAddress &p_ip, uint16_t p_port, IP::Type p_ip_type) {
	memset(p_addr, 0, sizeof(sockaddr_storage));
	if (p_ip_type == IP::TYPE_IPV6 || p_ip_type == IP::TYPE_ANY) {
		ERR_FAIL_COND_V(!p_ip.is_wildcard() && p_ip_type == IP::TYPE_IPV6 && p_ip.is_ipv4(), 0);
		sockaddr_in6 addr6;
		memset(&addr6, 0, sizeof(addr6));
		addr6.sin6_family = AF_INET6;
		addr6.sin6_port = htons(p_port);
		if (p_ip.is_valid()) {
			memcpy(&addr6.sin6_addr.s6_addr, p_ip.get_ipv6(), 16);
		}
		memcpy(p_addr, &addr6, sizeof(addr6));
		return sizeof(sockaddr_in6);
	}
	ERR_FAIL_COND_V(!p_ip.is_wildcard() && !p_ip.is_ipv4(), 0);
	sockaddr_in addr4;
	memset(&addr4, 0, sizeof(addr4));
	addr4.sin_family = AF_INET;
	addr4.sin_port = htons(p_port);
	if (p_ip.is_valid()) {
		memcpy(&addr4.sin_addr.s_addr, p_ip.get_ipv4(), 4);
	}
	memcpy(p_addr, &addr4, sizeof(addr4));
	return sizeof(sockaddr_in);
}

// The address and port of a socket address; false for a family other than the internet's.
bool set_ip_port(const sockaddr_storage &p_addr, IPAddress &r_ip, uint16_t &r_port) {
	if (p_addr.ss_family == AF_INET) {
		sockaddr_in addr4;
		memcpy(&addr4, &p_addr, sizeof(addr4));
		r_ip.set_ipv4(reinterpret_cast<const uint8_t *>(&addr4.sin_addr.s_addr));
		r_port = ntohs(addr4.sin_port);
		return true;
	}
	if (p_addr.ss_family == AF_INET6) {
		sockaddr_in6 addr6;
		memcpy(&addr6, &p_addr, sizeof(addr6));
		r_ip.set_ipv6(reinterpret_cast<const uint8_t *>(&addr6.sin6_addr.s6_addr));
		r_port = ntohs(addr6.sin6_port);
		return true;
	}
	return false;
}

SocketAddress socket_address_of(const sockaddr_storage &p_addr) {
	IPAddress ip;
	uint16_t port = 0;
	return set_ip_port(p_addr, ip, port) ? SocketAddress(ip, port) : SocketAddress(IPAddress(), 0);
}

bool set_int_option(SOCKET p_sock, int p_level, int p_option, bool p_enabled) {
	const int value = p_enabled ? 1 : 0;
	return setsockopt(p_sock, p_level, p_option, reinterpret_cast<const char *>(&value), sizeof(value)) == 0;
}

} // namespace net_socket_winsock_local

NetSocket *NetSocketWinSock::_create_func() {
	return memnew(NetSocketWinSock);
}

void NetSocketWinSock::make_default() {
	ERR_FAIL_COND(NetSocket::has_create_func());
	WSADATA data;
	WSAStartup(MAKEWORD(2, 2), &data);
	NetSocket::set_create_func(_create_func);
}

void NetSocketWinSock::cleanup() {
	ERR_FAIL_COND(!NetSocket::has_create_func());
	WSACleanup();
	NetSocket::set_create_func(nullptr);
}

NetSocketWinSock::~NetSocketWinSock() {
	close();
}

bool NetSocketWinSock::_can_use_ip(const IPAddress &p_ip, bool p_for_bind) const {
	if (p_for_bind && !(p_ip.is_valid() || p_ip.is_wildcard())) {
		return false;
	}
	if (!p_for_bind && !p_ip.is_valid()) {
		return false;
	}
	const IP::Type type = p_ip.is_ipv4() ? IP::TYPE_IPV4 : IP::TYPE_IPV6;
	return !(_ip_type != IP::TYPE_ANY && !p_ip.is_wildcard() && _ip_type != type);
}

Error NetSocketWinSock::open(Family p_family, Type p_type, IP::Type &ip_type) {
	ERR_FAIL_COND_V(p_family != Family::INET, ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(is_open(), ERR_ALREADY_IN_USE);
	ERR_FAIL_COND_V(ip_type > IP::TYPE_ANY || ip_type < IP::TYPE_NONE, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_type != TYPE_TCP && p_type != TYPE_UDP, ERR_INVALID_PARAMETER);
	const int family = ip_type == IP::TYPE_IPV4 ? AF_INET : AF_INET6;
	const int protocol = p_type == TYPE_TCP ? IPPROTO_TCP : IPPROTO_UDP;
	const int kind = p_type == TYPE_TCP ? SOCK_STREAM : SOCK_DGRAM;
	_sock = socket(family, kind, protocol);
	if (_sock == INVALID_SOCKET && ip_type == IP::TYPE_ANY) {
		// No IPv6 on this machine: fall back to IPv4.
		ip_type = IP::TYPE_IPV4;
		_sock = socket(AF_INET, kind, protocol);
	}
	NET_SOCKET_WINSOCK_FAIL_COND_V(_sock == INVALID_SOCKET, FAILED);
	_ip_type = ip_type;
	if (family == AF_INET6 && ip_type != IP::TYPE_IPV4) {
		set_ipv6_only_enabled(ip_type != IP::TYPE_ANY);
	}
	if (p_type == TYPE_TCP) {
		_is_stream = true;
		return OK;
	}
	set_broadcasting_enabled(false);
	_is_stream = false;
	u_long off = 0;
	if (ioctlsocket(_sock, long(SIO_UDP_CONNRESET), &off) == SOCKET_ERROR) {
		print_verbose("Unable to turn off UDP WSAECONNRESET behavior on Windows.");
	}
	if (ioctlsocket(_sock, long(SIO_UDP_NETRESET), &off) == SOCKET_ERROR) {
		print_verbose("Unable to turn off UDP WSAENETRESET behavior on Windows.");
	}
	return OK;
}

void NetSocketWinSock::close() {
	if (_sock != INVALID_SOCKET) {
		closesocket(_sock);
	}
	_sock = INVALID_SOCKET;
	_ip_type = IP::TYPE_NONE;
	_is_stream = false;
}

bool NetSocketWinSock::is_open() const {
	return _sock != INVALID_SOCKET;
}

Error NetSocketWinSock::bind(const SocketAddress &p_addr) {
	ERR_FAIL_COND_V(p_addr.family != Family::INET, ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(!_can_use_ip(p_addr.ip, true), ERR_INVALID_PARAMETER);
	sockaddr_storage addr;
	const size_t length = net_socket_winsock_local::set_addr_storage(&addr, p_addr.ip, p_addr.port, _ip_type);
	if (::bind(_sock, reinterpret_cast<sockaddr *>(&addr), int(length)) != 0) {
		const int error = net_socket_winsock_local::get_socket_error();
		print_verbose("Failed to bind socket. Error: " + itos(error) + ".");
		close();
		return ERR_UNAVAILABLE;
	}
	return OK;
}

Error NetSocketWinSock::listen(int p_max_pending) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	if (::listen(_sock, p_max_pending) != 0) {
		net_socket_winsock_local::get_socket_error();
		print_verbose("Failed to listen from socket.");
		close();
		return FAILED;
	}
	return OK;
}

Error NetSocketWinSock::connect_to_host(const SocketAddress &p_addr) {
	ERR_FAIL_COND_V(p_addr.family != Family::INET, ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(!_can_use_ip(p_addr.ip, false), ERR_INVALID_PARAMETER);
	sockaddr_storage addr;
	const size_t length = net_socket_winsock_local::set_addr_storage(&addr, p_addr.ip, p_addr.port, _ip_type);
	if (WSAConnect(_sock, reinterpret_cast<sockaddr *>(&addr), int(length), nullptr, nullptr, nullptr, nullptr) == 0) {
		return OK;
	}
	const net_socket_winsock_local::NetError error = net_socket_winsock_local::get_socket_error();
	if (error == net_socket_winsock_local::ERR_NET_WOULD_BLOCK ||
		error == net_socket_winsock_local::ERR_NET_IN_PROGRESS) {
		return ERR_BUSY;
	}
	if (error == net_socket_winsock_local::ERR_NET_IS_CONNECTED) {
		return OK;
	}
	print_verbose("Connection to remote host failed.");
	close();
	return FAILED;
}

Error NetSocketWinSock::poll(PollType p_type, int p_timeout) const {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	fd_set rd, wr, ex;
	FD_ZERO(&rd);
	FD_ZERO(&wr);
	FD_ZERO(&ex);
	FD_SET(_sock, &ex);
	if (p_type == POLL_TYPE_IN || p_type == POLL_TYPE_IN_OUT) {
		FD_SET(_sock, &rd);
	}
	if (p_type == POLL_TYPE_OUT || p_type == POLL_TYPE_IN_OUT) {
		FD_SET(_sock, &wr);
	}
	timeval timeout;
	timeout.tv_sec = p_timeout / 1000;
	timeout.tv_usec = (p_timeout % 1000) * 1000;
	const int ret = select(1, &rd, &wr, &ex, p_timeout < 0 ? nullptr : &timeout);
	if (ret == -1) {
		return FAILED;
	}
	if (ret == 0) {
		return ERR_BUSY;
	}
	if (FD_ISSET(_sock, &ex)) {
		net_socket_winsock_local::get_socket_error();
		print_verbose("Exception when polling socket.");
		return FAILED;
	}
	return FD_ISSET(_sock, &rd) || FD_ISSET(_sock, &wr) ? OK : ERR_BUSY;
}

Error NetSocketWinSock::recv(uint8_t *p_buffer, int p_len, int &r_read) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	r_read = ::recv(_sock, reinterpret_cast<char *>(p_buffer), p_len, 0);
	return r_read < 0 ? net_socket_winsock_local::transfer_error() : OK;
}

Error NetSocketWinSock::recvfrom(uint8_t *p_buffer, int p_len, int &r_read, IPAddress &r_ip, uint16_t &r_port,
								 bool p_peek) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	sockaddr_storage from;
	memset(&from, 0, sizeof(from));
	int length = int(sizeof(from));
	r_read = ::recvfrom(_sock, reinterpret_cast<char *>(p_buffer), p_len, p_peek ? MSG_PEEK : 0,
						reinterpret_cast<sockaddr *>(&from), &length);
	if (r_read < 0) {
		return net_socket_winsock_local::transfer_error();
	}
	if (!net_socket_winsock_local::set_ip_port(from, r_ip, r_port)) {
		ERR_FAIL_V(FAILED);
	}
	return OK;
}

Error NetSocketWinSock::send(const uint8_t *p_buffer, int p_len, int &r_sent) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	r_sent = ::send(_sock, reinterpret_cast<const char *>(p_buffer), p_len, 0);
	return r_sent < 0 ? net_socket_winsock_local::transfer_error() : OK;
}

Error NetSocketWinSock::sendto(const uint8_t *p_buffer, int p_len, int &r_sent, const IPAddress &p_ip,
							   uint16_t p_port) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	sockaddr_storage addr;
	const size_t length = net_socket_winsock_local::set_addr_storage(&addr, p_ip, p_port, _ip_type);
	r_sent = ::sendto(_sock, reinterpret_cast<const char *>(p_buffer), p_len, 0, reinterpret_cast<sockaddr *>(&addr),
					  int(length));
	return r_sent < 0 ? net_socket_winsock_local::transfer_error() : OK;
}

Ref<NetSocket> NetSocketWinSock::accept(SocketAddress &r_addr) {
	Ref<NetSocket> out;
	ERR_FAIL_COND_V(!is_open(), out);
	sockaddr_storage their_addr;
	memset(&their_addr, 0, sizeof(their_addr));
	int size = int(sizeof(their_addr));
	const SOCKET fd = ::accept(_sock, reinterpret_cast<sockaddr *>(&their_addr), &size);
	if (fd == INVALID_SOCKET) {
		net_socket_winsock_local::get_socket_error();
		print_verbose("Error when accepting socket connection.");
		return out;
	}
	r_addr = net_socket_winsock_local::socket_address_of(their_addr);
	NetSocketWinSock *peer = memnew(NetSocketWinSock);
	peer->_sock = fd;
	peer->_ip_type = _ip_type;
	peer->_is_stream = _is_stream;
	peer->set_blocking_enabled(false);
	return Ref<NetSocket>(peer);
}

int NetSocketWinSock::get_available_bytes() const {
	ERR_FAIL_COND_V(!is_open(), -1);
	u_long len = 0;
	if (ioctlsocket(_sock, FIONREAD, &len) != 0) {
		net_socket_winsock_local::get_socket_error();
		print_verbose("Error when checking available bytes on socket.");
		return -1;
	}
	return int(len);
}

Error NetSocketWinSock::get_socket_address(SocketAddress *r_addr) const {
	ERR_FAIL_COND_V(!is_open(), FAILED);
	sockaddr_storage saddr;
	memset(&saddr, 0, sizeof(saddr));
	int len = int(sizeof(saddr));
	if (getsockname(_sock, reinterpret_cast<sockaddr *>(&saddr), &len) != 0) {
		net_socket_winsock_local::get_socket_error();
		print_verbose("Error when reading local socket address.");
		return FAILED;
	}
	if (r_addr) {
		*r_addr = net_socket_winsock_local::socket_address_of(saddr);
	}
	return OK;
}

Error NetSocketWinSock::set_broadcasting_enabled(bool p_enabled) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	// Broadcast is an IPv4 notion: an IPv6-only socket can only leave it off.
	if (_ip_type == IP::TYPE_IPV6) {
		return p_enabled ? ERR_UNAVAILABLE : OK;
	}
	if (!net_socket_winsock_local::set_int_option(_sock, SOL_SOCKET, SO_BROADCAST, p_enabled)) {
		WARN_PRINT("Unable to change broadcast setting.");
		return FAILED;
	}
	return OK;
}

void NetSocketWinSock::set_blocking_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	u_long par = p_enabled ? 0 : 1;
	if (ioctlsocket(_sock, FIONBIO, &par)) {
		WARN_PRINT("Unable to change non-block mode.");
	}
}

void NetSocketWinSock::set_ipv6_only_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	// A dual-stack socket is made IPv6-only or not before its type is settled.
	ERR_FAIL_COND(_ip_type == IP::TYPE_IPV4);
	if (!net_socket_winsock_local::set_int_option(_sock, IPPROTO_IPV6, IPV6_V6ONLY, p_enabled)) {
		WARN_PRINT("Unable to change IPv4 address mapping over IPv6 option.");
	}
}

void NetSocketWinSock::set_tcp_no_delay_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	ERR_FAIL_COND(!_is_stream);
	if (!net_socket_winsock_local::set_int_option(_sock, IPPROTO_TCP, TCP_NODELAY, p_enabled)) {
		WARN_PRINT("Unable to set TCP no delay option.");
	}
}

void NetSocketWinSock::set_reuse_address_enabled(bool) {
	ERR_FAIL_COND(!is_open());
	// Windows lets any later socket take over an address bound with reuse, so none is asked for.
}

Error NetSocketWinSock::_change_multicast_group(const IPAddress &p_ip, const String &p_if_name, bool p_add) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(!_can_use_ip(p_ip, false), ERR_INVALID_PARAMETER);
	const IP::Type type = _ip_type == IP::TYPE_ANY && p_ip.is_ipv4() ? IP::TYPE_IPV4 : _ip_type;
	const int level = type == IP::TYPE_IPV4 ? IPPROTO_IP : IPPROTO_IPV6;
	IPAddress if_ip;
	uint32_t if_v6id = 0;
	bool if_found = false;
	HashMap<String, IP::Interface_Info> if_info;
	if (IP::get_singleton()) {
		IP::get_singleton()->get_local_interfaces(&if_info);
	}
	if (const IP::Interface_Info *info = if_info.getptr(p_if_name)) {
		if_found = true;
		if_v6id = uint32_t(info->index.to_int());
		for (const IPAddress &address : info->ip_addresses) {
			if (type == IP::TYPE_IPV4 && address.is_ipv4()) {
				if_ip = address;
				break;
			}
		}
	}
	int ret;
	if (level == IPPROTO_IP) {
		ERR_FAIL_COND_V(!if_ip.is_valid(), ERR_INVALID_PARAMETER);
		ip_mreq greq;
		memcpy(&greq.imr_multiaddr, p_ip.get_ipv4(), 4);
		memcpy(&greq.imr_interface, if_ip.get_ipv4(), 4);
		ret = setsockopt(_sock, level, p_add ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP,
						 reinterpret_cast<const char *>(&greq), sizeof(greq));
	} else {
		// Joining on "any interface" in place of a missing one would widen what the caller asked for.
		ERR_FAIL_COND_V(!if_found, ERR_INVALID_PARAMETER);
		ipv6_mreq greq;
		memcpy(&greq.ipv6mr_multiaddr, p_ip.get_ipv6(), 16);
		greq.ipv6mr_interface = if_v6id;
		ret = setsockopt(_sock, level, p_add ? IPV6_ADD_MEMBERSHIP : IPV6_DROP_MEMBERSHIP,
						 reinterpret_cast<const char *>(&greq), sizeof(greq));
	}
	ERR_FAIL_COND_V(ret != 0, FAILED);
	return OK;
}

Error NetSocketWinSock::join_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) {
	return _change_multicast_group(p_multi_address, p_if_name, true);
}

Error NetSocketWinSock::leave_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) {
	return _change_multicast_group(p_multi_address, p_if_name, false);
}
