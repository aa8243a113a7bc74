#include "platform/windows/host/winhost_winsock_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace winhost_winsock_posix_local {

constexpr int WINDOWS_AF_INET6 = 23;
constexpr int WINDOWS_SOL_SOCKET = 0xffff;

// A Windows socket address as the host's; the length, or 0 when it is not one.
socklen_t to_host(const void *p_address, int p_length, sockaddr_storage &r_storage) {
	memset(&r_storage, 0, sizeof(r_storage));
	uint16_t family = 0;
	if (!p_address || p_length < 2) {
		return 0;
	}
	memcpy(&family, p_address, 2);
	if (family == AF_INET && p_length >= int(sizeof(sockaddr_in))) {
		memcpy(&r_storage, p_address, sizeof(sockaddr_in));
		return sizeof(sockaddr_in);
	}
	if (family == WINDOWS_AF_INET6 && p_length >= int(sizeof(sockaddr_in6))) {
		memcpy(&r_storage, p_address, sizeof(sockaddr_in6));
		r_storage.ss_family = AF_INET6;
		return sizeof(sockaddr_in6);
	}
	return 0;
}

// A host socket address in the Windows layout, cut to the caller's room.
void to_windows(const sockaddr_storage &p_storage, void *r_address, int *r_length) {
	if (!r_address || !r_length) {
		return;
	}
	sockaddr_storage copy = p_storage;
	int size = int(sizeof(sockaddr_storage));
	if (copy.ss_family == AF_INET6) {
		copy.ss_family = WINDOWS_AF_INET6;
		size = int(sizeof(sockaddr_in6));
	} else if (copy.ss_family == AF_INET) {
		size = int(sizeof(sockaddr_in));
	}
	memcpy(r_address, &copy, size_t(size < *r_length ? size : *r_length));
	*r_length = size;
}

std::vector<uint8_t> windows_bytes(const sockaddr *p_address) {
	sockaddr_storage storage = {};
	memcpy(&storage, p_address, p_address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in));
	std::vector<uint8_t> bytes(sizeof(sockaddr_storage));
	int length = int(bytes.size());
	to_windows(storage, bytes.data(), &length);
	bytes.resize(size_t(length));
	return bytes;
}

// The host level and option of a Windows pair; false for one this layer does not know.
bool translate_option(int p_level, int p_option, int &r_level, int &r_option) {
	struct Option {
		int windows_level, windows_option, level, option;
	};
	static const Option OPTIONS[] = {
			{WINDOWS_SOL_SOCKET, 0x0004, SOL_SOCKET, SO_REUSEADDR},
			{WINDOWS_SOL_SOCKET, 0x0020, SOL_SOCKET, SO_BROADCAST},
			{IPPROTO_TCP, 0x0001, IPPROTO_TCP, TCP_NODELAY},
			{IPPROTO_IP, 12, IPPROTO_IP, IP_ADD_MEMBERSHIP},
			{IPPROTO_IP, 13, IPPROTO_IP, IP_DROP_MEMBERSHIP},
			{IPPROTO_IPV6, 12, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP},
			{IPPROTO_IPV6, 13, IPPROTO_IPV6, IPV6_DROP_MEMBERSHIP},
			{IPPROTO_IPV6, 27, IPPROTO_IPV6, IPV6_V6ONLY},
	};
	for (const Option &o : OPTIONS) {
		if (o.windows_level == p_level && o.windows_option == p_option) {
			r_level = o.level;
			r_option = o.option;
			return true;
		}
	}
	return false;
}

// The WinSock error of a resolver failure.
int wsa_error_from_eai(int p_error) {
	switch (p_error) {
		case EAI_NONAME:
			return 11001; // WSAHOST_NOT_FOUND
		case EAI_NODATA:
		case EAI_ADDRFAMILY:
			return 11004; // WSANO_DATA
		case EAI_FAMILY:
			return 10047; // WSAEAFNOSUPPORT
		case EAI_MEMORY:
			return 10055; // WSAENOBUFS
		default:
			return 10022; // WSAEINVAL
	}
}

