// Named pipes as local stream sockets. A pipe \\.\pipe\<name> is a socket file
// in a folder only the current user can enter ($XDG_RUNTIME_DIR/winhost-pipes,
// else /tmp/winhost-pipes-<uid>); a peer running as another user is refused on
// both sides. A server accepts its one client without waiting, when asked to
// connect and again on its first read, write or peek. Reads on a pipe in
// non-waiting mode with nothing to read fail with ERROR_NO_DATA, and a peer that
// has gone gives ERROR_BROKEN_PIPE.

#include "platform/windows/host/winhost.h"

#include <sddl.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace winhost_pipes_local {

std::string pipe_folder() {
	const char *runtime = getenv("XDG_RUNTIME_DIR");
	std::string folder = runtime && *runtime ? std::string(runtime) + "/winhost-pipes"
											 : "/tmp/winhost-pipes-" + std::to_string(getuid());
	mkdir(folder.c_str(), 0700);
	return folder;
}

// The socket path of a pipe name; false when the folder is not the current user's alone.
bool socket_path(const std::string &p_name, sockaddr_un &r_address) {
	std::string folder = pipe_folder();
	struct stat st;
	if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077)) {
		return winhost::fail(ERROR_ACCESS_DENIED);
	}
	std::string file = p_name;
	for (char &c : file) {
		if (c == '/' || c == '\\') {
			c = '_';
		}
	}
	std::string path = folder + "/" + file;
	if (path.size() >= sizeof(r_address.sun_path)) {
		return winhost::fail(ERROR_INVALID_NAME);
	}
	memset(&r_address, 0, sizeof(r_address));
	r_address.sun_family = AF_UNIX;
	memcpy(r_address.sun_path, path.c_str(), path.size());
	return true;
}

bool peer_is_current_user(int p_fd) {
	ucred credentials = {};
	socklen_t size = sizeof(credentials);
	return getsockopt(p_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
}

pid_t peer_pid(int p_fd) {
	ucred credentials = {};
	socklen_t size = sizeof(credentials);
	return getsockopt(p_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 ? credentials.pid : 0;
}

} // namespace winhost_pipes_local

namespace winhost {

HANDLE open_pipe_client(const std::string &p_name) {
	sockaddr_un address;
	if (!winhost_pipes_local::socket_path(p_name, address)) {
		return INVALID_HANDLE_VALUE;
	}
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0 || connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
		if (fd >= 0) {
			close(fd);
		}
		fail(ERROR_FILE_NOT_FOUND);
		return INVALID_HANDLE_VALUE;
	}
	if (!winhost_pipes_local::peer_is_current_user(fd)) {
		close(fd);
		fail(ERROR_ACCESS_DENIED);
		return INVALID_HANDLE_VALUE;
	}
	auto object = std::make_unique<HandleObject>();
	object->fd = fd;
	object->is_pipe = true;
	return add_handle(std::move(object));
}

bool pipe_accept(HandleObject &p_server) {
	if (p_server.fd >= 0) {
		return true;
	}
	int client = accept4(p_server.listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
	if (client < 0) {
		return false;
	}
	if (!winhost_pipes_local::peer_is_current_user(client)) {
		close(client);
		return false;
	}
	if (p_server.is_pipe) { // The pipe mode asked for no waiting.
		fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
	}
	p_server.fd = client;
	return true;
}

} // namespace winhost

HANDLE CreateNamedPipeW(LPCWSTR lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances, DWORD, DWORD, DWORD,
						LPSECURITY_ATTRIBUTES) {
	std::string name = winhost::narrow(lpName);
	for (char &c : name) {
		c = c == '\\' ? '/' : c;
	}
	if (name.rfind("//./pipe/", 0) != 0 || nMaxInstances != 1 || (dwOpenMode & 3) != PIPE_ACCESS_DUPLEX) {
		winhost::fail(ERROR_INVALID_PARAMETER);
		return INVALID_HANDLE_VALUE;
	}
	sockaddr_un address;
	if (!winhost_pipes_local::socket_path(name.substr(9), address)) {
		return INVALID_HANDLE_VALUE;
	}
	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
	if (fd < 0) {
		winhost::fail_errno(errno);
		return INVALID_HANDLE_VALUE;
	}
	// A socket file nobody listens on any more is a leftover and may be replaced.
	if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 && errno == EADDRINUSE) {
		int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		bool alive = connect(probe, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
		close(probe);
		if (alive) {
			close(fd);
			winhost::fail((dwOpenMode & FILE_FLAG_FIRST_PIPE_INSTANCE) ? ERROR_ACCESS_DENIED : ERROR_PIPE_BUSY);
			return INVALID_HANDLE_VALUE;
		}
		unlink(address.sun_path);
		if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
			close(fd);
			winhost::fail_errno(errno);
			return INVALID_HANDLE_VALUE;
		}
	}
	listen(fd, 1);
	auto object = std::make_unique<winhost::HandleObject>();
	object->kind = winhost::Kind::PIPE_SERVER;
	object->listen_fd = fd;
	object->pipe_path = address.sun_path;
	object->is_pipe = dwPipeMode & PIPE_NOWAIT;
	return winhost::add_handle(std::move(object));
}

