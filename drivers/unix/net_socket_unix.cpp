#include "drivers/unix/net_socket_unix.h"

#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace net_socket_unix_local {

// Error codes the socket layer reports, from errno.
Error error_from_errno(int p_errno) {
	switch (p_errno) {
		case EAGAIN:
#if EWOULDBLOCK != EAGAIN
		case EWOULDBLOCK:
#endif
		case EINPROGRESS:
		case EALREADY:
			return ERR_BUSY;
		case EMSGSIZE:
		case ENOBUFS:
			return ERR_OUT_OF_MEMORY;
		default:
			return FAILED;
	}
}

// Fills p_storage for the address and port as the socket's IP type needs it;
// the wildcard becomes the "any" address. Returns the address length.
socklen_t fill_sockaddr(sockaddr_storage *r_storage, const IPAddress &p_ip, uint16_t p_port, IP::Type p_ip_type) {
	memset(r_storage, 0, sizeof(sockaddr_storage));
	if (p_ip_type == IP::TYPE_IPV4) {
		sockaddr_in *addr = reinterpret_cast<sockaddr_in *>(r_storage);
		addr->sin_family = AF_INET;
		addr->sin_port = htons(p_port);
		if (p_ip.is_valid()) {
			memcpy(&addr->sin_addr.s_addr, p_ip.get_ipv4(), 4);
		} else {
			addr->sin_addr.s_addr = INADDR_ANY;
		}
		return sizeof(sockaddr_in);
	}
	sockaddr_in6 *addr = reinterpret_cast<sockaddr_in6 *>(r_storage);
	addr->sin6_family = AF_INET6;
	addr->sin6_port = htons(p_port);
	if (p_ip.is_valid()) {
		memcpy(addr->sin6_addr.s6_addr, p_ip.get_ipv6(), 16);
	} else {
		addr->sin6_addr = in6addr_any;
	}
	return sizeof(sockaddr_in6);
}

// The address and port of a socket address; other families give a cleared address.
IPAddress read_sockaddr(const sockaddr_storage &p_storage, uint16_t *r_port) {
	IPAddress ip;
	if (p_storage.ss_family == AF_INET) {
		sockaddr_in addr;
		memcpy(&addr, &p_storage, sizeof(addr));
		ip.set_ipv4(reinterpret_cast<const uint8_t *>(&addr.sin_addr.s_addr));
		*r_port = ntohs(addr.sin_port);
	} else if (p_storage.ss_family == AF_INET6) {
		sockaddr_in6 addr;
		memcpy(&addr, &p_storage, sizeof(addr));
		ip.set_ipv6(addr.sin6_addr.s6_addr);
		*r_port = ntohs(addr.sin6_port);
	} else {
		*r_port = 0;
	}
	return ip;
}

// Fills r_address with a Unix-domain path. Refused: an empty path (the
// system would autobind), a zero byte (a leading one names the abstract
// namespace, a later one cuts the path) and a path that does not fit.
Error fill_unix_sockaddr(sockaddr_un *r_address, socklen_t *r_length, const CharString &p_path) {
	const size_t length = size_t(p_path.length());
	ERR_FAIL_COND_V(length == 0, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V_MSG(memchr(p_path.get_data(), 0, length) != nullptr, ERR_INVALID_PARAMETER,
						"A Unix-domain socket path cannot hold a zero byte.");
	ERR_FAIL_COND_V_MSG(length >= sizeof(r_address->sun_path), ERR_INVALID_PARAMETER,
						vformat("Unix-domain socket path is too long: %d bytes, at most %d.", int64_t(length),
								int64_t(sizeof(r_address->sun_path) - 1)));
	memset(r_address, 0, sizeof(sockaddr_un));
	r_address->sun_family = AF_UNIX;
	memcpy(r_address->sun_path, p_path.get_data(), length);
	*r_length = socklen_t(offsetof(sockaddr_un, sun_path) + length + 1);
	return OK;
}

void set_option(int p_sock, int p_level, int p_option, bool p_enabled) {
	const int value = p_enabled ? 1 : 0;
	if (setsockopt(p_sock, p_level, p_option, &value, sizeof(value)) != 0) {
		ERR_PRINT(vformat("Unable to set socket option %d: %s.", p_option, String(strerror(errno))));
	}
}

} // namespace net_socket_unix_local

