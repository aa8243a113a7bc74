// The run-time library's stream helpers. Streams opened with _wfsopen are
// standard streams over a descriptor that takes part in the sharing table for as
// long as it stays open.

#include "platform/windows/host/winhost.h"

#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace winhost_crt_local {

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