BOOL ConnectNamedPipe(HANDLE hNamedPipe, void *) {
	winhost::HandleObject *object = winhost::get_handle(hNamedPipe);
	if (!object || object->kind != winhost::Kind::PIPE_SERVER) {
		return winhost::fail(ERROR_INVALID_HANDLE);
	}
	return winhost::pipe_accept(*object) ? winhost::fail(ERROR_PIPE_CONNECTED) : winhost::fail(ERROR_PIPE_LISTENING);
}

BOOL SetNamedPipeHandleState(HANDLE hNamedPipe, LPDWORD lpMode, LPDWORD, LPDWORD) {
	winhost::HandleObject *object = winhost::get_handle(hNamedPipe);
	if (!object || !lpMode) {
		return winhost::fail(ERROR_INVALID_HANDLE);
	}
	if (object->fd >= 0) {
		int flags = fcntl(object->fd, F_GETFL);
		fcntl(object->fd, F_SETFL, (*lpMode & PIPE_NOWAIT) ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
	}
	object->is_pipe = true;
	return TRUE;
}

BOOL PeekNamedPipe(HANDLE hNamedPipe, LPVOID, DWORD, LPDWORD, LPDWORD lpTotalBytesAvail, LPDWORD) {
	winhost::HandleObject *object = winhost::get_handle(hNamedPipe);
	if (!object) {
		return FALSE;
	}
	if (object->kind == winhost::Kind::PIPE_SERVER && !winhost::pipe_accept(*object)) {
		*lpTotalBytesAvail = 0;
		return TRUE;
	}
	int available = 0;
	if (ioctl(object->fd, FIONREAD, &available) != 0) {
		return winhost::fail_errno(errno);
	}
	if (lpTotalBytesAvail) {
		*lpTotalBytesAvail = DWORD(available);
	}
	return TRUE;
}

BOOL GetNamedPipeClientProcessId(HANDLE Pipe, ULONG *ClientProcessId) {
	winhost::HandleObject *object = winhost::get_handle(Pipe);
	if (!object || object->kind != winhost::Kind::PIPE_SERVER || !winhost::pipe_accept(*object)) {
		return winhost::fail(ERROR_PIPE_LISTENING);
	}
	*ClientProcessId = ULONG(winhost_pipes_local::peer_pid(object->fd));
	return TRUE;
}

BOOL GetNamedPipeServerProcessId(HANDLE Pipe, ULONG *ServerProcessId) {
	winhost::HandleObject *object = winhost::get_handle(Pipe);
	if (!object || object->fd < 0) {
		return winhost::fail(ERROR_INVALID_HANDLE);
	}
	*ServerProcessId = ULONG(winhost_pipes_local::peer_pid(object->fd));
	return TRUE;
}

BOOL ProcessIdToSessionId(DWORD dwProcessId, DWORD *pSessionId) {
	// A process's session here is its user: the owner of its /proc entry.
	struct stat st;
	std::string path = "/proc/" + std::to_string(dwProcessId);
	if (stat(path.c_str(), &st) != 0) {
		return winhost::fail(ERROR_INVALID_PARAMETER);
	}
	*pSessionId = DWORD(st.st_uid);
	return TRUE;
}

BOOL ConvertStringSecurityDescriptorToSecurityDescriptorW(LPCWSTR StringSecurityDescriptor, DWORD,
														  void **SecurityDescriptor, ULONG *SecurityDescriptorSize) {
	winhost::record_call("SecurityDescriptor " + winhost::narrow(StringSecurityDescriptor));
	*SecurityDescriptor = new WCHAR[1];
	if (SecurityDescriptorSize) {
		*SecurityDescriptorSize = 0;
	}
	return TRUE;
}