using namespace net_socket_unix_local;

NetSocket *NetSocketUnix::_create_func() {
	return memnew(NetSocketUnix);
}

void NetSocketUnix::make_default() {
	ERR_FAIL_COND(NetSocket::has_create_func());
	NetSocket::set_create_func(_create_func);
}

void NetSocketUnix::cleanup() {
	ERR_FAIL_COND(!NetSocket::has_create_func());
	NetSocket::set_create_func(nullptr);
}

NetSocketUnix::~NetSocketUnix() {
	close();
}

bool NetSocketUnix::can_use_ip(const IPAddress &p_ip) const {
	if (p_ip.is_wildcard()) {
		return true;
	}
	if (!p_ip.is_valid()) {
		return false;
	}
	switch (ip_type) {
		case IP::TYPE_IPV4:
			return p_ip.is_ipv4();
		case IP::TYPE_IPV6:
			return !p_ip.is_ipv4();
		default:
			return true;
	}
}

Error NetSocketUnix::open(Family p_family, Type p_type, IP::Type &r_ip_type) {
	ERR_FAIL_COND_V(p_family != Family::INET && p_family != Family::UNIX, ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(is_open(), ERR_ALREADY_IN_USE);
	if (p_family == Family::UNIX) {
		return open_unix(p_type);
	}
	ERR_FAIL_COND_V(r_ip_type < IP::TYPE_NONE || r_ip_type > IP::TYPE_ANY, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_type != TYPE_TCP && p_type != TYPE_UDP, ERR_INVALID_PARAMETER);
	const int kind = (p_type == TYPE_TCP ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC;
	if (r_ip_type == IP::TYPE_IPV4) {
		sock = socket(AF_INET, kind, 0);
	} else {
		sock = socket(AF_INET6, kind, 0);
		if (sock == -1 && r_ip_type == IP::TYPE_ANY) {
			sock = socket(AF_INET, kind, 0);
			r_ip_type = IP::TYPE_IPV4;
		}
	}
	ERR_FAIL_COND_V(sock == -1, FAILED);
	family = Family::INET;
	ip_type = r_ip_type;
	is_stream = p_type == TYPE_TCP;
	if (ip_type != IP::TYPE_IPV4) {
		set_ipv6_only_enabled(ip_type != IP::TYPE_ANY);
	}
	return OK;
}

// Unix-domain sockets are streams whatever the type asks, as datagram
// Unix-domain sockets have no use in the engine.
Error NetSocketUnix::open_unix(Type p_type) {
	ERR_FAIL_COND_V(p_type == TYPE_UDP, ERR_INVALID_PARAMETER);
	sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	ERR_FAIL_COND_V(sock == -1, FAILED);
	family = Family::UNIX;
	is_stream = true;
	return OK;
}

void NetSocketUnix::close() {
	if (sock != -1) {
		::close(sock);
	}
	remove_bound_file();
	sock = -1;
	family = Family::NONE;
	ip_type = IP::TYPE_NONE;
	is_stream = false;
}

// Removes the socket file only while it is still the one this socket made.
void NetSocketUnix::remove_bound_file() {
	if (bound_path.length() == 0) {
		return;
	}
	struct stat info;
	if (lstat(bound_path.get_data(), &info) == 0 && S_ISSOCK(info.st_mode) && uint64_t(info.st_dev) == bound_device &&
		uint64_t(info.st_ino) == bound_inode) {
		unlink(bound_path.get_data());
	}
	bound_path = CharString();
	bound_device = 0;
	bound_inode = 0;
}

Error NetSocketUnix::bind_unix(const CharString &p_path) {
	sockaddr_un address;
	socklen_t length = 0;
	const Error err = fill_unix_sockaddr(&address, &length, p_path);
	if (err != OK) {
		close();
		return err;
	}
	if (::bind(sock, reinterpret_cast<sockaddr *>(&address), length) != 0) {
		const int error = errno;
		close();
		ERR_FAIL_V_MSG(ERR_UNAVAILABLE, vformat("Failed to bind socket. Error: %s.", String(strerror(error))));
	}
	struct stat info;
	if (lstat(p_path.get_data(), &info) == 0) {
		bound_path = p_path;
		bound_device = uint64_t(info.st_dev);
		bound_inode = uint64_t(info.st_ino);
	}
	return OK;
}

Error NetSocketUnix::bind(const SocketAddress &p_address) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(p_address.family != family, ERR_INVALID_PARAMETER);
	if (family == Family::UNIX) {
		return bind_unix(p_address.path);
	}
	ERR_FAIL_COND_V(!can_use_ip(p_address.ip), ERR_INVALID_PARAMETER);
	sockaddr_storage storage;
	const socklen_t length = fill_sockaddr(&storage, p_address.ip, p_address.port, ip_type);
	if (::bind(sock, reinterpret_cast<sockaddr *>(&storage), length) != 0) {
		const int error = errno;
		close();
		ERR_FAIL_V_MSG(ERR_UNAVAILABLE, vformat("Failed to bind socket. Error: %s.", String(strerror(error))));
	}
	return OK;
}

Error NetSocketUnix::listen(int p_max_pending) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	if (::listen(sock, p_max_pending) != 0) {
		const int error = errno;
		close();
		ERR_FAIL_V_MSG(FAILED, vformat("Failed to listen from socket. Error: %s.", String(strerror(error))));
	}
	return OK;
}

