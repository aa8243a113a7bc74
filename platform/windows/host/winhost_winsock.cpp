// Windows sockets over the host's. A SOCKET is a number of this layer's own
// table, which holds the host descriptor and what Windows remembers of the
// socket: whether it is a datagram socket and the state of a non-blocking
// connect, whose failure `select` reports in the exception set. WSAStartup and
// WSACleanup are counted; the table is guarded by one lock, never held while a
// call waits.

#include "platform/windows/host/winhost.h"
#include "platform/windows/host/winhost_winsock_posix.h"

#include <windows.h>
#include <winsock2.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace winhost_winsock_local {

struct Socket {
	int fd = -1;
	bool datagram = false;
	bool connecting = false;
	int connect_error = 0; // Host errno of a failed non-blocking connect, once seen.
};

struct Sockets {
	std::mutex mutex;
	int started = 0;
	std::map<SOCKET, Socket> table;
	SOCKET next = 0x100;
};

Sockets &sockets() {
	static Sockets instance;
	return instance;
}

int wsa_error_from_errno(int p_errno) {
	struct Pair {
		int posix;
		int windows;
	};
	static const Pair PAIRS[] = {
			{EAGAIN, WSAEWOULDBLOCK},
			{EINPROGRESS, WSAEWOULDBLOCK},
			{EALREADY, WSAEALREADY},
			{EISCONN, WSAEISCONN},
			{ENOTCONN, WSAENOTCONN},
			{EADDRINUSE, WSAEADDRINUSE},
			{EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
			{EACCES, WSAEACCES},
			{EPERM, WSAEACCES},
			{EMSGSIZE, WSAEMSGSIZE},
			{ENOBUFS, WSAENOBUFS},
			{ENOMEM, WSAENOBUFS},
			{ECONNREFUSED, WSAECONNREFUSED},
			{ECONNRESET, WSAECONNRESET},
			{ECONNABORTED, WSAECONNABORTED},
			{ENETUNREACH, WSAENETUNREACH},
			{EHOSTUNREACH, WSAEHOSTUNREACH},
			{ETIMEDOUT, WSAETIMEDOUT},
			{EAFNOSUPPORT, WSAEAFNOSUPPORT},
			{EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
			{ENOPROTOOPT, WSAENOPROTOOPT},
			{EFAULT, WSAEFAULT},
			{EINVAL, WSAEINVAL},
			{EMFILE, WSAEMFILE},
			{EPIPE, WSAESHUTDOWN},
			{EBADF, WSAENOTSOCK},
			{EDESTADDRREQ, WSAEDESTADDRREQ},
			{EOPNOTSUPP, WSAEOPNOTSUPP},
			{ENETDOWN, WSAENETDOWN},
	};
	for (const Pair &pair : PAIRS) {
		if (pair.posix == p_errno) {
			return pair.windows;
		}
	}
	return WSAEINVAL;
}

// Leaves a WSA error and answers SOCKET_ERROR.
int fail(int p_wsa_error) {
	SetLastError(DWORD(p_wsa_error));
	return SOCKET_ERROR;
}

int fail_host(int64_t p_negative_errno) {
	return fail(wsa_error_from_errno(int(-p_negative_errno)));
}

// The socket's entry, copied out under the lock; false with the error left
// when WinSock is not started or the socket is unknown.
bool lookup(SOCKET p_socket, Socket &r_socket) {
	Sockets &s = sockets();
	std::lock_guard lock(s.mutex);
	if (s.started == 0) {
		fail(WSANOTINITIALISED);
		return false;
	}
	auto found = s.table.find(p_socket);
	if (found == s.table.end()) {
		fail(WSAENOTSOCK);
		return false;
	}
	r_socket = found->second;
	return true;
}

void update(SOCKET p_socket, const Socket &p_socket_state) {
	Sockets &s = sockets();
	std::lock_guard lock(s.mutex);
	auto found = s.table.find(p_socket);
	if (found != s.table.end()) {
		found->second = p_socket_state;
	}
}

SOCKET add(const Socket &p_socket) {
	Sockets &s = sockets();
	std::lock_guard lock(s.mutex);
	SOCKET id = s.next;
	s.next += 4;
	s.table[id] = p_socket;
	return id;
}

// Whether a socket in the middle of a non-blocking connect has finished, and
// how: the entry is updated with a failure, or leaves the connecting state.
void settle_connect(SOCKET p_socket, Socket &r_socket, const winhost_posix::PollEntry &p_entry) {
	if (!r_socket.connecting || !(p_entry.writable || p_entry.failed)) {
		return;
	}
	r_socket.connecting = false;
	r_socket.connect_error = winhost_posix::socket_take_error(r_socket.fd);
	update(p_socket, r_socket);
}

void copy_set(fd_set *r_set, const std::vector<SOCKET> &p_sockets) {
	if (r_set) {
		r_set->fd_count = 0;
		for (SOCKET socket : p_sockets) {
			r_set->fd_array[r_set->fd_count++] = socket;
		}
	}
}

} // namespace winhost_winsock_local

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
	using namespace winhost_winsock_local;
	if ((wVersionRequested & 0xFF) < 2) {
		return WSAVERNOTSUPPORTED;
	}
	memset(lpWSAData, 0, sizeof(WSADATA));
	lpWSAData->wVersion = MAKEWORD(2, 2);
	lpWSAData->wHighVersion = MAKEWORD(2, 2);
	strcpy(lpWSAData->szDescription, "WinSock 2.0");
	strcpy(lpWSAData->szSystemStatus, "Running");
	Sockets &s = sockets();
	std::lock_guard lock(s.mutex);
	s.started++;
	return 0;
}

