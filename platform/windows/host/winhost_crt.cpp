// The run-time library's stream helpers. Streams opened with _wfsopen are
// standard streams over a descriptor that takes part in the sharing table for as
// long as it stays open.

#include "platform/windows/host/winhost.h"

#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace winhost_crt_local {

struct ConsoleStreams {
	std::mutex mutex;
	std::set<int> detached;
	std::vector<std::string> reopens;
};

ConsoleStreams &console_streams() {
	static ConsoleStreams instance;
	return instance;
}

DWORD share_flags(int p_shflag) {
	switch (p_shflag) {
		case _SH_DENYRW:
			return 0;
		case _SH_DENYWR:
			return FILE_SHARE_READ;
		case _SH_DENYRD:
			return FILE_SHARE_WRITE;
		default:
			return FILE_SHARE_READ | FILE_SHARE_WRITE;
	}
}

} // namespace winhost_crt_local

FILE *_wfsopen(const WCHAR *p_filename, const WCHAR *p_mode, int p_shflag) {
	std::string path;
	std::string mode = winhost::narrow(p_mode);
	if (!winhost::to_host_path(p_filename, path)) {
		errno = ENOENT;
		return nullptr;
	}
	bool plus = mode.find('+') != std::string::npos;
	int flags = O_CLOEXEC | (plus ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY));
	if (mode[0] == 'w') {
		flags |= O_CREAT;
	}
	DWORD access = (mode[0] == 'r' || plus ? GENERIC_READ : 0) | (mode[0] == 'w' || plus ? GENERIC_WRITE : 0);
	int fd = open(path.c_str(), flags, 0666);
	if (fd < 0) {
		return nullptr;
	}
	if (!winhost::share_acquire(fd, true, access, winhost_crt_local::share_flags(p_shflag))) {
		close(fd);
		errno = EACCES;
		return nullptr;
	}
	// Truncation waits until the sharing check has passed, as on Windows.
	if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
		int error = errno;
		close(fd);
		errno = error;
		return nullptr;
	}
	FILE *stream = fdopen(fd, mode.c_str());
	if (!stream) {
		int error = errno;
		close(fd);
		errno = error;
	}
	return stream;
}

int _fseeki64(FILE *p_stream, int64_t p_offset, int p_origin) {
	return fseeko(p_stream, p_offset, p_origin);
}

int64_t _ftelli64(FILE *p_stream) {
	return ftello(p_stream);
}

int _fileno(FILE *p_stream) {
	return fileno(p_stream);
}

int _chsize_s(int p_fd, int64_t p_size) {
	if (p_size < 0) {
		return EINVAL;
	}
	return ftruncate(p_fd, p_size) == 0 ? 0 : errno;
}

int _setmaxstdio(int p_new_max) {
	struct rlimit limit;
	if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
		return -1;
	}
	rlim_t wanted = rlim_t(p_new_max);
	limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || wanted <= limit.rlim_max ? wanted : limit.rlim_max;
	return setrlimit(RLIMIT_NOFILE, &limit) == 0 ? int(limit.rlim_cur) : -1;
}

int _getmaxstdio() {
	struct rlimit limit;
	return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? int(limit.rlim_cur) : -1;
}

namespace winhost {

void set_detached_streams(const std::vector<int> &p_fds) {
	winhost_crt_local::ConsoleStreams &streams = winhost_crt_local::console_streams();
	std::lock_guard lock(streams.mutex);
	streams.detached = std::set<int>(p_fds.begin(), p_fds.end());
	streams.reopens.clear();
}

std::vector<std::string> console_reopens() {
	winhost_crt_local::ConsoleStreams &streams = winhost_crt_local::console_streams();
	std::lock_guard lock(streams.mutex);
	return streams.reopens;
}

} // namespace winhost

intptr_t _get_osfhandle(int p_fd) {
	{
		winhost_crt_local::ConsoleStreams &streams = winhost_crt_local::console_streams();
		std::lock_guard lock(streams.mutex);
		if (streams.detached.count(p_fd)) {
			return -2;
		}
	}
	if (p_fd >= 0 && p_fd <= 2) {
		return reinterpret_cast<intptr_t>(GetStdHandle(DWORD(STD_INPUT_HANDLE - DWORD(p_fd))));
	}
	if (fcntl(p_fd, F_GETFD) == -1) {
		errno = EBADF;
		return -1;
	}
	return p_fd;
}

FILE *_wfreopen(const char16_t *p_filename, const char16_t *p_mode, FILE *p_stream) {
	const std::string name = winhost::narrow(p_filename);
	const std::string mode = winhost::narrow(p_mode);
	if (name == "CONIN$" || name == "CONOUT$") {
		// The console of this host is the process's own standard descriptors, so a
		// stream reopened on it keeps its descriptor.
		winhost_crt_local::ConsoleStreams &streams = winhost_crt_local::console_streams();
		std::lock_guard lock(streams.mutex);
		const int fd = fileno(p_stream);
		streams.detached.erase(fd);
		streams.reopens.push_back(std::to_string(fd) + " " + name + " " + mode);
		return p_stream;
	}
	std::string path;
	if (!winhost::to_host_path(p_filename, path)) {
		errno = ENOENT;
		return nullptr;
	}
	return freopen(path.c_str(), mode.c_str(), p_stream);
}