Error NetSocketUnix::connect_to_host(const SocketAddress &p_address) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(p_address.family != family, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(family == Family::INET && !can_use_ip(p_address.ip), ERR_INVALID_PARAMETER);
	// A pending connect that failed leaves its error on the socket; a second
	// connect call could otherwise start over.
	int pending_error = 0;
	socklen_t error_length = sizeof(pending_error);
	if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &pending_error, &error_length) == 0 && pending_error != 0) {
		close();
		return FAILED;
	}
	sockaddr_storage storage;
	socklen_t length = 0;
	if (family == Family::UNIX) {
		const Error err = fill_unix_sockaddr(reinterpret_cast<sockaddr_un *>(&storage), &length, p_address.path);
		if (err != OK) {
			close();
			return err;
		}
	} else {
		length = fill_sockaddr(&storage, p_address.ip, p_address.port, ip_type);
	}
	if (::connect(sock, reinterpret_cast<sockaddr *>(&storage), length) == 0 || errno == EISCONN) {
		return OK;
	}
	const Error error = error_from_errno(errno);
	if (error == ERR_BUSY) {
		return ERR_BUSY;
	}
	close();
	return FAILED;
}

Error NetSocketUnix::poll(PollType p_type, int p_timeout_ms) const {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	pollfd entry = {};
	entry.fd = sock;
	entry.events = p_type == POLL_TYPE_IN ? POLLIN : (p_type == POLL_TYPE_OUT ? POLLOUT : POLLIN | POLLOUT);
	int result;
	do {
		result = ::poll(&entry, 1, p_timeout_ms < 0 ? -1 : p_timeout_ms);
	} while (result < 0 && errno == EINTR);
	if (result < 0) {
		return FAILED;
	}
	if (result == 0) {
		return ERR_BUSY;
	}
	if (entry.revents & (POLLERR | POLLNVAL)) {
		return FAILED;
	}
	return (entry.revents & (POLLIN | POLLOUT | POLLHUP)) ? OK : ERR_BUSY;
}