int WSACleanup() {
	using namespace winhost_winsock_local;
	Sockets &s = sockets();
	std::lock_guard lock(s.mutex);
	if (s.started == 0) {
		return fail(WSANOTINITIALISED);
	}
	s.started--;
	return 0;
}

int WSAGetLastError() {
	return int(GetLastError());
}

void WSASetLastError(int iError) {
	SetLastError(DWORD(iError));
}

SOCKET socket(int af, int type, int protocol) {
	using namespace winhost_winsock_local;
	{
		Sockets &s = sockets();
		std::lock_guard lock(s.mutex);
		if (s.started == 0) {
			fail(WSANOTINITIALISED);
			return INVALID_SOCKET;
		}
	}
	if (winhost::injected_failure("socket")) {
		SetLastError(WSAEAFNOSUPPORT);
		return INVALID_SOCKET;
	}
	const int fd = winhost_posix::socket_open(af, type, protocol);
	if (fd < 0) {
		fail_host(fd);
		return INVALID_SOCKET;
	}
	Socket entry;
	entry.fd = fd;
	entry.datagram = type == SOCK_DGRAM;
	return add(entry);
}

int closesocket(SOCKET s) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	{
		Sockets &all = sockets();
		std::lock_guard lock(all.mutex);
		all.table.erase(s);
	}
	winhost_posix::socket_close(entry.fd);
	return 0;
}

int bind(SOCKET s, const sockaddr *name, int namelen) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	const int result = winhost_posix::socket_bind(entry.fd, name, namelen);
	return result < 0 ? fail_host(result) : 0;
}

int listen(SOCKET s, int backlog) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	const int result = winhost_posix::socket_listen(entry.fd, backlog);
	return result < 0 ? fail_host(result) : 0;
}

int connect(SOCKET s, const sockaddr *name, int namelen) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	// A failed non-blocking connect that select already reported keeps its error.
	if (entry.connect_error != 0) {
		return fail(wsa_error_from_errno(entry.connect_error));
	}
	const int result = winhost_posix::socket_connect(entry.fd, name, namelen);
	if (result == -EINPROGRESS) {
		entry.connecting = true;
		update(s, entry);
	}
	return result < 0 ? fail_host(result) : 0;
}

int WSAConnect(SOCKET s, const sockaddr *name, int namelen, void *, void *, void *, void *) {
	return connect(s, name, namelen);
}

SOCKET accept(SOCKET s, sockaddr *addr, int *addrlen) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return INVALID_SOCKET;
	}
	const int fd = winhost_posix::socket_accept(entry.fd, addr, addrlen);
	if (fd < 0) {
		fail_host(fd);
		return INVALID_SOCKET;
	}
	Socket accepted;
	accepted.fd = fd;
	return add(accepted);
}

int recvfrom(SOCKET s, char *buf, int len, int flags, sockaddr *from, int *fromlen) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	bool truncated = false;
	const int64_t count = winhost_posix::socket_receive(entry.fd, buf, len, (flags & MSG_PEEK) != 0, entry.datagram,
														from, fromlen, &truncated);
	if (count < 0) {
		return fail_host(count);
	}
	// The buffer holds the datagram's start; the rest is lost, as on Windows.
	return truncated ? fail(WSAEMSGSIZE) : int(count);
}

int recv(SOCKET s, char *buf, int len, int flags) {
	return recvfrom(s, buf, len, flags, nullptr, nullptr);
}

int sendto(SOCKET s, const char *buf, int len, int, const sockaddr *to, int tolen) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	if (to && tolen <= 0) {
		return fail(WSAEFAULT);
	}
	const int64_t count = winhost_posix::socket_send(entry.fd, buf, len, to, tolen);
	return count < 0 ? fail_host(count) : int(count);
}