int result_or_errno(int p_result) {
	return p_result < 0 ? -errno : p_result;
}

} // namespace winhost_winsock_posix_local

namespace winhost_posix {

int socket_open(int p_windows_family, int p_type, int p_protocol) {
	const int family = p_windows_family == winhost_winsock_posix_local::WINDOWS_AF_INET6 ? AF_INET6
					   : p_windows_family == AF_INET									 ? AF_INET
																						 : -1;
	if (family < 0) {
		return -EAFNOSUPPORT;
	}
	return winhost_winsock_posix_local::result_or_errno(socket(family, p_type | SOCK_CLOEXEC, p_protocol));
}

void socket_close(int p_fd) {
	close(p_fd);
}

int socket_bind(int p_fd, const void *p_address, int p_length) {
	sockaddr_storage storage;
	socklen_t length = winhost_winsock_posix_local::to_host(p_address, p_length, storage);
	if (length == 0) {
		return -EFAULT;
	}
	return winhost_winsock_posix_local::result_or_errno(bind(p_fd, reinterpret_cast<sockaddr *>(&storage), length));
}

int socket_listen(int p_fd, int p_backlog) {
	return winhost_winsock_posix_local::result_or_errno(listen(p_fd, p_backlog));
}

int socket_connect(int p_fd, const void *p_address, int p_length) {
	sockaddr_storage storage;
	socklen_t length = winhost_winsock_posix_local::to_host(p_address, p_length, storage);
	if (length == 0) {
		return -EFAULT;
	}
	return winhost_winsock_posix_local::result_or_errno(connect(p_fd, reinterpret_cast<sockaddr *>(&storage), length));
}

int socket_accept(int p_fd, void *r_address, int *r_length) {
	sockaddr_storage storage = {};
	socklen_t length = sizeof(storage);
	int fd = accept4(p_fd, reinterpret_cast<sockaddr *>(&storage), &length, SOCK_CLOEXEC);
	if (fd < 0) {
		return -errno;
	}
	winhost_winsock_posix_local::to_windows(storage, r_address, r_length);
	return fd;
}

int64_t socket_receive(int p_fd, void *r_buffer, int p_length, bool p_peek, bool p_datagram, void *r_from,
					   int *r_from_length, bool *r_truncated) {
	sockaddr_storage from = {};
	socklen_t from_length = sizeof(from);
	const int flags = (p_peek ? MSG_PEEK : 0) | (p_datagram ? MSG_TRUNC : 0);
	ssize_t count =
			recvfrom(p_fd, r_buffer, size_t(p_length), flags, reinterpret_cast<sockaddr *>(&from), &from_length);
	if (count < 0) {
		return -errno;
	}
	*r_truncated = p_datagram && count > p_length;
	winhost_winsock_posix_local::to_windows(from, r_from, r_from_length);
	return count;
}

int64_t socket_send(int p_fd, const void *p_buffer, int p_length, const void *p_to, int p_to_length) {
	sockaddr_storage storage;
	socklen_t length = 0;
	if (p_to) {
		length = winhost_winsock_posix_local::to_host(p_to, p_to_length, storage);
		if (length == 0) {
			return -EFAULT;
		}
	}
	ssize_t count = sendto(p_fd, p_buffer, size_t(p_length), MSG_NOSIGNAL,
						   p_to ? reinterpret_cast<sockaddr *>(&storage) : nullptr, length);
	return count < 0 ? -errno : count;
}

int socket_set_option(int p_fd, int p_level, int p_option, const void *p_value, int p_length) {
	int level = 0;
	int option = 0;
	if (!winhost_winsock_posix_local::translate_option(p_level, p_option, level, option)) {
		return -ENOPROTOOPT;
	}
	return winhost_winsock_posix_local::result_or_errno(setsockopt(p_fd, level, option, p_value, socklen_t(p_length)));
}

int socket_take_error(int p_fd) {
	int error = 0;
	socklen_t length = sizeof(error);
	return getsockopt(p_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : errno;
}

int socket_set_nonblocking(int p_fd, bool p_enabled) {
	const int flags = fcntl(p_fd, F_GETFL, 0);
	if (flags < 0) {
		return -errno;
	}
	return winhost_winsock_posix_local::result_or_errno(
			fcntl(p_fd, F_SETFL, p_enabled ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)));
}

int socket_available(int p_fd, int *r_count) {
	return winhost_winsock_posix_local::result_or_errno(ioctl(p_fd, FIONREAD, r_count));
}

int socket_name(int p_fd, void *r_address, int *r_length) {
	sockaddr_storage storage = {};
	socklen_t length = sizeof(storage);
	if (getsockname(p_fd, reinterpret_cast<sockaddr *>(&storage), &length) != 0) {
		return -errno;
	}
	winhost_winsock_posix_local::to_windows(storage, r_address, r_length);
	return 0;
}

int socket_poll(std::vector<PollEntry> &r_entries, int p_timeout_ms) {
	std::vector<pollfd> fds(r_entries.size());
	for (size_t i = 0; i < r_entries.size(); i++) {
		fds[i].fd = r_entries[i].fd;
		fds[i].events = short((r_entries[i].want_read ? POLLIN : 0) | (r_entries[i].want_write ? POLLOUT : 0));
	}
	int result;
	do {
		result = poll(fds.data(), nfds_t(fds.size()), p_timeout_ms < 0 ? -1 : p_timeout_ms);
	} while (result < 0 && errno == EINTR);
	if (result < 0) {
		return -errno;
	}
	for (size_t i = 0; i < r_entries.size(); i++) {
		r_entries[i].readable = fds[i].revents & POLLIN;
		r_entries[i].writable = fds[i].revents & POLLOUT;
		r_entries[i].failed = fds[i].revents & (POLLERR | POLLHUP | POLLNVAL);
	}
	return result;
}

int resolve(const char *p_name, int p_windows_family, bool p_configured_only,
			std::vector<std::vector<uint8_t>> &r_addresses) {
	addrinfo hints = {};
	hints.ai_family = p_windows_family == winhost_winsock_posix_local::WINDOWS_AF_INET6 ? AF_INET6
					  : p_windows_family == AF_INET										? AF_INET
																						: AF_UNSPEC;
	hints.ai_flags = p_configured_only ? AI_ADDRCONFIG : 0;
	addrinfo *results = nullptr;
	const int error = getaddrinfo(p_name, nullptr, &hints, &results);
	if (error != 0) {
		return winhost_winsock_posix_local::wsa_error_from_eai(error);
	}
	for (const addrinfo *entry = results; entry; entry = entry->ai_next) {
		if (entry->ai_addr && (entry->ai_family == AF_INET || entry->ai_family == AF_INET6)) {
			r_addresses.push_back(winhost_winsock_posix_local::windows_bytes(entry->ai_addr));
		}
	}
	freeaddrinfo(results);
	return 0;
}

std::vector<Interface> list_interfaces() {
	std::vector<Interface> interfaces;
	ifaddrs *entries = nullptr;
	if (getifaddrs(&entries) != 0) {
		return interfaces;
	}
	for (const ifaddrs *entry = entries; entry; entry = entry->ifa_next) {
		Interface *found = nullptr;
		for (Interface &known : interfaces) {
			found = known.name == entry->ifa_name ? &known : found;
		}
		if (!found) {
			interfaces.push_back(Interface{entry->ifa_name, if_nametoindex(entry->ifa_name), {}});
			found = &interfaces.back();
		}
		if (entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6)) {
			found->addresses.push_back(winhost_winsock_posix_local::windows_bytes(entry->ifa_addr));
		}
	}
	freeifaddrs(entries);
	return interfaces;
}

} // namespace winhost_posix