Error NetSocketUnix::recv(uint8_t *r_buffer, int p_length, int &r_read) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	const ssize_t count = ::recv(sock, r_buffer, size_t(p_length), 0);
	if (count < 0) {
		r_read = 0;
		return error_from_errno(errno);
	}
	r_read = int(count);
	return OK;
}

Error NetSocketUnix::recvfrom(uint8_t *r_buffer, int p_length, int &r_read, IPAddress &r_ip, uint16_t &r_port,
							  bool p_peek) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	sockaddr_storage from = {};
	socklen_t from_length = sizeof(from);
	const int flags = MSG_TRUNC | (p_peek ? MSG_PEEK : 0);
	const ssize_t count =
			::recvfrom(sock, r_buffer, size_t(p_length), flags, reinterpret_cast<sockaddr *>(&from), &from_length);
	if (count < 0) {
		r_read = 0;
		return error_from_errno(errno);
	}
	// MSG_TRUNC reports a datagram's full length: one longer than the buffer was cut.
	if (count > p_length) {
		r_read = 0;
		return ERR_OUT_OF_MEMORY;
	}
	r_read = int(count);
	r_ip = read_sockaddr(from, &r_port);
	return OK;
}

Error NetSocketUnix::send(const uint8_t *p_buffer, int p_length, int &r_sent) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	const ssize_t count = ::send(sock, p_buffer, size_t(p_length), MSG_NOSIGNAL);
	if (count < 0) {
		r_sent = -1;
		return error_from_errno(errno);
	}
	r_sent = int(count);
	return OK;
}

Error NetSocketUnix::sendto(const uint8_t *p_buffer, int p_length, int &r_sent, const IPAddress &p_ip,
							uint16_t p_port) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(family != Family::INET, ERR_UNAVAILABLE);
	ERR_FAIL_COND_V(!can_use_ip(p_ip), ERR_INVALID_PARAMETER);
	sockaddr_storage storage;
	const socklen_t length = fill_sockaddr(&storage, p_ip, p_port, ip_type);
	const ssize_t count =
			::sendto(sock, p_buffer, size_t(p_length), MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&storage), length);
	if (count < 0) {
		r_sent = -1;
		return error_from_errno(errno);
	}
	r_sent = int(count);
	return OK;
}

Ref<NetSocket> NetSocketUnix::accept(SocketAddress &r_address) {
	ERR_FAIL_COND_V(!is_open(), Ref<NetSocket>());
	sockaddr_storage from = {};
	socklen_t from_length = sizeof(from);
	const int accepted = ::accept4(sock, reinterpret_cast<sockaddr *>(&from), &from_length, SOCK_CLOEXEC);
	if (accepted == -1) {
		return Ref<NetSocket>();
	}
	NetSocketUnix *peer = memnew(NetSocketUnix);
	peer->sock = accepted;
	peer->family = family;
	peer->ip_type = ip_type;
	peer->is_stream = true;
	peer->set_blocking_enabled(false);
	if (family == Family::UNIX) {
		// A connecting Unix-domain peer is normally unnamed.
		r_address = SocketAddress(CharString());
		return Ref<NetSocket>(peer);
	}
	uint16_t port = 0;
	const IPAddress ip = read_sockaddr(from, &port);
	r_address = SocketAddress(ip, port);
	return Ref<NetSocket>(peer);
}

int NetSocketUnix::get_available_bytes() const {
	ERR_FAIL_COND_V(!is_open(), -1);
	int count = 0;
	if (ioctl(sock, FIONREAD, &count) != 0) {
		return -1;
	}
	return count;
}

