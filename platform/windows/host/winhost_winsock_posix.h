#pragma once

// The host's sockets behind the Windows socket emulation. Kept apart from it
// because the host's socket headers and the Windows ones declare the same
// names. Socket addresses cross this boundary in their Windows layout
// (sockaddr_in, or the 28-byte sockaddr_in6 with family 23); levels and
// options are the Windows numbers. Failures answer minus the host errno.

#include <cstdint>
#include <string>
#include <vector>

namespace winhost_posix {

int socket_open(int p_windows_family, int p_type, int p_protocol);
void socket_close(int p_fd);
int socket_bind(int p_fd, const void *p_address, int p_length);
int socket_listen(int p_fd, int p_backlog);
int socket_connect(int p_fd, const void *p_address, int p_length);
// The new descriptor; the peer's address is written when r_address is given.
int socket_accept(int p_fd, void *r_address, int *r_length);
// Bytes received. r_truncated tells a datagram longer than the buffer, whose
// full length is then answered.
int64_t socket_receive(int p_fd, void *r_buffer, int p_length, bool p_peek, bool p_datagram, void *r_from,
					   int *r_from_length, bool *r_truncated);
int64_t socket_send(int p_fd, const void *p_buffer, int p_length, const void *p_to, int p_to_length);
int socket_set_option(int p_fd, int p_level, int p_option, const void *p_value, int p_length);
// The pending error of the socket (a host errno, 0 for none), cleared by reading.
int socket_take_error(int p_fd);
int socket_set_nonblocking(int p_fd, bool p_enabled);
int socket_available(int p_fd, int *r_count);
int socket_name(int p_fd, void *r_address, int *r_length);

struct PollEntry {
	int fd = -1;
	bool want_read = false;
	bool want_write = false;
	bool readable = false;
	bool writable = false;
	bool failed = false; // An error or hang-up condition.
};
// Waits up to p_timeout_ms (negative: without limit); the number of ready entries.
int socket_poll(std::vector<PollEntry> &r_entries, int p_timeout_ms);

// Addresses of a host name in the Windows layout; 0, or the WinSock error of the failure.
int resolve(const char *p_name, int p_windows_family, bool p_configured_only,
			std::vector<std::vector<uint8_t>> &r_addresses);

struct Interface {
	std::string name;
	unsigned index = 0;
	std::vector<std::vector<uint8_t>> addresses; // Unicast addresses in the Windows layout.
};
std::vector<Interface> list_interfaces();

} // namespace winhost_posix