int send(SOCKET s, const char *buf, int len, int flags) {
	return sendto(s, buf, len, flags, nullptr, 0);
}

int __WSAFDIsSet(SOCKET fd, fd_set *set) {
	for (UINT i = 0; i < set->fd_count; i++) {
		if (set->fd_array[i] == fd) {
			return 1;
		}
	}
	return 0;
}

int select(int, fd_set *readfds, fd_set *writefds, fd_set *exceptfds, const timeval *timeout) {
	using namespace winhost_winsock_local;
	// Every socket of any set, once, with what is asked of it.
	std::vector<SOCKET> ids;
	std::vector<winhost_posix::PollEntry> entries;
	std::vector<Socket> states;
	for (fd_set *set : {readfds, writefds, exceptfds}) {
		for (UINT i = 0; set && i < set->fd_count; i++) {
			SOCKET id = set->fd_array[i];
			size_t at = 0;
			while (at < ids.size() && ids[at] != id) {
				at++;
			}
			if (at == ids.size()) {
				Socket state;
				if (!lookup(id, state)) {
					return SOCKET_ERROR;
				}
				ids.push_back(id);
				states.push_back(state);
				entries.push_back(winhost_posix::PollEntry());
				entries.back().fd = state.fd;
			}
			entries[at].want_read = entries[at].want_read || set == readfds;
			// A connect in progress is watched for its end whichever set holds it.
			entries[at].want_write = entries[at].want_write || set == writefds || states[at].connecting;
		}
	}
	if (ids.empty()) {
		return fail(WSAEINVAL);
	}
	const int timeout_ms = timeout ? int(timeout->tv_sec * 1000 + timeout->tv_usec / 1000) : -1;
	const int result = winhost_posix::socket_poll(entries, timeout_ms);
	if (result < 0) {
		return fail_host(result);
	}
	std::vector<SOCKET> readable, writable, failed;
	for (size_t i = 0; i < ids.size(); i++) {
		settle_connect(ids[i], states[i], entries[i]);
		const bool connect_failed = states[i].connect_error != 0;
		if (exceptfds && connect_failed && __WSAFDIsSet(ids[i], exceptfds)) {
			failed.push_back(ids[i]);
		}
		// A reset or hang-up reads as readable: the receive then tells what happened.
		if (readfds && __WSAFDIsSet(ids[i], readfds) && (entries[i].readable || entries[i].failed)) {
			readable.push_back(ids[i]);
		}
		if (writefds && __WSAFDIsSet(ids[i], writefds) && entries[i].writable && !connect_failed &&
			!states[i].connecting) {
			writable.push_back(ids[i]);
		}
	}
	copy_set(readfds, readable);
	copy_set(writefds, writable);
	copy_set(exceptfds, failed);
	return int(readable.size() + writable.size() + failed.size());
}

int ioctlsocket(SOCKET s, long cmd, u_long *argp) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	if (cmd == FIONBIO) {
		const int result = winhost_posix::socket_set_nonblocking(entry.fd, *argp != 0);
		return result < 0 ? fail_host(result) : 0;
	}
	if (cmd == FIONREAD) {
		int count = 0;
		const int result = winhost_posix::socket_available(entry.fd, &count);
		*argp = u_long(count);
		return result < 0 ? fail_host(result) : 0;
	}
	// Unconnected datagram sockets never report resets here, so there is nothing to switch off.
	if (cmd == long(SIO_UDP_CONNRESET) || cmd == long(SIO_UDP_NETRESET)) {
		return 0;
	}
	return fail(WSAEINVAL);
}

int setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	const int result = winhost_posix::socket_set_option(entry.fd, level, optname, optval, optlen);
	return result < 0 ? fail_host(result) : 0;
}

int getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	if (level != SOL_SOCKET || optname != SO_ERROR || *optlen < 4) {
		return fail(WSAENOPROTOOPT);
	}
	int error = entry.connect_error ? entry.connect_error : winhost_posix::socket_take_error(entry.fd);
	error = error ? wsa_error_from_errno(error) : 0;
	memcpy(optval, &error, 4);
	*optlen = 4;
	return 0;
}

int getsockname(SOCKET s, sockaddr *name, int *namelen) {
	using namespace winhost_winsock_local;
	Socket entry;
	if (!lookup(s, entry)) {
		return SOCKET_ERROR;
	}
	const int result = winhost_posix::socket_name(entry.fd, name, namelen);
	return result < 0 ? fail_host(result) : 0;
}

u_short htons(u_short hostshort) {
	return u_short((hostshort >> 8) | (hostshort << 8));
}

u_short ntohs(u_short netshort) {
	return htons(netshort);
}