Error NetSocketUnix::get_socket_address(SocketAddress *r_address) const {
	ERR_FAIL_COND_V(!is_open(), FAILED);
	sockaddr_storage storage = {};
	socklen_t length = sizeof(storage);
	if (getsockname(sock, reinterpret_cast<sockaddr *>(&storage), &length) != 0) {
		return FAILED;
	}
	if (family == Family::UNIX) {
		// An unnamed socket has no path bytes; a named one's path ends with a zero.
		const size_t path_offset = offsetof(sockaddr_un, sun_path);
		char path[sizeof(sockaddr_un::sun_path) + 1] = {};
		if (length > path_offset) {
			memcpy(path, reinterpret_cast<const char *>(&storage) + path_offset,
				   MIN(size_t(length) - path_offset, sizeof(sockaddr_un::sun_path)));
		}
		*r_address = SocketAddress(CharString(path));
		return OK;
	}
	uint16_t port = 0;
	const IPAddress ip = read_sockaddr(storage, &port);
	*r_address = SocketAddress(ip, port);
	return OK;
}

Error NetSocketUnix::set_broadcasting_enabled(bool p_enabled) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	// Broadcast is an IPv4 notion: an IPv6-only socket can only leave it off.
	if (ip_type == IP::TYPE_IPV6) {
		ERR_FAIL_COND_V(p_enabled, ERR_UNAVAILABLE);
		return OK;
	}
	set_option(sock, SOL_SOCKET, SO_BROADCAST, p_enabled);
	return OK;
}

void NetSocketUnix::set_blocking_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	const int flags = fcntl(sock, F_GETFL, 0);
	ERR_FAIL_COND(flags == -1);
	fcntl(sock, F_SETFL, p_enabled ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

void NetSocketUnix::set_ipv6_only_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	ERR_FAIL_COND(family != Family::INET || ip_type == IP::TYPE_IPV4);
	set_option(sock, IPPROTO_IPV6, IPV6_V6ONLY, p_enabled);
}

void NetSocketUnix::set_tcp_no_delay_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	ERR_FAIL_COND(family != Family::INET || !is_stream);
	set_option(sock, IPPROTO_TCP, TCP_NODELAY, p_enabled);
}

void NetSocketUnix::set_reuse_address_enabled(bool p_enabled) {
	ERR_FAIL_COND(!is_open());
	set_option(sock, SOL_SOCKET, SO_REUSEADDR, p_enabled);
}

Error NetSocketUnix::change_multicast_group(const IPAddress &p_multi_address, const String &p_if_name, bool p_add) {
	ERR_FAIL_COND_V(!is_open(), ERR_UNCONFIGURED);
	ERR_FAIL_COND_V(!can_use_ip(p_multi_address) || p_multi_address.is_wildcard(), ERR_INVALID_PARAMETER);
	const unsigned int if_index = if_nametoindex(p_if_name.utf8().get_data());
	ERR_FAIL_COND_V_MSG(if_index == 0, ERR_INVALID_PARAMETER, "Unknown network interface: " + p_if_name);
	int result;
	if (p_multi_address.is_ipv4()) {
		ip_mreqn request = {};
		memcpy(&request.imr_multiaddr.s_addr, p_multi_address.get_ipv4(), 4);
		request.imr_ifindex = int(if_index);
		const int option = p_add ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP;
		result = setsockopt(sock, IPPROTO_IP, option, &request, sizeof(request));
	} else {
		ipv6_mreq request = {};
		memcpy(request.ipv6mr_multiaddr.s6_addr, p_multi_address.get_ipv6(), 16);
		request.ipv6mr_interface = if_index;
		const int option = p_add ? IPV6_ADD_MEMBERSHIP : IPV6_DROP_MEMBERSHIP;
		result = setsockopt(sock, IPPROTO_IPV6, option, &request, sizeof(request));
	}
	ERR_FAIL_COND_V_MSG(result != 0, FAILED, vformat("Unable to change multicast group: %s.", String(strerror(errno))));
	return OK;
}

Error NetSocketUnix::join_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) {
	return change_multicast_group(p_multi_address, p_if_name, true);
}

Error NetSocketUnix::leave_multicast_group(const IPAddress &p_multi_address, const String &p_if_name) {
	return change_multicast_group(p_multi_address, p_if_name, false);
}
